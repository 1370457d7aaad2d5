#pragma once
// Quadratic Bezier links (start P0, control P1, end P2) and the tracks
// shifted sideways from them that units walk.
#include "Ostrane/Core/Base/Math/Point.h"

#include <cstdint>
#include <vector>

// One equally spaced sample of an offset track, as the path cache keeps it.
struct TrackSample {
  float nx = 0.0f, ny = 0.0f; // unit normal
  float x = 0.0f, y = 0.0f;   // point on the offset curve
  uint32_t reserved = 0;
};

math::Point2 bezierPoint(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2, float t);
// A unit normal near t; (0, 0) where the curve does not move. Near the end
// it is taken looking back, turned so it keeps its side.
math::Point2 bezierNormal(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2, float t);
math::Point2 offsetPoint(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2, float offset,
                         float t);
// Summed in steps of 0.0001 of t.
float offsetCurveLength(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2, float offset);
// The parameter reached after walking `distance` along the offset curve
// from t0, past t = 1 along the curve's extension when needed. A walk that
// cannot get that far (a curve that does not move) gives up past t0 + 100.
float paramAtDistance(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2, float t0,
                      float distance, float offset);
// Appends samples equally spaced by arc length, `count` steps from the
// start; a link of no length gives its start alone.
void sampleOffsetPath(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2, float offset,
                      int count, std::vector<TrackSample>& out);
