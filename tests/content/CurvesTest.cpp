// Bezier links, offset tracks and the small placement helpers.
#include "Util/Curves.h"
#include "Level/TDProto.h"
#include "Util/Hypot.h"
#include "Util/Placement.h"

#include "Ostrane/Core/Base/Math/Random.h"
#include "Ostrane/Gui/Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// With the middle point halfway, x is 100 * t, so a distance along this link is the parameter in
// hundredths.
const math::Point2 kStart(0, 0), kMiddle(50, 0), kEnd(100, 0);

TEST(Curves, StraightLinkHasOneNormalAndEvenSamples) {
  // 1.5 lies past the end, where a straight link still has the same normal.
  for (float t : {0.0f, 0.3f, 0.5f, 0.99f, 1.0f, 1.5f}) {
    const math::Point2 n = bezierNormal(kStart, kMiddle, kEnd, t);
    EXPECT_NEAR(n.x, 0.0f, 1e-6f) << t;
    EXPECT_NEAR(n.y, 1.0f, 1e-6f) << t;
  }
  // The normal is (0, 1), so an offset of 10 moves the midpoint (50, 0) to (50, 10).
  const math::Point2 p = offsetPoint(kStart, kMiddle, kEnd, 10, 0.5f);
  EXPECT_NEAR(p.x, 50.0f, 1e-4f);
  EXPECT_NEAR(p.y, 10.0f, 1e-4f);
  EXPECT_NEAR(offsetCurveLength(kStart, kMiddle, kEnd, 0), 100.0f, 0.1f);
  // A parallel of a straight line is as long as the line, whichever side the offset takes.
  EXPECT_NEAR(offsetCurveLength(kStart, kMiddle, kEnd, -12), 100.0f, 0.1f);
  // Compared exactly: a distance of zero must hand back the starting parameter untouched.
  EXPECT_EQ(paramAtDistance(kStart, kMiddle, kEnd, 0.25f, 0.0f, 5), 0.25f);
  // 10 units of 100 are 0.1 of the parameter, so 0.25 becomes 0.35.
  EXPECT_NEAR(paramAtDistance(kStart, kMiddle, kEnd, 0.25f, 10.0f, 5), 0.35f, 1e-3f);
  // Past the end the walk follows the line on.
  EXPECT_NEAR(paramAtDistance(kStart, kMiddle, kEnd, 0.9f, 20.0f, 0), 1.1f, 1e-3f);

  std::vector<TrackSample> track;
  sampleOffsetPath(kStart, kMiddle, kEnd, 10, 20, track);
  // Samples stand 100 / 20 = 5 apart. Twenty of them reach x = 95, and rounding decides whether a
  // last one at 100 still fits, so both counts pass.
  ASSERT_GE(track.size(), 20u);
  ASSERT_LE(track.size(), 21u);
  EXPECT_NEAR(track.front().x, 0.0f, 1e-4f);
  EXPECT_NEAR(track.front().y, 10.0f, 1e-4f);
  for (size_t i = 1; i < track.size(); ++i) {
    EXPECT_NEAR(track[i].x - track[i - 1].x, 5.0f, 0.01f) << i;
    EXPECT_NEAR(track[i].y, 10.0f, 1e-3f);
    EXPECT_NEAR(track[i].ny, 1.0f, 1e-6f);
    EXPECT_EQ(track[i].reserved, 0u);
  }
  EXPECT_LE(track.back().x, 100.01f);
}

TEST(Curves, BentLinkNormalKeepsItsSideAtTheEnd) {
  const math::Point2 p0(0, 0), p1(100, 0), p2(100, 100);
  // The link leaves along +x and arrives along +y. A normal of (-dy, dx) turns with it from (0, 1)
  // to (-1, 0); a flipped sign would put an offset track on the other side.
  const math::Point2 start = bezierNormal(p0, p1, p2, 0.0f);
  const math::Point2 end = bezierNormal(p0, p1, p2, 1.0f);
  EXPECT_NEAR(start.x, 0.0f, 0.05f);
  EXPECT_NEAR(start.y, 1.0f, 0.05f);
  // Heading down at the end, the left-hand normal points to -x.
  EXPECT_NEAR(end.x, -1.0f, 0.05f);
  EXPECT_NEAR(end.y, 0.0f, 0.05f);
  EXPECT_NEAR(std::hypot(end.x, end.y), 1.0f, 1e-5f);
}

