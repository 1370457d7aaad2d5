#pragma once
// Axis-aligned box. Empty: the minimum is the largest float and the maximum
// the lowest, so extending an empty box by a point gives that point.
#include "Ostrane/Core/Base/Math/Point.h"

#include <cfloat>

namespace math {

struct Box3 {
  Point3 min{FLT_MAX, FLT_MAX, FLT_MAX};
  Point3 max{-FLT_MAX, -FLT_MAX, -FLT_MAX};

  void Reset() {
    min.Set(FLT_MAX, FLT_MAX, FLT_MAX);
    max.Set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  }

  // Each bound takes the other value unless that one is not beyond it, so
  // ties and NaN take the other operand's value.
  void Extend(const Point3& p) {
    min.x = p.x > min.x ? min.x : p.x;
    min.y = p.y > min.y ? min.y : p.y;
    min.z = p.z > min.z ? min.z : p.z;
    max.x = p.x < max.x ? max.x : p.x;
    max.y = p.y < max.y ? max.y : p.y;
    max.z = p.z < max.z ? max.z : p.z;
  }

  void Merge(const Box3& o) {
    min.x = o.min.x > min.x ? min.x : o.min.x;
    min.y = o.min.y > min.y ? min.y : o.min.y;
    min.z = o.min.z > min.z ? min.z : o.min.z;
    max.x = o.max.x < max.x ? max.x : o.max.x;
    max.y = o.max.y < max.y ? max.y : o.max.y;
    max.z = o.max.z < max.z ? max.z : o.max.z;
  }

  // Corners 0-3 go round the minimum-y face, 4-7 round the maximum-y face in
  // the same order; any other index gives the origin.
  Point3 GetCorner(int index) const {
    switch (index) {
      case 0: return Point3(min.x, min.y, min.z);
      case 1: return Point3(min.x, min.y, max.z);
      case 2: return Point3(max.x, min.y, max.z);
      case 3: return Point3(max.x, min.y, min.z);
      case 4: return Point3(min.x, max.y, min.z);
      case 5: return Point3(min.x, max.y, max.z);
      case 6: return Point3(max.x, max.y, max.z);
      case 7: return Point3(max.x, max.y, min.z);
      default: return Point3(0.0f, 0.0f, 0.0f);
    }
  }
};

} // namespace math
