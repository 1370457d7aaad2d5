/*
 * Packs a class's path from the root into one integer, one byte per level, with the first level
 * lowest.
 */
#include "Ostrane/Gui/WidgetTypeId.h"

namespace widget {

WidgetTypeId WidgetTypeId::MakeChild() {
  WidgetTypeId child;
  child.depth = depth + 1;
  const uint32_t n = static_cast<uint8_t>(childCount + 1);
  childCount = static_cast<uint8_t>(n);
  if (child.depth == 1) {
    child.bits = n;
  } else if (child.depth <= 4) {
    // Third child of bits 0x01: (3 << 8) | 0x01 = 0x0301.
    child.bits = (n << (8 * (child.depth - 1))) | bits;
  }
  return child;
}

WidgetTypeId& WidgetTypeId::Root() {
  static WidgetTypeId root;
  return root;
}

} // namespace widget
