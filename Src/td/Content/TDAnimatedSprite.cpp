/*
 * Runs an effect sprite on two clocks: time measures how far the animation has come, and delay
 * counts down to its start. update moves both, then either rewinds a looping sprite or marks it
 * dead for its owner to remove. draw derives the fade from the time left and places the frame at
 * the followed target or at the sprite's own position.
 */
#include "Content/TDAnimatedSprite.h"

#include "Content/TDFrameQueue.h"
#include "Ostrane/Core/Render/Graphics.h"

TDAnimatedSprite::TDAnimatedSprite(const std::wstring& setName)
    : player(std::make_unique<AnimationPlayer>(setName, std::wstring())) {
  player->fps = 20.0f;
}

TDAnimatedSprite::~TDAnimatedSprite() = default;

void TDAnimatedSprite::attachTo(TDFollowTarget* target) {
  if (target) unit.attach(target);
}

void TDAnimatedSprite::update(float dt) {
  time += dt;
  delay -= dt;
  // With 10 frames at 20 per second, the run has passed once time exceeds 0.45 s, which is when
  // the last frame is due.
  const float count = static_cast<float>(player->frameCount());
  // Without a frame rate there is nothing to play: the last frame counts
  // as passed at once.
  const bool passed = player->fps > 0.0f ? (count - 1.0f) < time * player->fps : true;
  if (passed) {
    if (loop) {
      time -= player->duration();
      if (player->fps <= 0.0f) time = 0.0f;
      delay = 0.0f;
    } else {
      alive = false;
    }
  }
  if (delay <= 0.0f) player->step(dt);
}

void TDAnimatedSprite::draw(render::Graphics& graphics) {
  const float remaining = player->duration() - time;
  // With 0.1 s remaining the alpha is 0.5.
  if (remaining < 0.2f) graphics.SetColor(1.0f, 1.0f, 1.0f, remaining / 0.2f);
  if (delay < 0.0f) {
    // The target is asked at every draw, so the sprite keeps up with it and notices when the link
    // has been cleared.
    if (TDFollowTarget* target = unit.get()) {
      const math::Point2 at = target->drawPosition();
      player->draw(graphics, at.x, at.y, 0.0f);
    } else {
      player->draw(graphics, x, y, 0.0f);
    }
  }
  // The colour stays set on the graphics object, so without this reset the fade would carry over
  // to whatever is drawn next.
  graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void TDAnimatedSprite::queue(TDFrameQueue& frames) {
  if (TDFrameEntry* frame = player->currentFrame(x, y, 0.0f)) frames.addCopy(*frame);
}