TEST(Curves, ZeroLengthLinkEndsItsTrackAtOnce) {
  const math::Point2 at(40, 40);
  EXPECT_EQ(offsetCurveLength(at, at, at, 5), 0.0f);
  // There is no direction to take a normal from, so the answer is the zero vector and not the NaN
  // that dividing by a zero length would give.
  const math::Point2 n = bezierNormal(at, at, at, 0.5f);
  EXPECT_EQ(n.x, 0.0f);
  EXPECT_EQ(n.y, 0.0f);
  std::vector<TrackSample> track;
  sampleOffsetPath(at, at, at, 5, 20, track);
  // One sample on the point itself: the offset of 5 along a zero normal adds nothing.
  ASSERT_EQ(track.size(), 1u);
  EXPECT_EQ(track[0].x, 40.0f);
  EXPECT_EQ(track[0].y, 40.0f);
  // A walk on a curve that does not move gives up instead of running on.
  EXPECT_GT(paramAtDistance(at, at, at, 0.0f, 10.0f, 0), 1.0f);
  track.clear();
  // A count of zero must add no samples. The track is emptied first, so the check does not depend
  // on the call clearing it.
  sampleOffsetPath(kStart, kMiddle, kEnd, 0, 0, track);
  EXPECT_TRUE(track.empty());
}

TEST(Placement, SmallHelpers) {
  // The result wraps into the range from 0 up to 360: 45 - 90 = -45 becomes 315, and -10 - 90 =
  // -100 becomes 260.
  EXPECT_EQ(angleMinus90(45), 315.0f);
  EXPECT_EQ(angleMinus90(90), 0.0f);
  EXPECT_EQ(angleMinus90(-10), 260.0f);
  EXPECT_EQ(angleMinus90(359), 269.0f);
  EXPECT_EQ(minFloat(2, 1), 1.0f);
  EXPECT_EQ(minFloat(1, 2), 1.0f);
  EXPECT_EQ(clampToZero(-0.5f), 0.0f);
  EXPECT_EQ(clampToZero(3), 3.0f);
  TDProto boost;
  boost.strength = 2;
  boost.cooldown = -0.5f;
  boost.r = 30;
  boost.health = 7;
  // Strength, cooldown and r go to zero whatever their sign, while health keeps its 7.
  resetBoostValues(boost);
  EXPECT_EQ(boost.strength, 0.0f);
  EXPECT_EQ(boost.cooldown, 0.0f);
  EXPECT_EQ(boost.r, 0.0f);
  EXPECT_EQ(boost.health, 7.0f);
  for (int i = 0; i < 200; ++i) {
    // The outer radius comes before the inner one. The tolerance below covers the rounding of
    // coordinates near 300.
    const math::Point2 p = randomPointInRing(math::Point2(300, 200), 50, 25);
    const float d = std::hypot(p.x - 300, p.y - 200);
    EXPECT_GE(d, 25.0f - 1e-3f);
    EXPECT_LE(d, 50.0f + 1e-3f);
  }
}

TEST(Placement, RingAngleIsDrawnBeforeDistance) {
  // Both values come from the one sequence: the first is the angle.
  math::Random(12345);
  const float a = math::Random(0);
  const float b = math::Random(0);
  // The same seed again, so the call below draws the same a and b.
  math::Random(12345);
  const math::Point2 p = randomPointInRing(math::Point2(0, 0), 50, 10);
  const float angle = a * 2.0f * static_cast<float>(M_PI);
  // 40 is the ring's width, 50 - 10, so b between 0 and 1 spans distances from 10 to 50.
  const float distance = 10 + b * 40;
  EXPECT_NEAR(p.x, std::cos(angle) * distance, 1e-3f);
  EXPECT_NEAR(p.y, std::sin(angle) * distance, 1e-3f);
}

