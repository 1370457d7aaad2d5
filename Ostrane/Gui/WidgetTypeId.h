#pragma once
// Class identity of widgets as a path in a tree of ids: each class's id is
// made once from its base class's id, numbered in the order of first use.
#include <cstdint>

namespace widget {

struct WidgetTypeId {
  uint32_t bits = 0;
  uint32_t depth = 0;
  uint8_t childCount = 0;

  // Counts the new child in this id; depths beyond 4 carry no bits.
  WidgetTypeId MakeChild();
  static WidgetTypeId& Root();
};

} // namespace widget
