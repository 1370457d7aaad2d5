#pragma once
// One particle effect of the game's particle file with a playback speed.
#include <memory>
#include <string>

namespace render {
class ParticleEmitter;
}

class TDEmitter {
 public:
  // No emitter when the particle file has no effect of that name.
  explicit TDEmitter(const std::string& effectName);
  ~TDEmitter();
  TDEmitter(const TDEmitter&) = delete;
  TDEmitter& operator=(const TDEmitter&) = delete;

  void update(float dt);
  // A playing effect stops emitting first; the emitter is then deleted. The
  // owner deletes this record itself.
  void destroy();

  float speed = 1.0f;
  // Stopped and let go by an owner outside its list: until then the list
  // keeps it, playing or not.
  bool held = false;
  std::unique_ptr<render::ParticleEmitter> emitter;
};
