#pragma once
// 4 x 4 matrix of floats in rows, element (r, c) at 4r + c. Points are row
// vectors multiplied from the left, so the translation lies in elements 12,
// 13 and 14 and a product A x B applies A first. There is no division by w.
#include "Ostrane/Core/Base/Math/Point.h"

namespace math {

class Matrix4 {
 public:
  // Zero, or the identity when asked.
  Matrix4() = default;
  explicit Matrix4(bool makeIdentity) {
    if (makeIdentity) SetIdentity();
  }

  void SetIdentity();
  // this = a x b; either may be this matrix.
  void Multiply(const Matrix4& a, const Matrix4& b);
  Matrix4 operator*(const Matrix4& o) const;
  Matrix4& operator*=(const Matrix4& o);

  void SetTranslation(const Point3& v);
  // A translation after everything composed so far.
  void Translate(const Point3& v);
  // Elements 0, 5 and 10 only.
  void SetScale(const Point3& v);
  // this = this x scale: the translation row is scaled too.
  void Scale(const Point3& v);
  // The upper 3 x 3 block becomes the Euler rotation of `angles` (radians
  // about x, y, z: roll about z, then pitch about x, then yaw about y).
  void SetRotation(const Point3& angles);
  // this = this x rotation: the translation row is rotated too.
  void Rotate(const Point3& angles);

  void TransformPoint(Point3& p) const;
  void TransformPoint(const Point3& in, Point3& out) const;

  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }

  float m[16] = {};
};

} // namespace math
