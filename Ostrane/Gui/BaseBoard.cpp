#include "Ostrane/Gui/BaseBoard.h"

#include "Ostrane/Gui/Layer.h"

namespace widget {

BaseBoard::BaseBoard() : WidgetHitTestListener(this) {
  SetListener(this, true);
  mRootLayer->SetHitTestListener(static_cast<WidgetHitTestListener*>(this));
}

BaseBoard::~BaseBoard() {
  // The listener sides go before the frame and widget parts do.
  SetListener(nullptr, false);
  if (mRootLayer) mRootLayer->SetHitTestListener(nullptr);
}

} // namespace widget
