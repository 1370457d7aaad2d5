#pragma once
// Thin float helpers over the C math library, and the tolerance below which
// a translation or rotation component counts as zero.
#include <cmath>

namespace math {

// 0.0002 as a 32-bit float (0.00019999999494757503).
constexpr float kZeroTolerance = 0.0002f;

inline float Abs(float v) { return std::fabs(v); }
inline float Sqrt(float v) { return std::sqrt(v); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Ceil(float v) { return std::ceil(v); }
inline float RoundDown(float v) { return std::floor(v); }
inline double RoundDown(double v) { return std::floor(v); }
inline float Cos(float a) { return std::cos(a); }
inline double Cos(double a) { return std::cos(a); }
inline float Sin(float a) { return std::sin(a); }
inline double Sin(double a) { return std::sin(a); }
inline double Log10(double v) { return std::log10(v); }
inline double Pow(double base, double exponent) { return std::pow(base, exponent); }

// True when |v| is within the zero tolerance.
inline bool IsNearZero(float v) { return Abs(v) <= kZeroTolerance; }

// Moves `value` by `step` toward `target`. True when it was already there or
// closer than one step (it is then set to the target); a full step that lands
// exactly on the target returns false, and the next call true.
inline bool MoveTowards(float& value, float step, float target) {
  if (value == target) return true;
  if (Abs(value - target) < step) {
    value = target;
    return true;
  }
  if (target < value) value -= step;
  else value += step;
  return false;
}

} // namespace math
