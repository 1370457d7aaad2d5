#pragma once
// The hit-test side of a widget: activates the frame, takes the capture on
// press and forwards the event to the widget's own handlers.
#include "Ostrane/Gui/CaptureInfo.h"
#include "Ostrane/Gui/HitTest.h"

namespace widget {

class Widget;

class WidgetHitTestListener : public layer::HitTestListener {
 public:
  explicit WidgetHitTestListener(Widget* w = nullptr) : widget(w) {}

  OEResultEnum OnMouseDown(const math::Point3& point, int32_t button) override;
  OEResultEnum OnMouseUp(const math::Point3& point, int32_t button) override;
  OEResultEnum OnMouseDoubleClick(const math::Point3& point, int32_t button) override;
  OEResultEnum OnMouseMove(const math::Point3& point) override;
  OEResultEnum OnMouseDrag(const math::Point3& point) override;
  OEResultEnum OnMouseWheel(const math::Point3& point, int32_t delta) override;

  virtual OEResultEnum OnWidgetMouseDown(const math::Point3& point, int32_t button) { return OE_OK; }
  virtual OEResultEnum OnWidgetMouseUp(const math::Point3& point, int32_t button) { return OE_OK; }
  virtual OEResultEnum OnWidgetMouseDoubleClick(const math::Point3& point, int32_t button) { return OE_OK; }
  virtual OEResultEnum OnWidgetMouseMove(const math::Point3& point) { return OE_OK; }
  virtual OEResultEnum OnWidgetMouseDrag(const math::Point3& point) { return OE_OK; }
  virtual OEResultEnum OnWidgetMouseWheel(const math::Point3& point, int32_t delta) { return OE_OK; }
  // The widget, the listener layer of the current call, the point,
  // relative to the layer's parent.
  virtual void FillCaptureInfo(const math::Point3& point, CaptureInfo& capture);

  Widget* widget;

 private:
  OEResultEnum ActivateFrame();
};

// Swallows every event over its layers for the owner without acting on it.
class TrapHitTestListener : public layer::HitTestListener {
 public:
  explicit TrapHitTestListener(Widget* o = nullptr) : owner(o) {}

  OEResultEnum OnMouseDown(const math::Point3& point, int32_t button) override;
  OEResultEnum OnMouseDoubleClick(const math::Point3& point, int32_t button) override;
  OEResultEnum OnMouseMove(const math::Point3& point) override;
  OEResultEnum OnMouseDrag(const math::Point3& point) override;
  // Never called by the engine.
  virtual OEResultEnum OnTrap(int32_t, int32_t, int32_t) { return OE_OK; }

  Widget* owner;
};

} // namespace widget
