/*
 * Composes 2D operations either as lazy parts or directly in a matrix. While lazy, the operations
 * change only the parts and set mDirty, and Update turns the parts into the matrix at the next
 * read. MakeExplicit folds the parts in once; from then on each operation is multiplied into the
 * matrix at once.
 */
#include "Ostrane/Core/Base/Math/Transform2D.h"

namespace math {

namespace {

// pi as a single-precision value, widened.
constexpr double kPi = 3.1415927410125732;

void SetTranslationMatrix(float m[9], float dx, float dy) {
  m[0] = 1.0f, m[1] = 0.0f, m[2] = dx;
  m[3] = 0.0f, m[4] = 1.0f, m[5] = dy;
  m[6] = 0.0f, m[7] = 0.0f, m[8] = 1.0f;
}

// A positive angle takes (1, 0) toward (0, -1), since x feeds the second row through -s.
void SetRotationMatrix(float m[9], float a) {
  const float c = Cos(a), s = Sin(a);
  m[0] = c, m[1] = s, m[2] = 0.0f;
  m[3] = -s, m[4] = c, m[5] = 0.0f;
  m[6] = 0.0f, m[7] = 0.0f, m[8] = 1.0f;
}

// out must be a different array from a and b, which are still being read while it is filled.
void Multiply3(const float a[9], const float b[9], float out[9]) {
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      out[3 * row + col] = a[3 * row] * b[col] + a[3 * row + 1] * b[3 + col] + a[3 * row + 2] * b[6 + col];
    }
  }
}

bool IsNearZero(const Point2& p) { return math::IsNearZero(p.x) && math::IsNearZero(p.y); }

} // namespace

Transform2D::Transform2D() { Reset(); }

void Transform2D::Reset() {
  mDirty = true;
  mExplicit = false;
  mHasRotation = false;
  mHasScale = false;
  mTranslation1 = Point2();
  mTranslation2 = Point2();
  mScale = Point2(1.0f, 1.0f);
  mRotation = 0.0f;
}

void Transform2D::Premultiply(const float op[9]) {
  float result[9];
  Multiply3(op, mMatrix, result);
  for (int i = 0; i < 9; ++i) mMatrix[i] = result[i];
}

void Transform2D::MakeExplicit() {
  // Update folds in the lazy parts and clears mDirty. Explicit operations must leave it clear, or
  // the next read would rebuild the matrix from the old parts.
  Update();
  mExplicit = true;
}

void Transform2D::Translate(float dx, float dy) {
  if (mExplicit) {
    float op[9];
    SetTranslationMatrix(op, dx, dy);
    Premultiply(op);
    return;
  }
  mDirty = true;
  // Translations made before any lazy rotation or scale gather in translation 1, later ones in
  // translation 2, which is not rotated or scaled.
  Point2& target = (mHasRotation || mHasScale) ? mTranslation2 : mTranslation1;
  target.x += dx;
  target.y += dy;
}

void Transform2D::Rotate(float radians) {
  if (!mExplicit && !mHasScale) {
    mRotation += radians;
    mDirty = true;
    mHasRotation = true;
    return;
  }
  MakeExplicit();
  float op[9];
  SetRotationMatrix(op, radians);
  Premultiply(op);
}

void Transform2D::RotateDegrees(float degrees) {
  Rotate(static_cast<float>(static_cast<double>(degrees) * kPi / 180.0));
}

void Transform2D::Scale(float sx, float sy) {
  // A lazy scale must act right after translation 1, which it cannot when
  // that translation is set; a negative factor stays lazy only as a mirror.
  const bool mirror = sx * mScale.x == -1.0f;
  // On a fresh transform, Scale(-1, 1) stays lazy as a mirror, while Scale(-2, 1) goes explicit.
  if (!mExplicit && !mHasRotation && IsNearZero(mTranslation1) && sy >= 0.0f && (sx >= 0.0f || mirror)) {
    mScale.x *= sx;
    mScale.y *= sy;
    mDirty = true;
    mHasScale = true;
    return;
  }
  MakeExplicit();
  const float op[9] = {sx, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 1.0f};
  Premultiply(op);
}

void Transform2D::Update() const {
  if (!mDirty) return;
  mDirty = false;
  SetTranslationMatrix(mMatrix, mTranslation1.x, mTranslation1.y);
  if (mHasScale) {
    // The translation column is not multiplied here; Scale stays lazy only while translation 1 is
    // near zero.
    mMatrix[0] = mScale.x;
    mMatrix[4] = mScale.y;
  } else if (mHasRotation) {
    float rotation[9], result[9];
    SetRotationMatrix(rotation, mRotation);
    // Translate(10, 0), a quarter turn and Translate(0, 5) give a translation column of about (0,
    // -10) here, and (0, -5) once translation 2 is added.
    Multiply3(rotation, mMatrix, result);
    for (int i = 0; i < 9; ++i) mMatrix[i] = result[i];
  }
  if (!IsNearZero(mTranslation2)) {
    mMatrix[2] += mTranslation2.x;
    mMatrix[5] += mTranslation2.y;
  }
}

void Transform2D::SetMatrix(const float matrix[9]) {
  for (int i = 0; i < 9; ++i) mMatrix[i] = matrix[i];
}

} // namespace math
