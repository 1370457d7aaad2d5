/*
 * Checks the geometry that units walk on, in two groups. The link functions get a map of two
 * points joined by one curve and must measure it, step along it and stamp it. The track functions
 * get hand-made samples and turn progress from 0 to 1 into a position, or pixels into progress.
 * Both groups include degenerate input, which must end the walk rather than give an undefined
 * number.
 */
#include "Level/LinkCurves.h"
#include "Level/MapGraph.h"
#include "Level/Track.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Owns two points with the ids 1 and 2, which the links in the tests refer to, and frees them at
// the end of the test.
struct TwoPoints {
  TDPointList points;
  TwoPoints(float x1, float y1, float x2, float y2) {
    points.push_back(new TDPoint(1, x1, y1));
    points.push_back(new TDPoint(2, x2, y2));
  }
  ~TwoPoints() { deletePointList(points); }
};

// Samples lie on the x axis with a normal along y. There is one segment fewer than samples, so 21
// samples spaced 5 apart make a track of 100 pixels.
Track straightTrack(int samples, float spacing) {
  Track track;
  for (int i = 0; i < samples; ++i) {
    TrackSample s;
    s.ny = 1.0f;
    s.x = spacing * static_cast<float>(i);
    track.push_back(s);
  }
  return track;
}

TEST(LinkCurvesTest, WalkingAndMeasuringAStraightLink) {
  TwoPoints map(0, 0, 100, 0);
  const TDLink link(1, 2, 50, 0);
  EXPECT_NEAR(linkLength(map.points, &link), 100.0f, 1e-3f);
  EXPECT_EQ(linkLength(map.points, nullptr), 0.0f);
  // No distance keeps the progress exactly, more than the link holds stops at 1, and a progress
  // that is not a number counts as arrived.
  EXPECT_EQ(stepAlongLink(map.points, &link, 0.3f, 0.0f, 0.0f), 0.3f);
  EXPECT_EQ(stepAlongLink(map.points, &link, 0.3f, 500.0f, 0.0f), 1.0f);
  EXPECT_EQ(stepAlongLink(map.points, &link, std::nanf(""), 5.0f, 0.0f), 1.0f);
  // 25 of 100 pixels is a quarter of the link; the tolerance allows for a walk made in small
  // steps.
  EXPECT_NEAR(stepAlongLink(map.points, &link, 0.0f, 25.0f, 0.0f), 0.25f, 0.0015f);
  // An offset track beside a straight link is as long as the link.
  EXPECT_NEAR(stepAlongLink(map.points, &link, 0.0f, 25.0f, 10.0f), 0.25f, 0.0015f);
  const math::Point2 n = linkNormal(map.points, &link, 0.5f);
  EXPECT_NEAR(n.x, 0.0f, 1e-6f);
  EXPECT_NEAR(n.y, 1.0f, 1e-6f);
}

// Both ends and the control point coincide, so there is no direction to normalise. The normal is
// zero and a step ends at 1 at once.
TEST(LinkCurvesTest, ACurveThatDoesNotMoveHasNoNormal) {
  TwoPoints map(7, 7, 7, 7);
  const TDLink link(1, 2, 7, 7);
  const math::Point2 n = linkNormal(map.points, &link, 0.4f);
  EXPECT_EQ(n.x, 0.0f);
  EXPECT_EQ(n.y, 0.0f);
  EXPECT_EQ(stepAlongLink(map.points, &link, 0.0f, 5.0f, 3.0f), 1.0f);
}

TEST(LinkCurvesTest, LinksToMissingPointsAreNeverEvaluated) {
  TwoPoints map(0, 0, 100, 0);
  // No point has the id 9. Length and normal come back as zero, a step as finished and the stamps
  // as an empty list.
  const TDLink link(1, 9, 50, 0);
  EXPECT_EQ(linkLength(map.points, &link), 0.0f);
  EXPECT_EQ(stepAlongLink(map.points, &link, 0.2f, 10.0f, 0.0f), 1.0f);
  EXPECT_EQ(linkNormal(map.points, &link, 0.2f).y, 0.0f);
  EXPECT_TRUE(linkStampPositions(map.points, &link).empty());
}

// Stamps fall at 0, 25, 50 and 75; the last 15 pixels are too short for another.
TEST(LinkCurvesTest, AStraightLinkOf90IsStampedEvery25PixelsButNotAtItsEnd) {
  TwoPoints map(0, 0, 90, 0);
  const TDLink link(1, 2, 45, 0);
  const std::vector<math::Point2> stamps = linkStampPositions(map.points, &link);
  ASSERT_EQ(stamps.size(), 4u);
  for (size_t i = 0; i < stamps.size(); ++i) EXPECT_NEAR(stamps[i].x, 25.0f * static_cast<float>(i), 0.1f);
}

TEST(TrackTest, PositionsAlongTheSamples) {
  const Track track = straightTrack(21, 5.0f);
  EXPECT_EQ(trackPosition(track, 0.0f).x, 0.0f);
  EXPECT_EQ(trackPosition(track, 1.0f).x, 100.0f);
  EXPECT_EQ(trackPosition(track, 0.5f).x, 50.0f);  // sample 10
  // 0.525 of 20 segments is 10.5, halfway between sample 10 at 50 and sample 11 at 55.
  EXPECT_NEAR(trackPosition(track, 0.525f).x, 52.5f, 1e-4f);
  // Progress outside 0..1 stays on the track.
  EXPECT_EQ(trackPosition(track, -0.5f).x, 0.0f);
  EXPECT_EQ(trackPosition(track, 1.5f).x, 100.0f);
  EXPECT_EQ(trackPosition(Track(), 0.5f).x, 0.0f);
  // 5 pixels is one of 20 segments.
  EXPECT_NEAR(advanceOnTrack(0.0f, 5.0f, track), 0.05f, 1e-6f);
}

TEST(TrackTest, AdvanceNeverDividesByNothing) {
  // A first segment of no length: the mean segment measures instead.
  Track track = straightTrack(3, 10.0f);
  track[1].x = 0.0f;  // 0, 0, 20: mean segment 10
  // 5 pixels are half of the mean segment, and half of one of two segments is 0.25 of the track.
  EXPECT_NEAR(advanceOnTrack(0.0f, 5.0f, track), 0.25f, 1e-6f);
  // A track of no length, or of fewer than two samples, is passed at once.
  EXPECT_EQ(advanceOnTrack(0.2f, 5.0f, straightTrack(4, 0.0f)), 1.0f);
  EXPECT_EQ(advanceOnTrack(0.2f, 5.0f, straightTrack(1, 1.0f)), 1.0f);
  EXPECT_EQ(advanceOnTrack(0.2f, 5.0f, Track()), 1.0f);
}

} // namespace
