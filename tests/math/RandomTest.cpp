#include "Ostrane/Core/Base/Math/Random.h"

#include <gtest/gtest.h>

namespace {

// Drawn during static initialisation, before any test can move the shared
// sequence, so they are the first two values of the run whatever the order
// the tests run in.
const float gFirstDraw = math::Random(0);
const float gSecondDraw = math::Random(0);

constexpr double k2Pow32 = 4294967296.0;

float HashValue(uint32_t hash) { return static_cast<float>(hash / k2Pow32); }

TEST(Random, SeedZeroDrawsOneSequenceFromTheStart) {
  // Hashes of seeds 1 and 2, worked out by hand from the hash steps.
  EXPECT_EQ(gFirstDraw, HashValue(548517411u));
  EXPECT_EQ(gSecondDraw, HashValue(1909112175u));
  EXPECT_EQ(math::Random(1), gFirstDraw);
  EXPECT_EQ(math::Random(2), gSecondDraw);
}

TEST(Random, ExplicitSeedContinuesTheSequence) {
  EXPECT_EQ(math::Random(7), HashValue(77625358u));
  EXPECT_EQ(math::Random(0), HashValue(1642700795u));  // seed 8
  const float nine = math::Random(0);
  EXPECT_EQ(nine, math::Random(9));
}

TEST(Random, LargestHashesRoundToOne) {
  // Seed 26244664 hashes to 4294967202, within 128 of 2^32.
  EXPECT_EQ(math::Random(26244664u), 1.0f);
  // Seed 12345391 hashes to 0.
  EXPECT_EQ(math::Random(12345391u), 0.0f);
}

TEST(Random, RangeScalesTheSameHash) {
  EXPECT_EQ(math::RandomRange(10.0f, 20.0f, 1), static_cast<float>(10.0 + 548517411.0 * 10.0 / k2Pow32));
  EXPECT_EQ(math::RandomRange(-1.0f, 1.0f, 12345391u), -1.0f);
  // The range form advances the same stored seed.
  math::RandomRange(0.0f, 1.0f, 7);
  EXPECT_EQ(math::Random(0), HashValue(1642700795u));
}

} // namespace
