/*
 * Keeps groups of particle emitters running: TDParticle updates and draws its emitters through one
 * transform, and TDBeamParticle lays its own end to end from a fixed start to a unit. A beam's
 * update re-reads the unit's position and matches the number of emitters to the distance; its draw
 * then places each one by emitterOrigin(). The emitters are owned and deleted here, but the unit
 * is not, so forgetTarget() has to be called before the unit is deleted.
 */
#include "Battle/TDParticle.h"

#include "Battle/EffectRandom.h"
#include "Battle/TDUnit.h"
#include "Util/Placement.h"

#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// The caller owns the result. Null when the particle system cannot make the effect.
render::ParticleEmitter* playingEmitter(const std::string& name) {
  render::ParticleEmitter* emitter = render::ParticleSystem::Instance()->CreateEmitter(name);
  if (!emitter) return nullptr;
  emitter->SetLoopMode(1);
  emitter->SetState(render::ParticlePlaying);
  return emitter;
}

} // namespace

TDParticle::TDParticle(const std::string& effectName) {
  if (effectName.empty()) return;
  if (render::ParticleEmitter* emitter = playingEmitter(effectName)) emitters.push_back(emitter);
}

TDParticle::~TDParticle() {
  for (render::ParticleEmitter* emitter : emitters) delete emitter;
  emitters.clear();
}

void TDParticle::draw(render::Graphics& graphics) {
  for (render::ParticleEmitter* emitter : emitters) graphics.DrawParticles(emitter).Transform(transform);
}

void TDParticle::update(float dt) {
  for (render::ParticleEmitter* emitter : emitters) emitter->Update(dt);
}

bool TDParticle::isPlaying() const {
  if (emitters.empty()) return false;
  for (const render::ParticleEmitter* emitter : emitters) {
    if (emitter->GetState() != render::ParticlePlaying) return false;
  }
  return true;
}

TDBeamParticle::TDBeamParticle(const std::string& name, float sx, float sy, TDUnit* unit)
    : TDParticle(std::string()), effectName(name), startX(sx), startY(sy), target(unit) {
  // Without a unit the beam ends where it starts: its length is 0, it gets no emitters, and
  // isPlaying() is false from the beginning.
  if (unit) {
    targetX = unit->x;
    targetY = unit->y;
  } else {
    targetX = sx;
    targetY = sy;
  }
  transform.RotateDegrees(angle());
  const size_t n = wantedEmitters();
  for (size_t i = 0; i < n; ++i) {
    render::ParticleEmitter* emitter = newEmitter();
    if (!emitter) break;
    // Pre-run by different times so the segments do not pulse in step.
    emitter->Update(0.0);
    emitter->Update(3.5 * static_cast<double>(effectRandom()));
    emitters.push_back(emitter);
  }
}

render::ParticleEmitter* TDBeamParticle::newEmitter() const { return playingEmitter(effectName); }

float TDBeamParticle::length() const {
  const float dx = targetX - startX, dy = targetY - startY;
  return std::sqrt(dx * dx + dy * dy);
}

float TDBeamParticle::angle() const {
  // The 90 added here is taken off again by angleMinus90(), which also brings the result into
  // range. With dx = 100 and dy = 0, atan2 gives 90, the sum is 180 and the angle is 90.
  return angleMinus90(std::atan2(targetX - startX, targetY - startY) * 180.0f / kPi + 90.0f);
}

size_t TDBeamParticle::wantedEmitters() const {
  const float n = std::ceil(length() / segmentLength);
  // A distance of 95 gives 95 / 30 = 3.17, so 4 emitters. Converting a NaN or an infinity to an
  // integer is undefined, hence the test.
  return n > 0.0f && std::isfinite(n) ? static_cast<size_t>(n) : 0;
}

math::Point2 TDBeamParticle::emitterOrigin(size_t index) const {
  const float a = angle() * kPi / 180.0f;
  const float ux = std::sin(a), uy = std::cos(a);
  // The last segment is pulled back to end at the target and overlaps its neighbour. At length 95
  // the four origins lie at 0, 30, 60 and 65.
  const float along = index + 1 < emitters.size() ? segmentLength * static_cast<float>(index) : length() - segmentLength;
  return math::Point2(startX + ux * along * extension, startY + uy * along * extension);
}

void TDBeamParticle::update(float dt) {
  extension += 10.0f * dt;
  if (extension > 1.0f) extension = 1.0f;
  // Cleared before the new angle goes in below, or the rotations of successive frames would add
  // up.
  transform.Reset();
  if (target) {
    targetX = target->x;
    targetY = target->y;
  }
  const size_t n = wantedEmitters();
  if (n < emitters.size()) {
    // Shrinks by one segment a frame.
    render::ParticleEmitter* last = emitters.back();
    last->SetState(render::ParticleInterrupted);
    emitters.pop_back();
    delete last;
  } else {
    // Growth catches up within one frame, unlike shrinking. The break matters: an effect that
    // cannot be made would keep this loop running forever.
    while (emitters.size() < n) {
      render::ParticleEmitter* emitter = newEmitter();
      if (!emitter) break;
      emitters.push_back(emitter);
    }
  }
  transform.RotateDegrees(angle());
  TDParticle::update(dt);
}

void TDBeamParticle::draw(render::Graphics& graphics) {
  const float a = angle();
  for (size_t i = 0; i < emitters.size(); ++i) {
    const math::Point2 origin = emitterOrigin(i);
    math::Transform2D placed;
    // Rotate first, then move: in the other order the origin itself would be swung around the
    // map's zero point.
    placed.RotateDegrees(a);
    placed.Translate(origin.x, origin.y);
    graphics.DrawParticles(emitters[i]).Transform(placed);
  }
}

void TDBeamParticle::stop() {
  for (render::ParticleEmitter* emitter : emitters) emitter->SetState(render::ParticleInterrupted);
}

void TDBeamParticle::forgetTarget(const TDUnit* unit) {
  if (unit && target == unit) target = nullptr;
}

void deleteParticleList(std::vector<TDParticle*>& list) {
  for (TDParticle* particle : list) delete particle;
  list.clear();
}
