#pragma once
// sqrt(x^2 + y^2) of floats without the library call: the double sum of
// squares is exact enough that its rounded root has the bits std::hypot
// gives for every finite pair. Infinite or NaN sides still go to std::hypot.
#include <cmath>

inline float hypotOf(float x, float y) {
  const double d = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
  return std::isfinite(d) ? static_cast<float>(d) : std::hypot(x, y);
}

// Whether hypotOf(x, y) < r surely fails, found without the root: the sum
// of squares lies past r squared by more than the roundings of the root and
// of its conversion could make up. Scans over many units drop the far ones
// this way and take the root only for the others.
inline bool surelyOutOfReach(float x, float y, float r) {
  const double s = static_cast<double>(x) * x + static_cast<double>(y) * y;
  return s > static_cast<double>(r) * r * (1.0 + 0x1p-20);
}
