/*
 * Holds small independent helpers for placement, angles, floats and layers; only the random point
 * depends on state outside its arguments.
 */
#include "Util/Placement.h"

#include "Level/TDProto.h"

#include "Ostrane/Core/Base/Math/Random.h"
#include "Ostrane/Gui/Layer.h"

#include <cmath>

math::Point2 randomPointInRing(const math::Point2& centre, float outerRadius, float innerRadius) {
  const float a = math::Random(0);
  const float b = math::Random(0);
  const float angle = a * 2.0f * static_cast<float>(M_PI);
  // b runs from the inner radius to the outer one: radii 10 and 30 with b = 0.5 give a distance of
  // 20.
  const float distance = innerRadius + b * (outerRadius - innerRadius);
  return math::Point2(centre.x + std::cos(angle) * distance, centre.y + std::sin(angle) * distance);
}

// 90 gives 0, while 30 wraps round to 300 instead of going negative.
float angleMinus90(float angle) { return angle >= 90.0f ? angle - 90.0f : angle + 270.0f; }

// Returns a when the two are equal or when either is NaN, since the comparison is then false.
float minFloat(float a, float b) { return b < a ? b : a; }

float clampToZero(float x) { return x < 0.0f ? 0.0f : x; }

void resetBoostValues(TDProto& record) {
  record.strength = 0.0f;
  record.cooldown = 0.0f;
  record.r = 0.0f;
}

layer::Layer* detachFromParent(layer::Layer* child) {
  if (!child) return nullptr;
  layer::Layer* parent = child->GetParent();
  // A layer without a parent is handed back unchanged.
  if (parent && !parent->GetChildren().empty()) parent->RemoveChild(child);
  return child;
}
