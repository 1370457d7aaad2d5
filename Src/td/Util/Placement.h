#pragma once
// Small helpers several game parts share: a random point in a ring, angles,
// floats, and taking a layer out of its parent.
#include "Ostrane/Core/Base/Math/Point.h"

namespace layer {
class Layer;
}
class TDProto;

// The angle is drawn before the distance, both from the program's one
// random sequence.
math::Point2 randomPointInRing(const math::Point2& centre, float outerRadius, float innerRadius);
// Degrees; stays in [0, 360) for angles in [0, 360).
float angleMinus90(float angle);
float minFloat(float a, float b);
float clampToZero(float x);
// A tower's boost record holds one frame's bonuses: strength, cooldown and
// range go back to 0 before they are added again.
void resetBoostValues(TDProto& record);
// Out of its parent's child list, not deleted; returns the layer.
layer::Layer* detachFromParent(layer::Layer* layer);
