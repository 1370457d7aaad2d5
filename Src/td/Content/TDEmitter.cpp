/*
 * Creates a particle effect by name and advances it at its own speed; once destroy has run, or
 * when no emitter was created, update and destroy do nothing.
 */
#include "Content/TDEmitter.h"

#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"

TDEmitter::TDEmitter(const std::string& effectName)
    : emitter(render::ParticleSystem::Instance()->CreateEmitter(effectName)) {}

TDEmitter::~TDEmitter() = default;

void TDEmitter::update(float dt) {
  // At speed 0.5, a dt of 0.1 s advances the effect by 0.05 s.
  if (emitter) emitter->Update(static_cast<double>(dt) * speed);
}

void TDEmitter::destroy() {
  if (!emitter) return;
  if (emitter->GetState() == render::ParticlePlaying) emitter->SetState(render::ParticleInterrupted);
  emitter.reset();
}
