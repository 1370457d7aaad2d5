/*
 * Default handling of a captured pointer: a release ends the capture, while moves and drags are
 * hit-tested against the capturing widget's layers alone.
 */
#include "Ostrane/Gui/WidgetListener.h"

#include "Ostrane/Gui/Frame.h"
#include "Ostrane/Gui/FrameManager.h"
#include "Ostrane/Gui/Layer.h"

namespace widget {

OEResultEnum WidgetListener::OnCapturedMouseUp(const CaptureInfo& capture, const math::Point3& point,
                                               int32_t button) {
  Frame* frame = capture.widget ? capture.widget->GetFrame() : nullptr;
  if (frame && frame->GetManager()) frame->GetManager()->ReleaseCapture(true);
  return OE_OK;
}

OEResultEnum WidgetListener::OnCapturedMouseMove(const CaptureInfo& capture, const math::Point3& point) {
  Widget* widget = capture.widget;
  if (!widget || !widget->TracksCapturedMoves() || !widget->GetLayer()) return OE_OK;
  bool consumed = false;
  // The hit test needs somewhere to report, but nothing here depends on whether the move was
  // consumed.
  return widget->GetLayer()->HandleMouseMove(point, layer::OnMouseMove(), &consumed);
}

OEResultEnum WidgetListener::OnCapturedMouseDrag(const CaptureInfo& capture, const math::Point3& point) {
  Widget* widget = capture.widget;
  if (!widget || !widget->TracksCapturedMoves() || !widget->GetLayer()) return OE_OK;
  Frame* frame = widget->GetFrame();
  // Refreshes the bounds from the frame's layer down first, since an earlier drag may have moved
  // layers.
  if (frame && frame->GetLayer()) frame->GetLayer()->UpdateBounds();
  bool consumed = false;
  OE_RETURN_IF_FAILED(widget->GetLayer()->HandleMouseDrag(point, layer::OnMouseDrag(), &consumed));
  // An unconsumed drag means no layer of the widget took it, so the hover must not stay behind.
  if (!consumed && frame) frame->SetHover(nullptr);
  return OE_OK;
}

} // namespace widget
