#include "RoadGeometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace datagen::levels {

Vec BezierPoint(Vec p0, Vec p1, Vec p2, float t) {
  const float u = 1.0f - t;
  return Vec{u * u * p0.x + 2 * t * u * p1.x + t * t * p2.x, u * u * p0.y + 2 * t * u * p1.y + t * t * p2.y};
}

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
      const float bend = speed > 1e-3f ? std::fabs(dx * ddy - dy * ddx) / (speed * speed * speed) : 0.0f;
      samples.push_back(RoadSample{p.x, p.y, kRoadHalfWidth + std::min(14.0f, 1400.0f * bend)});
    }
  }
  return samples;
}

} // namespace datagen::levels
