#pragma once
// The program's random source: a hash of a counter. A seed of 0 takes the
// next value of one process-wide sequence (the stored seed + 1), so every run
// draws the same numbers; a non-zero seed gives that seed's value and
// continues the sequence from it. Not locked: the application thread only.
#include <cstdint>

namespace math {

// A value in [0, 1]; the largest hashes round to exactly 1.0.
float Random(uint32_t seed = 0);
// low + hash x (high - low) x 2^-32.
float RandomRange(float low, float high, uint32_t seed = 0);

} // namespace math
