#pragma once
// The dropped gems of a level, owned.
#include <vector>

namespace render {
class Graphics;
}

class TDTowerSpecial;

class TDSpecialList {
 public:
  TDSpecialList() = default;
  TDSpecialList(const TDSpecialList&) = delete;
  TDSpecialList& operator=(const TDSpecialList&) = delete;
  ~TDSpecialList();

  void add(TDTowerSpecial* special);
  // Dead ones are deleted after their update.
  void update(float dt);
  void setStateAll(int n);
  // The first waiting one whose place is closer than the square root of
  // 1200 to the point.
  TDTowerSpecial* specialAt(float x, float y) const;
  bool hasSpecialAt(float x, float y) const { return specialAt(x, y) != nullptr; }
  void draw(render::Graphics& graphics) const;
  void clear();

  std::vector<TDTowerSpecial*> specials;
};
