/*
 * Composes affine transforms and applies them to points. Products go through Multiply, while
 * Translate and Scale edit in place the elements that such a product would change. The Set methods
 * overwrite only their own elements and leave the rest, so on a matrix that is not the identity
 * they replace parts rather than compose.
 */
#include "Ostrane/Core/Base/Math/Matrix4.h"

namespace math {

namespace {

// The upper 3 x 3 block of the Euler rotation; computed in double and stored
// as floats.
void EulerBlock(const Point3& angles, float r[9]) {
  const double cx = std::cos(static_cast<double>(angles.x)), sx = std::sin(static_cast<double>(angles.x));
  const double cy = std::cos(static_cast<double>(angles.y)), sy = std::sin(static_cast<double>(angles.y));
  const double cz = std::cos(static_cast<double>(angles.z)), sz = std::sin(static_cast<double>(angles.z));
  // The block is roll x pitch x yaw for row vectors. With only angles.z at a quarter turn, row 0
  // comes to about (0, 1, 0): the x axis turns onto the y axis.
  r[0] = static_cast<float>(sz * sx * sy + cz * cy);
  r[1] = static_cast<float>(sz * cx);
  r[2] = static_cast<float>(sz * sx * cy - cz * sy);
  r[3] = static_cast<float>(sy * sx * cz - sz * cy);
  r[4] = static_cast<float>(cz * cx);
  r[5] = static_cast<float>(sz * sy + cy * sx * cz);
  r[6] = static_cast<float>(sy * cx);
  r[7] = static_cast<float>(-sx);
  r[8] = static_cast<float>(cy * cx);
}

} // namespace

void Matrix4::SetIdentity() {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void Matrix4::Multiply(const Matrix4& a, const Matrix4& b) {
  // Collected in a local array because a or b may be this matrix; writing m directly would change
  // inputs still to be read.
  float r[16];
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      r[4 * row + col] = a.m[4 * row] * b.m[col] + a.m[4 * row + 1] * b.m[4 + col] + a.m[4 * row + 2] * b.m[8 + col] +
                         a.m[4 * row + 3] * b.m[12 + col];
    }
  }
  for (int i = 0; i < 16; ++i) m[i] = r[i];
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 result;
  result.Multiply(*this, o);
  return result;
}

Matrix4& Matrix4::operator*=(const Matrix4& o) {
  Multiply(*this, o);
  return *this;
}

void Matrix4::SetTranslation(const Point3& v) {
  m[12] = v.x;
  m[13] = v.y;
  m[14] = v.z;
}

void Matrix4::Translate(const Point3& v) {
  // Equals a product with a translation matrix only while the last column is 0, 0, 0, 1.
  m[12] += v.x;
  m[13] += v.y;
  m[14] += v.z;
}

void Matrix4::SetScale(const Point3& v) {
  m[0] = v.x;
  m[5] = v.y;
  m[10] = v.z;
}

void Matrix4::Scale(const Point3& v) {
  for (int row = 0; row < 4; ++row) {
    m[4 * row] *= v.x;
    m[4 * row + 1] *= v.y;
    m[4 * row + 2] *= v.z;
  }
}

void Matrix4::SetRotation(const Point3& angles) {
  float r[9];
  EulerBlock(angles, r);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) m[4 * row + col] = r[3 * row + col];
  }
}

void Matrix4::Rotate(const Point3& angles) {
  // Must start as the identity: SetRotation leaves element 15 alone, and a 0 there would make
  // element 15 of the product 0.
  Matrix4 rotation(true);
  rotation.SetRotation(angles);
  Multiply(*this, rotation);
}

void Matrix4::TransformPoint(Point3& p) const {
  const Point3 in = p;
  TransformPoint(in, p);
}

void Matrix4::TransformPoint(const Point3& in, Point3& out) const {
  // All three results are computed before out is written, so in and out may be the same point.
  const float x = in.x * m[0] + in.y * m[4] + in.z * m[8] + m[12];
  const float y = in.x * m[1] + in.y * m[5] + in.z * m[9] + m[13];
  const float z = in.x * m[2] + in.y * m[6] + in.z * m[10] + m[14];
  out.Set(x, y, z);
}

} // namespace math
