#pragma once
// An invisible rectangle that is always hit: the root of every frame.
#include "Ostrane/Core/Base/Math/Rect.h"
#include "Ostrane/Gui/Layer.h"

namespace layer {

class RectHitLayer : public Layer {
 public:
  RectHitLayer() {
    mHasOwnBounds = true;
    mOwnBoundsValid = false;
  }

  void ComputeOwnBounds() override;
  bool HitTest(const math::Point3&) override { return true; }

  // The caller clears the own bounds when it changes the rectangle
  // (SetRect does).
  math::RectF& Rect() { return mRect; }
  const math::RectF& Rect() const { return mRect; }
  void SetRect(const math::RectF& rect) {
    mRect = rect;
    mOwnBoundsValid = false;
  }

 private:
  math::RectF mRect;
};

} // namespace layer
