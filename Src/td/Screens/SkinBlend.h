#pragma once
// The easing steps the skinned widgets animate with.
#include <cmath>

namespace skin {

// value moved toward target by at most step, never past it.
inline float approach(float value, float target, float step) {
  if (value < target) return std::fmin(value + step, target);
  return std::fmax(value - step, target);
}

// 0 at 0, 1 at 1, flat at both ends.
inline float easeInOut(float t) { return 0.5f - 0.5f * std::cos(3.14159265358979f * t); }

// The outgoing picture of a cross-fade stays opaque until the incoming one
// is nine tenths in, then fades over the last tenth.
inline float crossFadeOut(float blend) { return blend <= 0.9f ? 1.0f : 1.0f - (blend - 0.9f) * 10.0f; }

} // namespace skin
