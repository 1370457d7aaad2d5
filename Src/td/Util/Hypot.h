#pragma once
// sqrt(x^2 + y^2) of floats without the library call: the double sum of
// squares is exact enough that its rounded root has the bits std::hypot
// gives for every finite pair. Infinite or NaN sides still go to std::hypot.
#include <cmath>

inline float hypotOf(float x, float y) {
  const double d = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
  return std::isfinite(d) ? static_cast<float>(d) : std::hypot(x, y);
}
