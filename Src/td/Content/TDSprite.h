#pragma once
// Something short-lived drawn over the level; its list owns it and drops it
// once it is no longer alive.
#include <cstdint>
#include <string>

class TDFrameQueue;
namespace render {
class Graphics;
}

class TDSprite {
 public:
  TDSprite() = default;
  TDSprite(const TDSprite&) = delete;
  TDSprite& operator=(const TDSprite&) = delete;
  virtual ~TDSprite() = default;

  virtual bool isAlive() const { return alive; }
  virtual void draw(render::Graphics& graphics) {}
  // Hands the sprite's frame to the level's depth-sorted frames.
  virtual void queue(TDFrameQueue& frames) {}
  virtual void update(float dt) {}

  int32_t id = -1;
  std::wstring name;
  float x = 0.0f;
  float y = 0.0f;
  bool alive = true;
  float time = 0.0f;
};
