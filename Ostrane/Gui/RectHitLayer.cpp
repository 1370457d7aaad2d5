/*
 * Derives the layer's own bounds from its rectangle, flat at z 0.
 */
#include "Ostrane/Gui/RectHitLayer.h"

namespace layer {

void RectHitLayer::ComputeOwnBounds() {
  mOwnBounds.min.Set(mRect.x, mRect.y, 0.0f);
  mOwnBounds.max.Set(mRect.x + mRect.width, mRect.y + mRect.height, 0.0f);
}

} // namespace layer
