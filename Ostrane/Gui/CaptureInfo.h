#pragma once
// Who holds the mouse capture, and the conversion of design points into
// the space of the layer that took the press.
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/Result.h"

#include <cstdint>

namespace layer {
class Layer;
}

namespace widget {

class Widget;

struct CaptureInfo {
  Widget* widget = nullptr;
  layer::Layer* layer = nullptr;
  math::Point3 point;
  bool relativeToParent = true;

  void Set(Widget* w, layer::Layer* l, const math::Point3& p, bool relative) {
    widget = w;
    layer = l;
    point = p;
    relativeToParent = relative;
  }
  void Reset() { *this = CaptureInfo(); }

  // The point goes to the captured widget's listener in the space of the
  // capture layer's parent (relativeToParent) or of the layer itself; 0
  // when the widget has no listener.
  OEResultEnum SendMouseDown(const math::Point3& point, int32_t button) const;
  OEResultEnum SendMouseUp(const math::Point3& point, int32_t button) const;
  OEResultEnum SendMouseDoubleClick(const math::Point3& point, int32_t button) const;
  OEResultEnum SendMouseMove(const math::Point3& point) const;
  OEResultEnum SendMouseDrag(const math::Point3& point) const;
  OEResultEnum SendMouseWheel(const math::Point3& point, uint16_t delta) const;

  math::Point3 Convert(const math::Point3& design) const;
};

} // namespace widget
