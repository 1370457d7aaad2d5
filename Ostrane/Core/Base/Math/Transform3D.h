#pragma once
// 3D transform composed in call order, lazily where it can: translation 1,
// then one rotation or one scale, then translation 2. Anything else (a
// second rotation, a rotation after a scale, a scale after a rotation or
// after translation 2, a negative factor) switches to an explicit matrix,
// kept until Reset. Row-vector convention, as Matrix4.
#include "Ostrane/Core/Base/Math/Matrix4.h"

namespace math {

class Transform3D {
 public:
  // Starts as the identity.
  Transform3D();

  void Reset();
  void Translate(float x, float y, float z);
  void Translate(const Point3& v) { Translate(v.x, v.y, v.z); }
  // Euler angles in radians (see Matrix4::SetRotation).
  void Rotate(float x, float y, float z);
  void Rotate(const Point3& v) { Rotate(v.x, v.y, v.z); }
  void Scale(float x, float y, float z);
  void Scale(const Point3& v) { Scale(v.x, v.y, v.z); }
  // Applies `other` after this transform.
  void Combine(const Transform3D& other);

  void Update() const;
  const Matrix4& Matrix() const {
    Update();
    return mMatrix;
  }

  bool IsExplicit() const { return mExplicit; }
  bool HasRotation() const { return mHasRotation; }
  bool HasScale() const { return mHasScale; }
  const Point3& Translation1() const { return mTranslation1; }
  const Point3& Translation2() const { return mTranslation2; }
  const Point3& GetScale() const { return mScale; }
  const Point3& GetRotation() const { return mRotation; }

 private:
  void MakeExplicit();

  bool mExplicit = false;
  bool mHasRotation = false;
  bool mHasScale = false;
  Point3 mTranslation1;
  Point3 mTranslation2;
  Point3 mScale{1.0f, 1.0f, 1.0f};
  Point3 mRotation;
  mutable Matrix4 mMatrix{true};
  mutable bool mDirty = true;
};

} // namespace math
