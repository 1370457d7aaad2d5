/*
 * Keeps one frame entry per sign, all sharing one borrowed picture, and tests presses against
 * them. The size is copied from the picture when a hint is added; the side of the screen the
 * anchor lies on then decides where the sign extends.
 */
#include "Hud/WaveHints.h"

#include "Content/TDFrameEntry.h"
#include "Content/TDResources.h"

#include "Ostrane/Core/Render/Image.h"

#include <algorithm>
#include <cmath>

namespace {

render::Image* hintPicture() {
  const TDFrameEntry* frame = TDResources::Instance()->findFrame(L"td/ui", L"ui/wave_hint", "");
  return frame ? frame->picture : nullptr;
}

// Raises negatives to 0, drops the fraction, then caps at the limit: with limit 1024, -3 gives 0
// and 1030.7 gives 1024.
float anchorOnScreen(float v, float limit) { return std::min(std::trunc(std::max(v, 0.0f)), limit); }

} // namespace

WaveHints::WaveHints() : WaveHints(hintPicture()) {}

WaveHints::WaveHints(render::Image* hintPictureIn) : picture(hintPictureIn) {}

WaveHints::~WaveHints() = default;

void WaveHints::addHint(float x, float y) {
  auto hint = std::make_unique<TDFrameEntry>();
  hint->picture = picture;
  hint->name = L"ui/wave_hint";
  hint->x = anchorOnScreen(x, 1024.0f);
  hint->y = anchorOnScreen(y, 760.0f);
  hint->w = picture ? static_cast<float>(picture->Width()) : 0.0f;
  hint->h = picture ? static_cast<float>(picture->Height()) : 0.0f;
  hints.push_back(std::move(hint));
}

void WaveHints::clear() { hints.clear(); }

bool WaveHints::hitTest(float px, float py) const {
  for (const auto& hint : hints) {
    const float x = hint->x, y = hint->y, w = hint->w, h = hint->h;
    // With w = 40, an anchor at 500 covers 500 to 540, while one at 600 covers 560 to 600 without
    // the two edges.
    const bool across = x <= 512.0f ? (x <= px && px <= x + w) : (x - w < px && px < x);
    const bool centred = y - h / 2.0f <= py && py <= y + h / 2.0f;
    // Near the bottom the box above the anchor counts besides the centred one: y = 750 and h = 40
    // take presses from 710 to 770.
    const bool above = y > 700.0f && y - h <= py && py <= y;
    if (across && (centred || above)) return true;
  }
  return false;
}

void WaveHints::pictureCentre(const TDFrameEntry& hint, float& x, float& y) {
  x = hint.x <= 512.0f ? hint.x + hint.w / 2.0f : hint.x - hint.w / 2.0f;
  y = hint.y > 700.0f ? hint.y - hint.h / 2.0f : hint.y;
}
