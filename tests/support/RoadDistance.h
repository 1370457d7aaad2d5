#pragma once
// How far a map point lies from the nearest point of a level's road: each
// link's curve sampled at 25 points. The scripted builders place their
// towers by it.
#include "Level/MapGraph.h"
#include "Level/TDLink.h"
#include "Level/TDMap.h"
#include "Level/TDPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace testsupport {

inline float RoadDistance(const TDMap& map, float px, float py) {
  float best = std::numeric_limits<float>::max();
  for (const TDLink* link : map.links) {
    const TDPoint* a = findPointById(map.points, link->sid);
    const TDPoint* b = findPointById(map.points, link->eid);
    if (!a || !b) continue;
    for (int i = 0; i <= 24; ++i) {
      const float t = static_cast<float>(i) / 24.0f, u = 1.0f - t;
      const float x = u * u * a->x + 2.0f * u * t * link->anchor_x + t * t * b->x;
      const float y = u * u * a->y + 2.0f * u * t * link->anchor_y + t * t * b->y;
      best = std::min(best, std::hypot(x - px, y - py));
    }
  }
  return best;
}

} // namespace testsupport
