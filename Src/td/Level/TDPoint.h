#pragma once
// One point of a level's road graph: an id, a place in design pixels and
// the named values that say what it is ("spawn" = 1, "goal" = 1).
#include "Level/NamedValues.h"

#include <cstdint>
#include <vector>

class TDPoint {
 public:
  TDPoint() = default;
  // Attributes "x", "y" (times pointScale) and "id"; the named values from
  // the element's children. Missing attributes read as 0.
  TDPoint(const tinyxml2::XMLElement* element, float pointScale);
  TDPoint(int32_t id, float x, float y) : id(id), x(x), y(y) {}

  bool isSpawn() const { return values.peekFloat("spawn") == 1.0f; }
  bool isGoal() const { return values.peekFloat("goal") == 1.0f; }

  int32_t id = 0;
  float x = 0.0f;
  float y = 0.0f;
  NamedValues values;
};

// Owned points in file order.
using TDPointList = std::vector<TDPoint*>;
