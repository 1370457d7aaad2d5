#pragma once
// One particle-effect instance: duplicated from a prototype of the particle
// system, positioned, started, stopped and advanced by the game, and drawn
// through the drawing context as textured quads with the system's atlases.
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Render/GraphicsFriend.h"
#include "Platform/particles/MagicParticles.h"

#include <cstdint>
#include <string>

namespace render {

class DrawParam;
class Graphics;
class ParticleSystem;
struct ParticleCountRecord;

enum ParticleState : int32_t {
  ParticleStopped = 0,
  ParticlePlaying = 1,
  ParticleInterrupted = 2, // no new particles; living ones finish
};

class ParticleEmitter : public GraphicsFriend {
 public:
  // A prototype over a loaded library emitter; it is never played.
  ParticleEmitter(ParticleSystem* system, particles::HM_EMITTER handle);
  // A new, stopped instance of the same effect.
  ParticleEmitter(const ParticleEmitter& other);
  ParticleEmitter& operator=(const ParticleEmitter&) = delete;
  ~ParticleEmitter();

  void SetState(int32_t state);
  int32_t GetState() const { return mState; }
  void SetPosition(const math::Point2& position, int32_t mode);
  math::Point2 GetPosition() const;
  void SetDirection(float angle);
  void SetLoopMode(int32_t mode);
  void Update(double seconds);
  OEResultEnum Render(Graphics* graphics, DrawParam* wrapper, ParticleCountRecord* record);

  particles::HM_EMITTER GetHandle() const { return mHandle; }
  const std::string& GetTextureFileName() const { return mTextureFileName; }
  bool HasAtlases() const { return mHasAtlases; }

  std::string mTextureFileName;
  bool mHasAtlases = false;

 private:
  void ToInterval(int32_t oldState);

  ParticleSystem* mSystem;
  particles::HM_EMITTER mHandle;
  int32_t mState = ParticleStopped;
};

} // namespace render
