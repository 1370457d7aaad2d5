#pragma once
// A dropped gem and its bases: it jumps out of the killed unit, lands,
// waits to be clicked and flies to the gem counter. Where it stands (the
// click test's point) is worked out in the update, so a run plays the
// same drawn or headless; the draw only reads it.
#include "Ostrane/Core/Base/Math/Point.h"

#include <cstdint>
#include <memory>

namespace render {
class Graphics;
class Image;
} // namespace render

class AnimationPlayer;
class BattleHost;
class TDUnit;

class TDTowerSpecial {
 public:
  enum : int32_t { Landing = 0, Waiting = 1, Flying = 2 };

  TDTowerSpecial() = default;
  TDTowerSpecial(const TDTowerSpecial&) = delete;
  TDTowerSpecial& operator=(const TDTowerSpecial&) = delete;
  virtual ~TDTowerSpecial() = default;

  virtual void update(float dt) { time += dt; }
  virtual void draw(render::Graphics& graphics) const { (void)graphics; }
  virtual void setState(int32_t n) { state = n; }

  float time = 0.0f;
  int32_t state = Landing;
  bool alive = true;
  float x = 0.0f, y = 0.0f;
};

class TDGoldSpecial : public TDTowerSpecial {
 public:
  TDGoldSpecial();
  ~TDGoldSpecial() override;

  void update(float dt) override;
  void draw(render::Graphics& graphics) const override;
  void setState(int32_t n) override;
  // The point of the curve at the current time.
  math::Point2 positionNow() const;

  std::unique_ptr<AnimationPlayer> animation;
  const render::Image* shadow = nullptr; // not owned
  math::Point2 start, end, control;
};

class TDCrystallSpecial : public TDGoldSpecial {
 public:
  // Dropped where the unit was killed.
  explicit TDCrystallSpecial(const TDUnit& unit);
  void setState(int32_t n) override;

 private:
  BattleHost* mHost;
};
