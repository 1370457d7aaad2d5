/*
 * Delivers mouse events to the widget that holds the capture. Each Send method finds that widget's
 * listener, converts the design point with Convert and returns the listener's result; a record
 * without a widget, as after Reset, drops the event and reports OE_OK.
 */
#include "Ostrane/Gui/CaptureInfo.h"

#include "Ostrane/Gui/Layer.h"
#include "Ostrane/Gui/Widget.h"
#include "Ostrane/Gui/WidgetListener.h"

#include <vector>

namespace widget {

math::Point3 CaptureInfo::Convert(const math::Point3& design) const {
  math::Point3 p(design.x, design.y, 0.0f);
  if (!layer) return p;
  const layer::Layer* target = relativeToParent ? layer->GetParent() : layer;
  // A root layer has no parent, so with relativeToParent the point stays in design coordinates.
  if (!target) return p;
  std::vector<const layer::Layer*> chain;
  for (const layer::Layer* l = target; l; l = l->GetParent()) chain.push_back(l);
  // The chain was gathered upwards, but each ToLocal builds on the result of the layer above, so
  // it is walked backwards: for a panel in a window in a root, it holds panel, window, root and
  // the calls go root, window, panel.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->ToLocal(p);
  return p;
}

namespace {

WidgetListener* ListenerOf(const CaptureInfo& capture) {
  return capture.widget ? capture.widget->GetListener() : nullptr;
}

} // namespace

OEResultEnum CaptureInfo::SendMouseDown(const math::Point3& point, int32_t button) const {
  WidgetListener* listener = ListenerOf(*this);
  // The parameter hides the field of the same name: the event's position is converted, not the one
  // kept by Set.
  return listener ? listener->OnCapturedMouseDown(*this, Convert(point), button) : OE_OK;
}

OEResultEnum CaptureInfo::SendMouseUp(const math::Point3& point, int32_t button) const {
  WidgetListener* listener = ListenerOf(*this);
  return listener ? listener->OnCapturedMouseUp(*this, Convert(point), button) : OE_OK;
}

OEResultEnum CaptureInfo::SendMouseDoubleClick(const math::Point3& point, int32_t button) const {
  WidgetListener* listener = ListenerOf(*this);
  return listener ? listener->OnCapturedMouseDoubleClick(*this, Convert(point), button) : OE_OK;
}

OEResultEnum CaptureInfo::SendMouseMove(const math::Point3& point) const {
  WidgetListener* listener = ListenerOf(*this);
  return listener ? listener->OnCapturedMouseMove(*this, Convert(point)) : OE_OK;
}

OEResultEnum CaptureInfo::SendMouseDrag(const math::Point3& point) const {
  WidgetListener* listener = ListenerOf(*this);
  return listener ? listener->OnCapturedMouseDrag(*this, Convert(point)) : OE_OK;
}

OEResultEnum CaptureInfo::SendMouseWheel(const math::Point3& point, uint16_t delta) const {
  WidgetListener* listener = ListenerOf(*this);
  return listener ? listener->OnCapturedMouseWheel(*this, Convert(point), static_cast<int32_t>(delta)) : OE_OK;
}

} // namespace widget
