#pragma once
// A short-lived effect sprite: plays a set's root frames once or in a loop,
// may start after a delay, may follow a unit, and fades out at its end.
#include "Content/AnimationPlayer.h"
#include "Content/TDFollowTarget.h"
#include "Content/TDSprite.h"

#include <memory>

class TDAnimatedSprite : public TDSprite {
 public:
  explicit TDAnimatedSprite(const std::wstring& setName);
  ~TDAnimatedSprite() override;

  // Drawn only once its delay has run out (below 0), fading over its last
  // 0.2 seconds.
  void draw(render::Graphics& graphics) override;
  void queue(TDFrameQueue& frames) override;
  void update(float dt) override;

  // Drawn at the target's position from now on; null changes nothing. The
  // sprite falls back to its own position when the target goes.
  void attachTo(TDFollowTarget* target);
  TDFollowTarget* followed() const { return unit.get(); }

  std::unique_ptr<AnimationPlayer> player;
  bool loop = false;
  float delay = 0.0f;
  TDFollowLink unit;
};
