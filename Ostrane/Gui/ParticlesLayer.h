#pragma once
// A layer showing one particle emitter. It has no box of its own and is
// never hit.
#include "Ostrane/Gui/Layer.h"

namespace render {
class ParticleEmitter;
}

namespace layer {

class ParticlesLayer : public Layer {
 public:
  ParticlesLayer(render::ParticleEmitter* emitter = nullptr, bool ownsEmitter = false);
  ~ParticlesLayer() override;

  OEResultEnum DrawContent(render::Graphics* graphics) override;

  // An owned previous emitter is deleted, as SetImage does with images.
  void SetEmitter(render::ParticleEmitter* emitter, bool ownsEmitter);
  render::ParticleEmitter* GetEmitter() const { return mEmitter; }

 private:
  render::ParticleEmitter* mEmitter = nullptr;
  bool mOwnsEmitter = false;
};

} // namespace layer
