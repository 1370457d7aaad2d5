#pragma once
// Long-lived particle objects of the battle: a list of emitters drawn
// through one transform, and the beam a teleporting tower ties to the unit
// it has seized.
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/Math/Transform2D.h"

#include <string>
#include <vector>

namespace render {
class Graphics;
class ParticleEmitter;
} // namespace render

class TDUnit;

class TDParticle {
 public:
  // No emitter for an empty name; otherwise one looping, playing emitter
  // of that effect (none when the particle file lacks it).
  explicit TDParticle(const std::string& effectName);
  // Virtual: the level's list deletes beams through this base.
  virtual ~TDParticle();
  TDParticle(const TDParticle&) = delete;
  TDParticle& operator=(const TDParticle&) = delete;

  virtual void draw(render::Graphics& graphics);
  virtual void update(float dt);

  // True when there is at least one emitter and every one is playing; the
  // level's list deletes a particle object once this turns false.
  bool isPlaying() const;

  std::vector<render::ParticleEmitter*> emitters; // owned
  math::Transform2D transform;
};

// A chain of emitters, one per 30 pixels, from a fixed start to a unit.
// It grows out from the start in 0.1 s and follows the unit as it moves.
class TDBeamParticle : public TDParticle {
 public:
  TDBeamParticle(const std::string& effectName, float startX, float startY, TDUnit* target);

  void draw(render::Graphics& graphics) override;
  void update(float dt) override;
  // Every emitter stops giving birth; the list removes the beam next frame.
  void stop();
  // The unit is about to be deleted: the beam keeps its last end point and
  // never reads the unit again.
  void forgetTarget(const TDUnit* unit);

  // ceil(distance / segment length): 0 when the target sits on the start.
  size_t wantedEmitters() const;
  // Where emitter i is drawn from: along the beam, scaled by the extension;
  // the last one ends at the target.
  math::Point2 emitterOrigin(size_t index) const;
  // Degrees from +y toward +x, in 0..360.
  float angle() const;
  float length() const;

  std::string effectName;
  float segmentLength = 30.0f;
  float extension = 0.0f;
  float startX = 0.0f, startY = 0.0f;
  float targetX = 0.0f, targetY = 0.0f;
  TDUnit* target = nullptr; // not owned

 private:
  render::ParticleEmitter* newEmitter() const;
};

// Deletes every particle object of the list and empties it.
void deleteParticleList(std::vector<TDParticle*>& list);
