#pragma once
// One link of a level's road graph: a quadratic Bezier curve from the point
// with id `sid` to the point with id `eid` around the control point
// (anchor_x, anchor_y). For the graph it joins its points both ways.
#include <cstdint>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class TDLink {
 public:
  TDLink() = default;
  // Attributes "anchor_x", "anchor_y" (times pointScale), "sid" and "eid".
  TDLink(const tinyxml2::XMLElement* element, float pointScale);
  TDLink(int32_t sid, int32_t eid, float anchorX, float anchorY)
      : sid(sid), eid(eid), anchor_x(anchorX), anchor_y(anchorY) {}

  bool joins(int32_t a, int32_t b) const { return (a == sid || a == eid) && (b == sid || b == eid); }

  int32_t sid = 0;
  int32_t eid = 0;
  float anchor_x = 0.0f;
  float anchor_y = 0.0f;
};

// Owned links in file order.
using TDLinkList = std::vector<TDLink*>;
