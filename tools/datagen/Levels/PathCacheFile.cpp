/*
 * Builds the bytes of a level's path cache. PathCacheBytes gathers the offsets of the units in its
 * waves, then has SampleOffsetTrack walk the curve of each link at each offset. Length first
 * measures the shifted curve, and ParamAt then moves along it by one equal share at a time. Their
 * tiny steps add up in float, so a different step size or order of sums can change the bytes.
 */
#include "PathCacheFile.h"

#include "RoadGeometry.h"
#include "WaveEntries.h"

#include <cmath>
#include <cstring>
#include <set>

namespace datagen::levels {

namespace {

// Single precision throughout, step for step as the game walks a curve, so a
// shipped track and a computed one agree.
struct Curve {
  Vec p0, p1, p2;

  // The normal is the direction to a point 0.01 further on, given a quarter turn. Where that point
  // would reach 1, the one at 0.98 is used and the sign flipped: from t = 0.995 the chord runs
  // backwards, and the flip keeps the normal on the same side.
  Vec Normal(float t) const {
    float h = t > 1.0f ? 1.0f : t;
    float u = h + 0.01f;
    bool reversed = false;
    if (u >= 1.0f) {
      u = 0.98f;
      reversed = true;
    }
    const Vec a = BezierPoint(p0, p1, p2, h), b = BezierPoint(p0, p1, p2, u);
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) return Vec{0, 0};
    return reversed ? Vec{dy / len, -dx / len} : Vec{-dy / len, dx / len};
  }

  Vec Offset(float offset, float t) const {
    const Vec b = BezierPoint(p0, p1, p2, t);
    const Vec n = Normal(t);
    return Vec{b.x + offset * n.x, b.y + offset * n.y};
  }

  float Length(float offset) const {
    float t = 0.0f, sum = 0.0f;
    Vec previous = Offset(offset, 0.0f);
    while (true) {
      const Vec p = Offset(offset, t);
      sum += std::sqrt((p.x - previous.x) * (p.x - previous.x) + (p.y - previous.y) * (p.y - previous.y));
      previous = p;
      t += 0.0001f;
      if (t > 1.0f) return sum;
    }
  }

  // Nothing stops t at 1: the curve formula runs on past the end, and the value above 1 that comes
  // back is what ends the loop in SampleOffsetTrack.
  float ParamAt(float t0, float distance, float offset) const {
    if (distance <= 0.0f) return t0;
    float t = t0, walked = 0.0f;
    Vec previous = Offset(offset, t0);
    while (true) {
      t += 0.0001f;
      const Vec p = Offset(offset, t);
      walked += std::sqrt((p.x - previous.x) * (p.x - previous.x) + (p.y - previous.y) * (p.y - previous.y));
      if (walked >= distance) return t;
      previous = p;
    }
  }
};

void PutInt(std::vector<uint8_t>& out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  PutInt(out, static_cast<int32_t>(bits));
}

} // namespace

// The cast cuts towards zero, so lanes either side of -65 mirror each other: -40 gives -7.69 and
// so -7, -90 gives 7.69 and so 7.
int TrackOffset(float y) { return static_cast<int>(((-y) - 65.0f) / 65.0f * 20.0f); }

std::vector<TrackSample> SampleOffsetTrack(float x0, float y0, float ax, float ay, float x1, float y1, int offset,
                                           int count) {
  const Curve curve{Vec{x0, y0}, Vec{ax, ay}, Vec{x1, y1}};
  const float off = static_cast<float>(offset);
  const float step = curve.Length(off) / static_cast<float>(count);
  std::vector<TrackSample> samples;
  float t = 0.0f;
  // ParamAt stops on the first increment that covers the step, so rounding decides whether a
  // sample lands at the very end; callers must use the size of the result, not count.
  do {
    const Vec n = curve.Normal(t);
    const Vec p = curve.Offset(off, t);
    samples.push_back(TrackSample{n.x, n.y, p.x, p.y});
    t = curve.ParamAt(t, step, off);
  } while (t <= 1.0f);
  return samples;
}

std::vector<uint8_t> PathCacheBytes(const LevelTable& level) {
  // The set drops repeats and sorts, so each link's tracks run from the lowest offset up.
  std::set<int> offsets;
  for (const WaveRow& wave : level.waves) {
    for (const Entry& entry : ExpandWave(wave)) offsets.insert(TrackOffset(entry.y));
  }
  std::vector<uint8_t> out;
  PutInt(out, static_cast<int32_t>(level.links.size()));
  for (size_t index = 0; index < level.links.size(); ++index) {
    const LinkRow& link = level.links[index];
    Vec s, e;
    LinkEnds(level, link, s, e);
    PutInt(out, static_cast<int32_t>(index));
    PutInt(out, 0);
    PutInt(out, static_cast<int32_t>(offsets.size()));
    for (int offset : offsets) {
      const std::vector<TrackSample> track =
          SampleOffsetTrack(s.x, s.y, link.anchorX, link.anchorY, e.x, e.y, offset, 20);
      PutInt(out, offset);
      PutInt(out, static_cast<int32_t>(track.size()));
      for (const TrackSample& sample : track) {
        PutInt(out, 0);
        PutFloat(out, sample.nx);
        PutFloat(out, sample.ny);
        PutFloat(out, sample.x);
        PutFloat(out, sample.y);
      }
    }
  }
  return out;
}

} // namespace datagen::levels
