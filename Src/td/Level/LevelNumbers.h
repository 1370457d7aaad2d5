#pragma once
// Number conversions for values read from level files: a file may hold
// anything, so nothing here has undefined results.
#include <cmath>
#include <cstdint>
#include <limits>

// Rounds toward zero; NaN gives 0 and values past the int32 range the
// nearest end of it.
inline int32_t truncToInt32(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// A value that is not a finite number reads as 0, like one that is missing.
inline float finiteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }
