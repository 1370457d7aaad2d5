/*
 * Checks how an envelope turns a time into a value. Between keys the shape stored on the key that
 * ends a span decides the curve; before the first and after the last key the pre and post
 * behaviours decide. Small builders make the keys, a table of cases covers the behaviours on a
 * ramp from 0 to 10, and separate tests cover key boundaries, curve shapes and damaged keys, where
 * the result must still be finite.
 */
#include "Ostrane/Animation/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using animation::Envelope;
using animation::Key;

// Sets time, value and shape and leaves the curve parameters as Key initialises them. The Hermite
// checks below depend on those being zero tangents.
Key MakeKey(float time, float value, uint32_t shape = animation::ShapeLinear) {
  Key key;
  key.time = time;
  key.value = value;
  key.shape = shape;
  return key;
}

// The ramp rises 5 per unit of time over a period of 2, which is the basis of the expected numbers
// in the case table.
Envelope ZeroToTen(uint32_t pre, uint32_t post) {
  Envelope envelope;
  envelope.mPreBehaviour = pre;
  envelope.mPostBehaviour = post;
  envelope.mKeys = {MakeKey(0.0f, 0.0f), MakeKey(2.0f, 10.0f)};
  return envelope;
}

struct BehaviourCase {
  const char* name;
  uint32_t behaviour;
  float time;
  float expected;
};

class EnvelopeBehaviour : public ::testing::TestWithParam<BehaviourCase> {};

// Linear keys (0, 0) and (2, 10) with the same behaviour on both sides.
TEST_P(EnvelopeBehaviour, OutsideTheKeysFollowsTheBehaviour) {
  const BehaviourCase& c = GetParam();
  const Envelope envelope = ZeroToTen(c.behaviour, c.behaviour);
  EXPECT_FLOAT_EQ(c.expected, envelope.Evaluate(c.time));
}

// Repeat folds time 3 back by one period to 1, giving 5; offset repeat also adds the rise of 10
// for that period, giving 15, or takes it off before the keys, giving -5. Oscillate mirrors odd
// periods: 2.5 is read at 1.5, giving 7.5, while 4.5 lies in an even period and is read at 0.5.
// Linear goes on at slope 5. Code 77 leaves the time at 3, so the last span is extended to 15. The
// case names become test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopeBehaviour,
    ::testing::Values(BehaviourCase{"ResetBefore", animation::BehaviourReset, -1.0f, 0.0f},
                      BehaviourCase{"ResetAfter", animation::BehaviourReset, 3.0f, 0.0f},
                      BehaviourCase{"ConstantBefore", animation::BehaviourConstant, -5.0f, 0.0f},
                      BehaviourCase{"ConstantAfter", animation::BehaviourConstant, 9.0f, 10.0f},
                      BehaviourCase{"RepeatAfter", animation::BehaviourRepeat, 3.0f, 5.0f},
                      BehaviourCase{"RepeatBefore", animation::BehaviourRepeat, -1.0f, 5.0f},
                      BehaviourCase{"OffsetRepeatAfter", animation::BehaviourOffsetRepeat, 3.0f, 15.0f},
                      BehaviourCase{"OffsetRepeatBefore", animation::BehaviourOffsetRepeat, -1.0f, -5.0f},
                      BehaviourCase{"OscillateOddPeriod", animation::BehaviourOscillate, 3.0f, 5.0f},
                      BehaviourCase{"OscillateMirrored", animation::BehaviourOscillate, 2.5f, 7.5f},
                      BehaviourCase{"OscillateEvenPeriod", animation::BehaviourOscillate, 4.5f, 2.5f},
                      BehaviourCase{"LinearAfter", animation::BehaviourLinear, 4.0f, 20.0f},
                      BehaviourCase{"LinearBefore", animation::BehaviourLinear, -1.0f, -5.0f},
                      BehaviourCase{"UnknownCodeKeepsTheTime", 77, 3.0f, 15.0f}),
    [](const ::testing::TestParamInfo<BehaviourCase>& info) { return std::string(info.param.name); });

TEST(Envelope, NoKeysIsZeroAndOneKeyIsItsValueEverywhere) {
  Envelope empty;
  Envelope single;
  // A lone key spans no time and has no slope, so the result has to be its value whatever the
  // distance.
  single.mKeys = {MakeKey(1.0f, 4.5f)};
  for (float t : {-100.0f, 0.0f, 1.0f, 1e9f}) {
    EXPECT_EQ(0.0f, empty.Evaluate(t));
    EXPECT_EQ(4.5f, single.Evaluate(t));
  }
}

// The mirror has to be taken around the key range and not around zero. The period is 2 and starts
// at 1, so 2.5 reads as 1.5 / 2 * 10 = 7.5; forgetting the start would read 1.5 and give 2.5.
TEST(Envelope, OscillateMirrorsInsideAKeyRangeThatDoesNotStartAtZero) {
  Envelope envelope;
  envelope.mPreBehaviour = envelope.mPostBehaviour = animation::BehaviourOscillate;
  envelope.mKeys = {MakeKey(1.0f, 0.0f), MakeKey(3.0f, 10.0f)};
  // 3.5 lies half a unit into the second period: mirrored to 2.5.
  EXPECT_FLOAT_EQ(7.5f, envelope.Evaluate(3.5f));
}

TEST(Envelope, ATimeJustAfterAKeyStaysInTheSpanEndingThere) {
  Envelope envelope;
  // The second span is stepped: reaching into it would give 10.
  envelope.mKeys = {MakeKey(0.0f, 0.0f), MakeKey(1.0f, 10.0f), MakeKey(2.0f, 20.0f, animation::ShapeStepped)};
  // The first span's line carried on to 1.0001 gives 10.001. The tolerance is a tenth of the
  // distance to 10, so a stepped result would be noticed.
  EXPECT_NEAR(10.001f, envelope.Evaluate(1.0001f), 1e-4f);
  EXPECT_FLOAT_EQ(10.0f, envelope.Evaluate(1.5f));
  EXPECT_FLOAT_EQ(20.0f, envelope.Evaluate(2.0f));
}

TEST(Envelope, ShapesMeetTheirKeysAndStayBetween) {
  for (uint32_t shape : {animation::ShapeTCB, animation::ShapeHermite, animation::ShapeBezier,
                         animation::ShapeBezier2D}) {
    Envelope envelope;
    envelope.mKeys = {MakeKey(0.0f, 0.0f, shape), MakeKey(1.0f, 10.0f, shape), MakeKey(3.0f, 0.0f, shape)};
    SCOPED_TRACE(shape);
    EXPECT_FLOAT_EQ(10.0f, envelope.Evaluate(1.0f));
    const float mid = envelope.Evaluate(0.5f);
    EXPECT_GT(mid, 0.0f);
    // The bound lies above the highest key value of 10 to leave room for curves that overshoot.
    EXPECT_LT(mid, 12.0f);
  }
  // Hermite with zero tangents is the smooth step: 5 half way.
  Envelope hermite;
  hermite.mKeys = {MakeKey(0.0f, 0.0f, animation::ShapeHermite), MakeKey(2.0f, 10.0f, animation::ShapeHermite)};
  EXPECT_FLOAT_EQ(5.0f, hermite.Evaluate(1.0f));
  // Time 0.5 is a quarter of the span, so this is 3s² - 2s³ at s = 0.25, or 0.15625, times 10.
  EXPECT_FLOAT_EQ(10.0f * (3.0f * 0.0625f - 2.0f * 0.015625f), hermite.Evaluate(0.5f));
}

// Damaged key data must still give finite numbers and terminate.
TEST(Envelope, EqualTimesLargeAndNanTimesStayFinite) {
  // Three keys at one time make both spans zero long, so neither the tangents nor the linear slope
  // may divide by the length.
  Envelope same;
  same.mPreBehaviour = same.mPostBehaviour = animation::BehaviourLinear;
  same.mKeys = {MakeKey(1.0f, 2.0f, animation::ShapeTCB), MakeKey(1.0f, 6.0f, animation::ShapeTCB),
                MakeKey(1.0f, 9.0f, animation::ShapeTCB)};
  Envelope bezier;
  bezier.mPreBehaviour = bezier.mPostBehaviour = animation::BehaviourRepeat;
  Key a = MakeKey(0.0f, 0.0f, animation::ShapeBezier2D);
  Key b = MakeKey(1.0f, 1.0f, animation::ShapeBezier2D);
  a.p3 = 5.0f;  // an outgoing handle far past the span: the curve folds back
  b.p1 = -5.0f;
  bezier.mKeys = {a, b};
  Envelope unordered;
  // Time runs backwards from 2 to 0 and then stands still, giving a negative span followed by an
  // empty one.
  unordered.mKeys = {MakeKey(2.0f, 1.0f, animation::ShapeTCB), MakeKey(0.0f, 3.0f, animation::ShapeTCB),
                     MakeKey(0.0f, 5.0f, animation::ShapeBezier2D)};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const Envelope* envelope : {&same, &bezier, &unordered}) {
    // At 1e30 the number of periods is beyond any integer type, and stepping back period by period
    // would not end. NaN makes every ordering comparison false, so a key search cannot count on
    // one succeeding.
    for (float t : {0.5f, 1.0f, 1.0001f, 1.5f, -3.0f, 1e30f, -1e30f, inf, -inf, nan}) {
      SCOPED_TRACE(t);
      EXPECT_TRUE(std::isfinite(envelope->Evaluate(t)));
    }
  }
  // With equal times the first key answers at the time itself and the last key just after it.
  EXPECT_FLOAT_EQ(2.0f, same.Evaluate(1.0f));
  EXPECT_FLOAT_EQ(9.0f, same.Evaluate(1.0001f));
}

} // namespace
