#pragma once
// The path cache a level may ship beside its file: for every link the tracks
// its units walk, one per sideways offset the level's waves use. The game
// reads it from the real file system only, so it stays loose beside the
// archive. Little-endian, no header:
//   int32 entry count; per entry: int32 link index, int32 pair count (0 here),
//   int32 track count; per track: int32 offset, int32 sample count, samples of
//   five 4-byte fields (reserved 0, then float nx, ny, x, y).
#include "LevelTable.h"

#include <cstdint>
#include <vector>

namespace datagen::levels {

// The sideways offset of a spawn entry's "y", as the game computes it.
int TrackOffset(float y);

struct TrackSample {
  float nx, ny, x, y;
};

// The offset curve of a link sampled into `count` equal steps of arc length,
// the way the game samples it when no cache is shipped.
std::vector<TrackSample> SampleOffsetTrack(float x0, float y0, float ax, float ay, float x1, float y1, int offset,
                                           int count);

// The cache bytes of a level: every link, every offset its waves use.
std::vector<uint8_t> PathCacheBytes(const LevelTable& level);

} // namespace datagen::levels
