#pragma once
// Everything that happens to a widget, reported to one listener. Every
// operation does nothing and returns 0 unless stated.
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Gui/CaptureInfo.h"

#include <cstdint>

namespace render {
class Graphics;
}

namespace layer {
class Layer;
// Marks the classes allowed to work on layers; it has no members.
class LayerAccess {};
} // namespace layer

namespace widget {

class WidgetListener : public layer::LayerAccess {
 public:
  virtual ~WidgetListener() = default;

  virtual OEResultEnum OnUpdate(float seconds) { return OE_OK; }
  virtual OEResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer* layer) { return OE_OK; }
  virtual OEResultEnum OnPostDraw(render::Graphics* graphics, layer::Layer* layer) { return OE_OK; }
  virtual OEResultEnum OnFrameAttached() { return OE_OK; }
  virtual OEResultEnum OnFrameDetached() { return OE_OK; }
  virtual OEResultEnum OnManagerAttached() { return OE_OK; }
  virtual OEResultEnum OnManagerDetached() { return OE_OK; }
  virtual OEResultEnum OnHoverChanged(bool hovered) { return OE_OK; }
  virtual OEResultEnum OnChildHoverChanged(bool hovered) { return OE_OK; }
  virtual OEResultEnum OnDisabledChanged(bool disabled) { return OE_OK; }
  // Never sent by the engine.
  virtual OEResultEnum OnDisabledChanged2(bool) { return OE_OK; }
  // Never called by the engine.
  virtual OEResultEnum OnNotify(int32_t) { return OE_OK; }
  virtual OEResultEnum OnKeyDown(int32_t key) { return OE_OK; }
  virtual OEResultEnum OnKeyUp(int32_t key) { return OE_OK; }
  virtual OEResultEnum OnChar(int32_t character) { return OE_OK; }
  virtual OEResultEnum OnCapturedMouseDown(const CaptureInfo& capture, const math::Point3& point, int32_t button) {
    return OE_OK;
  }
  // Releases the capture through the widget's frame manager, which re-sends
  // the last pointer move.
  virtual OEResultEnum OnCapturedMouseUp(const CaptureInfo& capture, const math::Point3& point, int32_t button);
  virtual OEResultEnum OnCapturedMouseDoubleClick(const CaptureInfo& capture, const math::Point3& point,
                                                  int32_t button) {
    return OE_OK;
  }
  // Keep hit-testing the captured widget's own layers (trackCapturedMoves).
  virtual OEResultEnum OnCapturedMouseMove(const CaptureInfo& capture, const math::Point3& point);
  virtual OEResultEnum OnCapturedMouseDrag(const CaptureInfo& capture, const math::Point3& point);
  virtual OEResultEnum OnCapturedMouseWheel(const CaptureInfo& capture, const math::Point3& point, int32_t delta) {
    return OE_OK;
  }
};

} // namespace widget
