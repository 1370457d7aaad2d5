/*
 * Draws one particle emitter, owned or borrowed, in the layer's state.
 */
#include "Ostrane/Gui/ParticlesLayer.h"

#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Gui/LayerContent.h"

namespace layer {

ParticlesLayer::ParticlesLayer(render::ParticleEmitter* emitter, bool ownsEmitter)
    : mEmitter(emitter), mOwnsEmitter(ownsEmitter) {}

ParticlesLayer::~ParticlesLayer() {
  if (mOwnsEmitter) delete mEmitter;
}

void ParticlesLayer::SetEmitter(render::ParticleEmitter* emitter, bool ownsEmitter) {
  // Passing the current emitter again keeps it alive, so ownership can change without replacing
  // it.
  if (mOwnsEmitter && mEmitter != emitter) delete mEmitter;
  mEmitter = emitter;
  mOwnsEmitter = ownsEmitter;
}

OEResultEnum ParticlesLayer::DrawContent(render::Graphics* graphics) {
  // An empty layer counts as a successful draw, so its children are still drawn.
  if (!mEmitter || !graphics) return OE_OK;
  return DrawWithLayerState(graphics, render::BlendAlpha, [&] {
    graphics->DrawParticles(mEmitter);
    return OE_OK;
  });
}

} // namespace layer
