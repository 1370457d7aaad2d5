#include "WaveEntries.h"

#include <cmath>

namespace datagen::levels {

namespace {

// Lanes from the middle outwards: offsets 0, -7, 7, -13 and 13 pixels, well
// inside the road's 30 px half width.
constexpr float kLanes[] = {-65.0f, -40.0f, -90.0f, -20.0f, -110.0f};

} // namespace

std::vector<Entry> ExpandWave(const WaveRow& wave) {
  std::vector<Entry> entries;
  int lane = 0;
  for (const GroupRow& group : wave.groups) {
    for (int i = 0; i < group.count; ++i) {
      const float seconds = group.start + group.gap * static_cast<float>(i);
      entries.push_back(Entry{group.unit, group.upgrade, std::round(seconds * 45.0f), kLanes[lane % 5]});
      ++lane;
    }
  }
  return entries;
}

} // namespace datagen::levels
