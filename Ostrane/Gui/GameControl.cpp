/*
 * Loads numbered pictures into an array lent by the derived control, then arranges them as
 * children around a common centre. AddStateImage fills the slots and grows the bounds,
 * AttachStates reads those bounds once the pictures are in, and ReleaseStates deletes the pictures
 * and lets go of the array.
 */
#include "Ostrane/Gui/GameControl.h"

#include "Ostrane/Gui/ImageLayer.h"

#include <cmath>
#include <limits>

namespace gui {
namespace {

// Truncated toward zero; out-of-range and NaN rectangles saturate instead
// of overflowing the conversion.
int32_t TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  // As a float this limit rounds up to 2147483648, so a value that passes the test fits the
  // conversion.
  if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

} // namespace

GameControl::~GameControl() = default;

void GameControl::ReleaseStates() {
  for (int32_t index = 0; index < mStateCount; ++index) {
    layer::ImageLayer* state = mStates[index];
    if (!state) continue;
    if (layer::Layer* parent = state->GetParent()) parent->RemoveChild(state);
    delete state;
    mStates[index] = nullptr;
  }
  SetStates(nullptr, 0);
}

OEResultEnum GameControl::AddStateImage(int32_t index, const std::wstring& name, layer::ImageLayer** out) {
  if (name.empty()) return OE_OK;
  if (!mStates || index < 0 || index >= mStateCount) return OE_FAIL;
  math::RectF rect;
  layer::ImageLayer* created = nullptr;
  OE_RETURN_IF_FAILED(CreateImageLayer(name, &rect, &created));
  // The old picture is given up only after the load has succeeded; a failed load leaves the slot
  // as it was.
  if (layer::ImageLayer* previous = mStates[index]) {
    if (layer::Layer* parent = previous->GetParent()) parent->RemoveChild(previous);
    delete previous;
  }
  mStates[index] = created;
  const math::RectI picture(TruncateToInt(rect.x), TruncateToInt(rect.y), TruncateToInt(rect.width),
                            TruncateToInt(rect.height));
  if (mBoundsValid) {
    mBounds.Union(picture);
  } else {
    mBounds = picture;
  }
  mBoundsValid = true;
  if (out) *out = created;
  return OE_OK;
}

OEResultEnum GameControl::AttachStates() {
  // Halves rounded down; 64-bit so a rectangle near the int range cannot
  // overflow.
  const int64_t centreX = int64_t{mBounds.x} + (int64_t{mBounds.width} >> 1);
  const int64_t centreY = int64_t{mBounds.y} + (int64_t{mBounds.height} >> 1);
  const math::Point3 centre(static_cast<float>(centreX), static_cast<float>(centreY), 0.0f);
  SetPosition(centre);
  for (int32_t index = 0; index < mStateCount; ++index) {
    layer::ImageLayer* state = mStates[index];
    if (!state) continue;
    // With bounds x 10 and width 25 the centre is 22, and a picture at 30 moves to 8. A second
    // call would subtract the centre again.
    state->SetPosition(state->GetPosition() - centre);
    // Not AddLayer: ReleaseStates deletes these pictures, so the builder must not own them too.
    AddChild(state);
  }
  return OE_OK;
}

} // namespace gui
