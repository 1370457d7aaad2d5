#pragma once
// The signs at the spawn points of the waves that just started, shown
// until their first unit is due; a press on one calls the waves early.
// Anchors are map points kept on the screen; a hint on the left half
// extends to the right of its anchor, one on the right half to the left.
#include <memory>
#include <vector>

namespace render {
class Image;
}

class TDFrameEntry;

class WaveHints {
 public:
  // The picture "ui/wave_hint" of the set "td/ui"; without it a hint is
  // 0 x 0 and shows nothing.
  WaveHints();
  explicit WaveHints(render::Image* picture);
  ~WaveHints();
  WaveHints(const WaveHints&) = delete;
  WaveHints& operator=(const WaveHints&) = delete;

  void addHint(float x, float y);
  void clear();
  bool hitTest(float x, float y) const;
  bool empty() const { return hints.empty(); }

  // Where the picture of a hint is centred.
  static void pictureCentre(const TDFrameEntry& hint, float& x, float& y);

  render::Image* picture = nullptr; // not owned
  std::vector<std::unique_ptr<TDFrameEntry>> hints;
  float endTime = 0.0f;
};
