#pragma once
// A layer built from numbered state pictures (normal, hover, active...).
// It sits at the centre of the pictures' common rectangle with the pictures
// hung below it, so the control scales and animates about its centre. The
// derived control provides the array of state layers.
#include "Ostrane/Core/Base/Math/Rect.h"
#include "Ostrane/Gui/GameControlHelper.h"
#include "Ostrane/Gui/Layer.h"

#include <cstdint>
#include <string>

namespace layer {
class ImageLayer;
}

namespace gui {

class GameControl : public layer::Layer, public GameControlHelper {
 public:
  GameControl() = default;
  // The state layers are not touched here: the array is the derived
  // control's and is gone by now (see ReleaseStates).
  ~GameControl() override;

  // Nothing for an empty name. Otherwise the picture becomes state `index`
  // (replacing and deleting an earlier one) and its rectangle joins the
  // bounds; it is not in the tree until AttachStates. 1 for an index
  // outside the state array; the framework's result on a failed load.
  OEResultEnum AddStateImage(int32_t index, const std::wstring& name, layer::ImageLayer** out = nullptr);
  // Moves the control to the centre of the bounds and hangs every state
  // picture below it, in index order, relative to that centre.
  OEResultEnum AttachStates();

  const math::RectI& GetBounds() const { return mBounds; }
  bool IsBoundsValid() const { return mBoundsValid; }
  layer::ImageLayer* GetState(int32_t index) const {
    return index >= 0 && index < mStateCount ? mStates[index] : nullptr;
  }
  int32_t GetStateCount() const { return mStateCount; }

 protected:
  // The derived control's array of `count` state layers, all null at
  // first. Its destructor calls ReleaseStates while the array still lives.
  void SetStates(layer::ImageLayer** states, int32_t count) {
    mStates = states;
    mStateCount = states ? count : 0;
  }
  // Takes every state layer out of its parent, deletes it and forgets the
  // array.
  void ReleaseStates();

 private:
  math::RectI mBounds;
  bool mBoundsValid = false;
  layer::ImageLayer** mStates = nullptr;
  int32_t mStateCount = 0;
};

} // namespace gui
