#pragma once
// A track: one link's offset curve sampled into equally spaced points
// (see sampleOffsetPath). Units keep a progress in 0..1 along it.
#include "Ostrane/Core/Base/Math/Point.h"
#include "Util/Curves.h"

#include <vector>

using Track = std::vector<TrackSample>;

// progress + (pixels / first segment) / segments. A first segment of no
// length is replaced by the track's mean segment; a track of fewer than two
// samples, or of no length at all, is passed at once (1).
float advanceOnTrack(float progress, float pixels, const Track& track);
// The point at progress along the segments, progress limited to 0..1;
// (0, 0) on an empty track.
math::Point2 trackPosition(const Track& track, float progress);
