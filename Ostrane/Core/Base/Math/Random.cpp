/*
 * Hashes a stored counter into floats; both draw functions advance the same sequence through
 * NextHash.
 */
#include "Ostrane/Core/Base/Math/Random.h"

namespace math {

namespace {

uint32_t gStoredSeed = 0;

uint32_t NextHash(uint32_t seed) {
  // After a call with seed 5, a call with 0 hashes 6. The seed is stored before hashing, so the
  // sequence counts seeds, not hashes.
  if (seed == 0) seed = gStoredSeed + 1;
  gStoredSeed = seed;
  uint32_t h = (seed ^ 0xBC602Fu) * 0x9E3779B9u;
  h = h ^ (h >> 26) ^ (h << 6);
  h = h * 0x9E3779B9u;
  h = h + ((h >> 12) ^ (h << 5));
  return h;
}

constexpr double kInverse2Pow32 = 1.0 / 4294967296.0;

} // namespace

float Random(uint32_t seed) { return static_cast<float>(static_cast<double>(NextHash(seed)) * kInverse2Pow32); }

float RandomRange(float low, float high, uint32_t seed) {
  const double h = static_cast<double>(NextHash(seed));
  return static_cast<float>(static_cast<double>(low) +
                            h * (static_cast<double>(high) - static_cast<double>(low)) * kInverse2Pow32);
}

} // namespace math
