#pragma once
// A frame that is its own listener and hit-test listener: a whole screen.
#include "Ostrane/Gui/Frame.h"
#include "Ostrane/Gui/WidgetHitTestListener.h"
#include "Ostrane/Gui/WidgetListener.h"

#include <string>

namespace widget {

class BaseBoard : public Frame, public WidgetListener, public WidgetHitTestListener {
 public:
  BaseBoard();
  ~BaseBoard() override;

  // Run once the board's rectangle is set.
  OEResultEnum Init() override { return OE_OK; }
  // Informational; no engine operation reads them.
  virtual std::string GetName() const { return std::string(); }
  virtual std::string Name() const { return GetName(); }
  virtual std::string GetGroup() const { return std::string(); }
  virtual int32_t GetOrder() const { return 0; }
  virtual bool IsOverlay() const { return false; }
  virtual int32_t GetFlags() const { return 0; }

  // Both bases offer mouse entries: the widget's by coordinates, the
  // listener's by point.
  using Widget::OnMouseDown;
  using Widget::OnMouseUp;
  using Widget::OnMouseMove;
  using Widget::OnMouseDrag;
  using Widget::OnMouseWheel;
  using WidgetHitTestListener::OnMouseDown;
  using WidgetHitTestListener::OnMouseUp;
  using WidgetHitTestListener::OnMouseMove;
  using WidgetHitTestListener::OnMouseDrag;
  using WidgetHitTestListener::OnMouseWheel;
};

} // namespace widget
