/*
 * Moves a unit's progress along a track and turns that progress into a point. Both count in
 * segments, one fewer than the samples.
 */
#include "Level/Track.h"

#include "Level/MapGraph.h"

#include <cmath>

float advanceOnTrack(float progress, float pixels, const Track& track) {
  if (track.size() < 2) return 1.0f;
  const float segments = static_cast<float>(track.size() - 1);
  float seg = distance(track[0].x, track[0].y, track[1].x, track[1].y);
  // Written as a negated comparison so that NaN is caught along with zero.
  if (!(seg > 0.0f) || !std::isfinite(seg)) {
    float total = 0.0f;
    for (size_t i = 1; i < track.size(); ++i)
      total += distance(track[i - 1].x, track[i - 1].y, track[i].x, track[i].y);
    seg = total / segments;
    if (!(seg > 0.0f) || !std::isfinite(seg)) return 1.0f;
  }
  // With 5 samples 10 apart, 5 pixels add 5 / 10 / 4 = 0.125. The result may pass 1.
  return progress + (pixels / seg) / segments;
}

math::Point2 trackPosition(const Track& track, float progress) {
  if (track.empty()) return math::Point2(0.0f, 0.0f);
  // NaN fails the comparison too and becomes 0, which keeps the index below valid.
  if (!(progress > 0.0f)) progress = 0.0f;
  if (progress > 1.0f) progress = 1.0f;
  const size_t n = track.size() - 1;
  const float scaled = static_cast<float>(n) * progress;
  const size_t i = static_cast<size_t>(scaled);
  // With 5 samples, progress 0.6 gives 2.4: sample 2 and 0.4 of the way to sample 3. Progress 1
  // lands on the last sample, which has no next one.
  const TrackSample& a = track[i < n ? i : n];
  if (i + 1 < track.size()) {
    const TrackSample& b = track[i + 1];
    const float f = scaled - static_cast<float>(i);
    return math::Point2(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y));
  }
  return math::Point2(a.x, a.y);
}
