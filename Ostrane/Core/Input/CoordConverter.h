#pragma once
// Window client pixels to design coordinates.
#include "Ostrane/Core/Input/InputListener.h"

namespace input {

class CoordConverter {
 public:
  virtual ~CoordConverter() = default;

  virtual Point2& ConvertPoint(Point2& out, const Point2& windowPoint) = 0;
  // Orientation 1 and 3 turn the point a quarter either way; any other
  // leaves it as it is.
  virtual Point2& RotatePoint(Point2& out, const Point2& point, int orientation) = 0;
};

} // namespace input
