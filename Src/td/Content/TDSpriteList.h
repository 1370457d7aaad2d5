#pragma once
// The sprites of a level; the list owns them and deletes the dead ones in
// its update.
#include "Content/TDSprite.h"

#include <vector>

class TDSpriteList {
 public:
  TDSpriteList() = default;
  TDSpriteList(const TDSpriteList&) = delete;
  TDSpriteList& operator=(const TDSpriteList&) = delete;
  ~TDSpriteList();

  // Null is ignored.
  void add(TDSprite* sprite);
  void update(float dt);
  void draw(render::Graphics& graphics);

  std::vector<TDSprite*> sprites;
};
