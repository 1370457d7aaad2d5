#pragma once
// 2D transform composed in call order: every operation acts after those
// before it. Simple sequences (translation, then one rotation or one scale,
// then translation) stay lazy and build the matrix only when it is read;
// anything else switches to an explicit matrix, kept until Reset.
//
// The matrix is nine floats in rows and maps (x, y) to
// (m0 x + m1 y + m2, m3 x + m4 y + m5).
#include "Ostrane/Core/Base/Math/Point.h"

namespace math {

class Transform2D {
 public:
  // Starts as the identity.
  Transform2D();

  // Back to the identity; the matrix itself is rebuilt at the next read.
  void Reset();
  void Translate(float dx, float dy);
  void Rotate(float radians);
  void RotateDegrees(float degrees);
  void Scale(float sx, float sy);

  // Rebuilds the matrix from the lazy parts when they changed.
  void Update() const;
  // The composed matrix (nine floats), updated first.
  const float* Matrix() const {
    Update();
    return mMatrix;
  }
  // Copies nine floats into the matrix and nothing else.
  void SetMatrix(const float matrix[9]);

  bool IsExplicit() const { return mExplicit; }
  bool HasRotation() const { return mHasRotation; }
  bool HasScale() const { return mHasScale; }
  // The lazy parts: translation 1, then the rotation or scale, then
  // translation 2. They no longer count once the transform is explicit.
  const Point2& Translation1() const { return mTranslation1; }
  const Point2& Translation2() const { return mTranslation2; }
  const Point2& GetScale() const { return mScale; }
  float GetRotation() const { return mRotation; }

 private:
  // matrix = op x matrix, so op acts after everything composed so far.
  void Premultiply(const float op[9]);
  void MakeExplicit();

  mutable float mMatrix[9] = {};
  mutable bool mDirty = true;
  bool mExplicit = false;
  bool mHasRotation = false;
  bool mHasScale = false;
  Point2 mTranslation1;
  Point2 mTranslation2;
  Point2 mScale{1.0f, 1.0f};
  float mRotation = 0.0f;
};

} // namespace math
