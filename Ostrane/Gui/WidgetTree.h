#pragma once
// Walks over a widget and everything below it, for the engine's own
// notifications.
#include "Ostrane/Gui/Widget.h"

#include <vector>

namespace widget {

// Parents before children; stops at the first failure. Each level walks a
// copy of its child list.
template <class F>
OEResultEnum ForTree(Widget* widget, F&& f) {
  OE_RETURN_IF_FAILED(f(widget));
  const std::vector<Widget*> children = widget->GetChildren();
  for (Widget* child : children) OE_RETURN_IF_FAILED(ForTree(child, f));
  return OE_OK;
}

} // namespace widget
