/*
 * Evaluates quadratic links and the tracks running beside them at a fixed offset. Lengths on such
 * a track are found by walking it in small steps of t and adding up the chords. sampleOffsetPath
 * measures the whole track that way, divides it into equal parts and walks from sample to sample
 * with paramAtDistance.
 */
#include "Util/Curves.h"

#include <cmath>

namespace {

constexpr float kStep = 0.0001f;
// How far past its start a walk may look for its distance.
constexpr float kWalkLimit = 100.0f;

float distanceOf(const math::Point2& a, const math::Point2& b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// Taken from P0, so a link whose points coincide stands exactly still:
// rounding noise would otherwise give it normals in random directions.
math::Point2 bezierPoint(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2, float t) {
  // The usual weights, written as differences from P0. At t = 0.5 they are 0.5 and 0.25, so x
  // values 0, 10 and 20 give 0 + 5 + 5 = 10.
  const float b = 2.0f * t * (1.0f - t), c = t * t;
  return math::Point2(p0.x + b * (p1.x - p0.x) + c * (p2.x - p0.x), p0.y + b * (p1.y - p0.y) + c * (p2.y - p0.y));
}

math::Point2 bezierNormal(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2, float t) {
  // Past the end the normal stays the one at t = 1, while offsetPoint still moves on along the
  // curve.
  const float h = t > 1.0f ? 1.0f : t;
  float u = h + 0.01f;
  bool reversed = false;
  // At t = 0.995 the point ahead would lie at 1.005, so the one at 0.98 is used and the direction
  // points backwards. For a curve running along +x, dx is then negative, and the turned formula
  // gives (0, 1), as the forward one does.
  if (u >= 1.0f) {
    u = 0.98f;
    reversed = true;
  }
  const math::Point2 a = bezierPoint(p0, p1, p2, h);
  const math::Point2 b = bezierPoint(p0, p1, p2, u);
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Coinciding points have no direction, and dividing by their distance would give NaN.
  if (len == 0.0f) return math::Point2(0.0f, 0.0f);
  if (reversed) return math::Point2(dy / len, -dx / len);
  return math::Point2(-dy / len, dx / len);
}

math::Point2 offsetPoint(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2, float offset,
                         float t) {
  const math::Point2 point = bezierPoint(p0, p1, p2, t);
  const math::Point2 normal = bezierNormal(p0, p1, p2, t);
  return math::Point2(point.x + offset * normal.x, point.y + offset * normal.y);
}

float offsetCurveLength(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2, float offset) {
  math::Point2 previous = offsetPoint(p0, p1, p2, offset, 0.0f);
  float length = 0.0f;
  // The first round measures from the start to itself and adds nothing.
  for (float t = 0.0f; t <= 1.0f; t += kStep) {
    const math::Point2 point = offsetPoint(p0, p1, p2, offset, t);
    length += distanceOf(previous, point);
    previous = point;
  }
  return length;
}

float paramAtDistance(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2, float t0,
                      float distance, float offset) {
  // Written as a negation so that a NaN distance also returns t0 at once.
  if (!(distance > 0.0f)) return t0;
  math::Point2 previous = offsetPoint(p0, p1, p2, offset, t0);
  float walked = 0.0f;
  float t = t0;
  const float limit = t0 + kWalkLimit;
  while (t < limit) {
    const float next = t + kStep;
    // Far from 0 the step no longer changes t.
    if (next == t) break;
    t = next;
    const math::Point2 point = offsetPoint(p0, p1, p2, offset, t);
    walked += distanceOf(previous, point);
    // The walk stops at the first step that reaches the distance, so it may overshoot by up to one
    // chord.
    if (walked >= distance) return t;
    previous = point;
  }
  return t;
}

void sampleOffsetPath(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2, float offset,
                      int count, std::vector<TrackSample>& out) {
  if (count <= 0) return;
  // A length of 100 with count 4 gives steps of 25: samples near 0, 25, 50 and 75, and one near
  // 100 only if the walk gets there with t still at most 1.
  const float step = offsetCurveLength(p0, p1, p2, offset) / static_cast<float>(count);
  float t = 0.0f;
  for (;;) {
    const math::Point2 normal = bezierNormal(p0, p1, p2, t);
    const math::Point2 point = offsetPoint(p0, p1, p2, offset, t);
    TrackSample sample;
    sample.nx = normal.x;
    sample.ny = normal.y;
    sample.x = point.x;
    sample.y = point.y;
    out.push_back(sample);
    // Steps of no length would never leave the start.
    if (!(step > 0.0f) || !std::isfinite(step)) return;
    t = paramAtDistance(p0, p1, p2, t, step, offset);
    if (t > 1.0f) return;
  }
}
