#pragma once
// Curve arithmetic on a link: each operation finds the link's two points by
// id in the point list. A link that names a missing point is never
// evaluated (the level loader refuses such levels): it has no normal, no
// length and is passed at once.
#include "Level/TDLink.h"
#include "Level/TDPoint.h"
#include "Ostrane/Core/Base/Math/Point.h"

#include <vector>

struct LinkEnds {
  math::Point2 start, anchor, end;
};

// False when the link is null or one of its points is missing.
bool linkEnds(const TDPointList& points, const TDLink* link, LinkEnds& out);
// The point B(t) of the link's curve; its start when it cannot be evaluated.
math::Point2 linkPoint(const LinkEnds& ends, float t);

// Normal of the chord from B(t) to B(t + 0.01), t at most 1; (0, 0) where
// the curve does not move. Near the end the chord runs past the end point.
math::Point2 linkNormal(const TDPointList& points, const TDLink* link, float t);
// The first t at which the walked length along the offset curve reaches
// `pixels`, in steps of 0.001; 1 when the curve ends first; t0 for
// pixels <= 0.
float stepAlongLink(const TDPointList& points, const TDLink* link, float t0, float pixels, float offset);
// Ten straight chords of the curve; 0 without a link.
float linkLength(const TDPointList& points, const TDLink* link);
// Where the path layer stamps its picture: the start, then every 25 pixels
// of arc length before the end.
std::vector<math::Point2> linkStampPositions(const TDPointList& points, const TDLink* link);
