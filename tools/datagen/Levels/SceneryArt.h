#pragma once
// The pictures a level background is made of: the ground with its road, and
// the props standing on it. Each prop picture knows where its foot is, so the
// level can sort it by depth against towers and units.
#include "Art/Canvas.h"
#include "LevelTable.h"
#include "RoadGeometry.h"

#include <vector>

namespace datagen::levels {

struct PropPicture {
  art::Canvas canvas;
  int footX, footY; // the foot inside the canvas
  float radius;     // how much ground it takes around the foot
};

PropPicture DrawProp(Prop kind, unsigned variant);
// A tall trunk for a crown that reaches over the road.
PropPicture DrawCanopyTrunk();
// The crown itself, centred in its canvas; drawn over everything.
art::Canvas DrawCrown(unsigned variant);

// 1024 x 768: grass with patches, tufts, flowers and pebbles, then the road
// along every link.
art::Canvas DrawGround(const LevelTable& level, const std::vector<RoadSample>& road);

} // namespace datagen::levels