// The towers' and bullets' distances give the library's bits, so the
// simulation plays as it did with std::hypot.
TEST(Hypot, SameBitsAsTheLibrary) {
  auto same = [](float x, float y) {
    const float a = hypotOf(x, y), b = std::hypot(x, y);
    // The bytes are compared because == would call a NaN different from itself and -0 the same as
    // +0.
    return std::memcmp(&a, &b, sizeof a) == 0;
  };
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  const float big = std::numeric_limits<float>::max(), tiny = std::numeric_limits<float>::denorm_min();
  // Squares taken in float would overflow for big and vanish for tiny and 1e-30, and an infinity
  // wins even over a NaN. These pairs therefore tell a plain root of squares from the library's
  // answer.
  const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {-0.0f, 0.0f}, {3.0f, 4.0f}, {-3.0f, -4.0f}, {big, big},
                                           {big, 1.0f}, {tiny, tiny}, {tiny, 0.0f}, {1e-30f, 1e30f}, {inf, 1.0f},
                                           {1.0f, -inf}, {inf, nan}, {nan, 2.0f}, {nan, nan}};
  for (const auto& [x, y] : cases) EXPECT_TRUE(same(x, y)) << x << ", " << y;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> coordinate(-2000.0f, 2000.0f);
  std::uniform_int_distribution<uint32_t> bits;
  for (int i = 0; i < 200000; ++i) {
    float x = coordinate(rng), y = coordinate(rng);
    ASSERT_TRUE(same(x, y)) << x << ", " << y;
    // Raw bit patterns reach the huge, denormal, infinite and NaN values that the coordinate range
    // leaves out.
    const uint32_t bx = bits(rng), by = bits(rng);
    std::memcpy(&x, &bx, sizeof x);
    std::memcpy(&y, &by, sizeof y);
    ASSERT_TRUE(same(x, y)) << bx << ", " << by;
  }
}

// The towers' scans skip the root where the squares already say "out of
// reach": that must never drop a point the root would keep, least of all
// on the edge, where the reach is the distance itself or a float beside it.
TEST(Hypot, OutOfReachOnlyWhereTheRootAgrees) {
  // The rule runs one way: a point may be skipped only if the root test would refuse it too. An
  // answer of false passes at once, since the caller then takes the root. The test is written as
  // !(d < r) because a NaN distance or reach also counts as refused.
  auto agrees = [](float x, float y, float r) { return !surelyOutOfReach(x, y, r) || !(hypotOf(x, y) < r); };
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  const float cases[][3] = {{3.0f, 4.0f, 5.0f},    {3.0f, 4.0f, 5.000001f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1e-45f},
                            {1.0f, 1.0f, -1.0f},   {nan, 1.0f, 10.0f},      {1.0f, 1.0f, nan},  {inf, 0.0f, inf},
                            {1e30f, 1e30f, 2e30f}, {1e-30f, 0.0f, 1e-30f}};
  for (const auto& c : cases) EXPECT_TRUE(agrees(c[0], c[1], c[2])) << c[0] << ", " << c[1] << " within " << c[2];
  EXPECT_TRUE(surelyOutOfReach(30.0f, 40.0f, 49.0f));
  // The distance is exactly 50. The strict root test would refuse it too, but on the edge the
  // squares must leave the decision to the root.
  EXPECT_FALSE(surelyOutOfReach(30.0f, 40.0f, 50.0f));
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coordinate(-2000.0f, 2000.0f);
  for (int i = 0; i < 200000; ++i) {
    const float x = coordinate(rng), y = coordinate(rng);
    const float d = hypotOf(x, y);
    // A reach of d itself is refused by d < d, while the next float above d must be kept. These
    // four values stand right around that change.
    for (const float r : {d, std::nextafter(d, 0.0f), std::nextafter(d, inf), std::nextafter(std::nextafter(d, inf), inf)})
      ASSERT_TRUE(agrees(x, y, r)) << x << ", " << y << " within " << r;
    // Far beyond the edge the squares alone decide.
    ASSERT_TRUE(surelyOutOfReach(x, y, d * 0.999f) || d == 0.0f) << x << ", " << y;
  }
}

TEST(Placement, DetachFromParent) {
  layer::Layer parent, child, other;
  parent.AddChild(&child);
  parent.AddChild(&other);
  EXPECT_EQ(detachFromParent(&child), &child);
  EXPECT_EQ(child.GetParent(), nullptr);
  EXPECT_EQ(parent.GetChildren(), (std::vector<layer::Layer*>{&other}));
  // A layer without a parent comes back unchanged, so detaching twice does no harm.
  EXPECT_EQ(detachFromParent(&child), &child);
  EXPECT_EQ(detachFromParent(nullptr), nullptr);
  // Locals are destroyed in reverse order, other before parent, so it is taken out while both are
  // alive.
  parent.RemoveChild(&other);
}

} // namespace
