#pragma once
// A small fixed-seed generator so that every run draws the same pictures.
#include <cstdint>

namespace datagen::art {

class Random {
 public:
  explicit Random(uint32_t seed) : mState(seed * 2654435761u + 1) {}
  // In [0, 1).
  double Next() {
    mState = mState * 1664525u + 1013904223u;
    return (mState >> 8) / 16777216.0;
  }
  double Range(double low, double high) { return low + (high - low) * Next(); }

 private:
  uint32_t mState;
};

} // namespace datagen::art
