#pragma once
// Plain point records. Copying copies the floats.
#include "Ostrane/Core/Base/Math/MathFunctions.h"

namespace math {

struct Point2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Point2() = default;
  constexpr Point2(float x_, float y_) : x(x_), y(y_) {}
};

struct Point3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Point3() = default;
  constexpr Point3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  void Set(float x_, float y_, float z_) {
    x = x_;
    y = y_;
    z = z_;
  }

  Point3& operator+=(const Point3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Point3 operator+(const Point3& o) const { return Point3(x + o.x, y + o.y, z + o.z); }
  Point3 operator-(const Point3& o) const { return Point3(x - o.x, y - o.y, z - o.z); }

  // Every component within the zero tolerance of the other's. Each
  // difference is a float before its magnitude is taken.
  bool Equals(const Point3& o) const {
    return Near(x, o.x) && Near(y, o.y) && Near(z, o.z);
  }
  // Some component further than the tolerance. With a NaN component neither
  // this nor Equals holds.
  bool operator!=(const Point3& o) const { return Far(x, o.x) || Far(y, o.y) || Far(z, o.z); }

  bool IsNearZero() const { return math::IsNearZero(x) && math::IsNearZero(y) && math::IsNearZero(z); }

 private:
  static bool Near(float a, float b) {
    const float d = a - b;
    return Abs(d) <= kZeroTolerance;
  }
  static bool Far(float a, float b) {
    const float d = a - b;
    return Abs(d) > kZeroTolerance;
  }
};

// Four floats, the value of a shader constant.
struct Point4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Point4() = default;
  constexpr Point4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

} // namespace math
