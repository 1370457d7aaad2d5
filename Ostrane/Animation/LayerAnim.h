#pragma once
// Drives one layer with one object of an animation. Holds no time of its
// own; the layer and the animation data are borrowed and must outlive it.
#include "Ostrane/Animation/Anim.h"

namespace layer {
class Layer;
}

namespace animation {

class AnimObject;

class LayerAnim : public Anim {
 public:
  LayerAnim(layer::Layer* layer, const AnimObject* object) : mLayer(layer), mObject(object) {}

  // Placement is written only where it changed; opacity, colour and tint
  // every time. 0 always.
  OEResultEnum Apply(float time) override;

  layer::Layer* GetLayer() const { return mLayer; }
  const AnimObject* GetObject() const { return mObject; }

 private:
  layer::Layer* mLayer;
  const AnimObject* mObject;
};

} // namespace animation
