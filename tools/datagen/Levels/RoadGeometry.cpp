/*
 * Holds the curve arithmetic for a level's links. LinkEnds looks up the two points a link names,
 * and BezierPoint places a point on the curve between them, pulled towards the link's anchor.
 * SampleRoad uses both to turn the links into a row of middle points, each with a half width taken
 * from how sharply the curve bends there.
 */
#include "RoadGeometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace datagen::levels {

// Written from the start point, rounded the way the game rounds it, so a
// shipped track matches a computed one to the last bit.
Vec BezierPoint(Vec p0, Vec p1, Vec p2, float t) {
  const float b = 2.0f * t * (1.0f - t), c = t * t;
  return Vec{p0.x + b * (p1.x - p0.x) + c * (p2.x - p0.x), p0.y + b * (p1.y - p0.y) + c * (p2.y - p0.y)};
}

// If two points share an id, the first in the table wins. On a throw, start and end are left
// untouched.
void LinkEnds(const LevelTable& level, const LinkRow& link, Vec& start, Vec& end) {
  const PointRow* s = nullptr;
  const PointRow* e = nullptr;
  for (const PointRow& p : level.points) {
    if (!s && p.id == link.sid) s = &p;
    if (!e && p.id == link.eid) e = &p;
  }
  if (!s || !e) {
    throw std::runtime_error(level.file + ": link " + std::to_string(link.sid) + "-" + std::to_string(link.eid) +
                             " names a missing point");
  }
  start = Vec{s->x, s->y};
  end = Vec{e->x, e->y};
}

std::vector<RoadSample> SampleRoad(const LevelTable& level) {
  std::vector<RoadSample> samples;
  for (const LinkRow& link : level.links) {
    Vec s, e;
    LinkEnds(level, link, s, e);
    const Vec a{link.anchorX, link.anchorY};
    // A rough length that sets about one sample per 3 px: 300 + 150 gives 150 steps and so 151
    // samples.
    const float chord = std::hypot(e.x - s.x, e.y - s.y) + std::hypot(a.x - s.x, a.y - s.y);
    const int steps = std::max(16, static_cast<int>(chord / 3));
    // The second derivative of a quadratic curve is constant.
    const float ddx = 2 * (s.x - 2 * a.x + e.x), ddy = 2 * (s.y - 2 * a.y + e.y);
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / steps;
      const Vec p = BezierPoint(s, a, e, t);
      const float dx = 2 * (1 - t) * (a.x - s.x) + 2 * t * (e.x - a.x);
      const float dy = 2 * (1 - t) * (a.y - s.y) + 2 * t * (e.y - a.y);
      const float speed = std::hypot(dx, dy);
      // Curvature, that is 1 / radius. It is taken as 0 where the curve stands still, as at an end
      // the anchor coincides with, to avoid dividing by zero.
      const float bend = speed > 1e-3f ? std::fabs(dx * ddy - dy * ddx) / (speed * speed * speed) : 0.0f;
      // A bend of radius 200 adds 7 px; from radius 100 down the extra stays at 14, for a half
      // width of 44.
      samples.push_back(RoadSample{p.x, p.y, kRoadHalfWidth + std::min(14.0f, 1400.0f * bend)});
    }
  }
  return samples;
}

} // namespace datagen::levels
