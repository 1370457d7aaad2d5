/*
 * Turns hits on layers into frame activation, hover, capture and finally a call to the widget's
 * own handlers. Frame matters come before the disabled check, so a disabled widget still activates
 * its frame and takes the hover, but gets no capture and no handler call. The trap listener does
 * only the frame part for its owner. A widget outside a managed frame skips activation and
 * capture.
 */
#include "Ostrane/Gui/WidgetHitTestListener.h"

#include "Ostrane/Gui/Frame.h"
#include "Ostrane/Gui/FrameManager.h"

namespace widget {

namespace {

FrameManager* ManagerOf(Widget* widget) {
  Frame* frame = widget ? widget->GetFrame() : nullptr;
  return frame ? frame->GetManager() : nullptr;
}

// Without a managed frame there is nothing to activate.
OEResultEnum Activate(Widget* widget) {
  FrameManager* manager = ManagerOf(widget);
  return manager ? manager->SetActiveFrame(widget->GetFrame()) : OE_OK;
}

// The frame comes from one widget and the hover from another, so that a trap can clear the hover
// of its owner's frame by passing null.
OEResultEnum Hover(Widget* frameOf, Widget* hovered) {
  Frame* frame = frameOf ? frameOf->GetFrame() : nullptr;
  return frame ? frame->SetHover(hovered) : OE_OK;
}

} // namespace

OEResultEnum WidgetHitTestListener::ActivateFrame() { return Activate(widget); }

OEResultEnum WidgetHitTestListener::OnMouseDown(const math::Point3& point, int32_t button) {
  OE_RETURN_IF_FAILED(ActivateFrame());
  if (!widget || widget->IsDisabled()) return OE_OK;
  if (widget->CaptureOnPress()) {
    // The capture is set before the handler runs, so OnWidgetMouseDown can already rely on it or
    // release it. If SetCapture fails, the handler is not called.
    CaptureInfo capture;
    FillCaptureInfo(point, capture);
    if (FrameManager* manager = ManagerOf(widget)) OE_RETURN_IF_FAILED(manager->SetCapture(capture));
  }
  return OnWidgetMouseDown(point, button);
}

OEResultEnum WidgetHitTestListener::OnMouseUp(const math::Point3& point, int32_t button) {
  if (!widget || widget->IsDisabled()) return OE_OK;
  return OnWidgetMouseUp(point, button);
}

OEResultEnum WidgetHitTestListener::OnMouseDoubleClick(const math::Point3& point, int32_t button) {
  OE_RETURN_IF_FAILED(ActivateFrame());
  if (!widget || widget->IsDisabled()) return OE_OK;
  return OnWidgetMouseDoubleClick(point, button);
}

OEResultEnum WidgetHitTestListener::OnMouseMove(const math::Point3& point) {
  OE_RETURN_IF_FAILED(Hover(widget, widget));
  if (!widget || widget->IsDisabled()) return OE_OK;
  return OnWidgetMouseMove(point);
}

OEResultEnum WidgetHitTestListener::OnMouseDrag(const math::Point3& point) {
  OE_RETURN_IF_FAILED(Hover(widget, widget));
  if (!widget || widget->IsDisabled()) return OE_OK;
  return OnWidgetMouseDrag(point);
}

OEResultEnum WidgetHitTestListener::OnMouseWheel(const math::Point3& point, int32_t delta) {
  if (!widget || widget->IsDisabled()) return OE_OK;
  return OnWidgetMouseWheel(point, delta);
}

void WidgetHitTestListener::FillCaptureInfo(const math::Point3& point, CaptureInfo& capture) {
  // `current` describes the hit being delivered, so this belongs inside a mouse handler.
  capture.Set(widget, current.listenerLayer, point, true);
}

OEResultEnum TrapHitTestListener::OnMouseDown(const math::Point3& point, int32_t button) { return Activate(owner); }

OEResultEnum TrapHitTestListener::OnMouseDoubleClick(const math::Point3& point, int32_t button) {
  return Activate(owner);
}

// The pointer is over the trap and not over a widget, so the frame's hover is cleared.
OEResultEnum TrapHitTestListener::OnMouseMove(const math::Point3& point) { return Hover(owner, nullptr); }

OEResultEnum TrapHitTestListener::OnMouseDrag(const math::Point3& point) { return Hover(owner, nullptr); }

} // namespace widget
