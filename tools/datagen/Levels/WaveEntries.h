#pragma once
// A wave's groups spelled out as the spawn entries of the level file.
#include "LevelTable.h"

#include <vector>

namespace datagen::levels {

struct Entry {
  int unit, upgrade;
  float x; // time offset in 1/45 s
  float y; // picks the unit's lane across the road
};

std::vector<Entry> ExpandWave(const WaveRow& wave);

} // namespace datagen::levels
