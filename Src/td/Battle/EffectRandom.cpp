#include "Battle/EffectRandom.h"

namespace {

uint64_t gState = 0x853C49E6748FEA9Bull;

// PCG32 (XSH RR): small, fast and well spread.
uint32_t next() {
  const uint64_t old = gState;
  gState = old * 6364136223846793005ull + 1442695040888963407ull;
  const uint32_t shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const uint32_t rotation = static_cast<uint32_t>(old >> 59u);
  return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

} // namespace

float effectRandom() {
  // 24 bits so the float never rounds up to 1.
  return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

float effectRandomRange(float low, float high) {
  if (!(high > low)) return low;
  const float value = low + effectRandom() * (high - low);
  return value < high ? value : low;
}

void seedEffectRandom(uint32_t seed) {
  gState = 0x853C49E6748FEA9Bull ^ (static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull);
  next();
}
