#pragma once
// The road of a level as the game walks it: each link a quadratic Bezier
// curve. The painter and the scenery placement share these samples, so the
// road drawn is the road walked and props keep off both.
#include "LevelTable.h"

#include <vector>

namespace datagen::levels {

struct Vec {
  float x = 0, y = 0;
};

Vec BezierPoint(Vec p0, Vec p1, Vec p2, float t);

// A point of the road's middle line and the road's half width there: wider
// where the curve bends harder, so units spread on a track keep on it.
struct RoadSample {
  float x, y, halfWidth;
};

constexpr float kRoadHalfWidth = 30.0f;

// Every link sampled densely; throws when a link names a missing point.
std::vector<RoadSample> SampleRoad(const LevelTable& level);

// The link's two points; throws when one is missing.
void LinkEnds(const LevelTable& level, const LinkRow& link, Vec& start, Vec& end);

} // namespace datagen::levels
