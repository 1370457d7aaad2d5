/*
 * Evaluates a link as a curve from its start point by way of an anchor to its end point, and
 * measures distances along it. linkEnds resolves the two point ids into coordinates; the functions
 * that take a link go through it and return a fixed fallback when it fails. stepAlong does the
 * walking for both stepAlongLink and linkStampPositions.
 */
#include "Level/LinkCurves.h"

#include "Level/MapGraph.h"
#include "Util/Curves.h"

#include <cmath>

bool linkEnds(const TDPointList& points, const TDLink* link, LinkEnds& out) {
  if (!link) return false;
  const TDPoint* s = findPointById(points, link->sid);
  const TDPoint* e = findPointById(points, link->eid);
  if (!s || !e) return false;
  out.start = math::Point2(s->x, s->y);
  out.anchor = math::Point2(link->anchor_x, link->anchor_y);
  out.end = math::Point2(e->x, e->y);
  return true;
}

math::Point2 linkPoint(const LinkEnds& ends, float t) { return bezierPoint(ends.start, ends.anchor, ends.end, t); }

namespace {

math::Point2 chordNormal(const LinkEnds& ends, float t) {
  // At t = 1 the chord runs from B(1) to B(1.01), so the end still has a direction.
  const float h = t > 1.0f ? 1.0f : t;
  const math::Point2 a = linkPoint(ends, h);
  const math::Point2 b = linkPoint(ends, h + 0.01f);
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (len == 0.0f) return math::Point2(0.0f, 0.0f);
  // The chord is turned a quarter and scaled to length 1: a move of (3, 4) gives (-0.8, 0.6).
  return math::Point2(-dy / len, dx / len);
}

math::Point2 offsetLinkPoint(const LinkEnds& ends, float t, float offset) {
  const math::Point2 point = linkPoint(ends, t);
  if (offset == 0.0f) return point;
  const math::Point2 normal = chordNormal(ends, t);
  return math::Point2(point.x + offset * normal.x, point.y + offset * normal.y);
}

float stepAlong(const LinkEnds& ends, float t0, float pixels, float offset) {
  if (!(pixels > 0.0f)) return t0;
  // A parameter that is not a number would never reach the end.
  if (!(t0 <= 1.0f)) return 1.0f;
  float t = t0;
  math::Point2 previous = offsetLinkPoint(ends, t, offset);
  float walked = 0.0f;
  for (;;) {
    const float next = t + 0.001f;
    // For a far negative t, such as -1000000, adding 0.001 is lost in float rounding; the second
    // test ends the loop there.
    if (next > 1.0f || next == t) return 1.0f;
    t = next;
    const math::Point2 point = offsetLinkPoint(ends, t, offset);
    walked += distance(previous.x, previous.y, point.x, point.y);
    if (walked >= pixels) return t;
    previous = point;
  }
}

} // namespace

math::Point2 linkNormal(const TDPointList& points, const TDLink* link, float t) {
  LinkEnds ends;
  if (!linkEnds(points, link, ends)) return math::Point2(0.0f, 0.0f);
  return chordNormal(ends, t);
}

float stepAlongLink(const TDPointList& points, const TDLink* link, float t0, float pixels, float offset) {
  if (!(pixels > 0.0f)) return t0;
  LinkEnds ends;
  if (!linkEnds(points, link, ends)) return 1.0f;
  return stepAlong(ends, t0, pixels, offset);
}

float linkLength(const TDPointList& points, const TDLink* link) {
  LinkEnds ends;
  if (!linkEnds(points, link, ends)) return 0.0f;
  float length = 0.0f;
  math::Point2 previous = ends.start;
  for (int i = 1; i <= 10; ++i) {
    const math::Point2 point = linkPoint(ends, static_cast<float>(i) / 10.0f);
    length += distance(previous.x, previous.y, point.x, point.y);
    previous = point;
  }
  return length;
}

std::vector<math::Point2> linkStampPositions(const TDPointList& points, const TDLink* link) {
  std::vector<math::Point2> out;
  LinkEnds ends;
  if (!linkEnds(points, link, ends)) return out;
  float t = 0.0f;
  // The start is stamped even on a link shorter than 25 pixels; a straight one of 60 gets stamps
  // near 0, 25 and 50, and none at the end, where the step returns 1.
  do {
    out.push_back(linkPoint(ends, t));
    t = stepAlong(ends, t, 25.0f, 0.0f);
  } while (t < 1.0f);
  return out;
}
