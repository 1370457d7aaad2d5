#pragma once
// Plain rectangle records: position of the top-left corner and size.
#include <algorithm>
#include <cstdint>

namespace math {

struct RectF {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr RectF() = default;
  constexpr RectF(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
};

struct RectI {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  constexpr RectI() = default;
  constexpr RectI(int32_t x_, int32_t y_, int32_t width_, int32_t height_)
      : x(x_), y(y_), width(width_), height(height_) {}

  // Grows this rectangle to the smallest one holding both. Edges are
  // computed in 64 bits so large rectangles do not wrap.
  void Union(const RectI& o) {
    const int64_t left = std::min<int64_t>(x, o.x);
    const int64_t top = std::min<int64_t>(y, o.y);
    const int64_t right = std::max<int64_t>(int64_t{x} + width, int64_t{o.x} + o.width);
    const int64_t bottom = std::max<int64_t>(int64_t{y} + height, int64_t{o.y} + o.height);
    x = static_cast<int32_t>(left);
    y = static_cast<int32_t>(top);
    width = static_cast<int32_t>(std::min<int64_t>(right - left, INT32_MAX));
    height = static_cast<int32_t>(std::min<int64_t>(bottom - top, INT32_MAX));
  }
};

} // namespace math
