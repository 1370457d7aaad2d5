/*
 * Keeps a 3D transform as lazy parts for as long as their fixed order can express the calls, then
 * as a matrix. Update builds the matrix from the parts when mDirty is set; MakeExplicit does this
 * one last time before operations start to act on the matrix itself. Combine replays another
 * transform's parts through the same public operations, so the result may stay lazy too.
 */
#include "Ostrane/Core/Base/Math/Transform3D.h"

namespace math {

Transform3D::Transform3D() { Reset(); }

void Transform3D::Reset() {
  mExplicit = false;
  mHasRotation = false;
  mHasScale = false;
  mTranslation1 = Point3();
  mTranslation2 = Point3();
  mScale = Point3(1.0f, 1.0f, 1.0f);
  mRotation = Point3();
  mDirty = true;
}

void Transform3D::MakeExplicit() {
  Update();
  mExplicit = true;
}

void Transform3D::Translate(float x, float y, float z) {
  if (mExplicit) {
    mMatrix.Translate(Point3(x, y, z));
    return;
  }
  mDirty = true;
  Point3& target = (mHasRotation || mHasScale) ? mTranslation2 : mTranslation1;
  target += Point3(x, y, z);
}

void Transform3D::Rotate(float x, float y, float z) {
  // Only the first rotation is lazy: adding two sets of Euler angles does not in general give the
  // combined rotation.
  if (!mExplicit && !mHasScale && !mHasRotation) {
    mRotation += Point3(x, y, z);
    mDirty = true;
    mHasRotation = true;
    return;
  }
  MakeExplicit();
  mMatrix.Rotate(Point3(x, y, z));
}

void Transform3D::Scale(float x, float y, float z) {
  // Repeated scales multiply together and act on translation 1 as well: Translate(10, 0, 0), then
  // scales of 2 and 3, give an x translation of 60.
  if (!mExplicit && !mHasRotation && mTranslation2.IsNearZero() && x >= 0.0f && y >= 0.0f && z >= 0.0f) {
    mScale.Set(mScale.x * x, mScale.y * y, mScale.z * z);
    mDirty = true;
    mHasScale = true;
    return;
  }
  MakeExplicit();
  mMatrix.Scale(Point3(x, y, z));
}

void Transform3D::Combine(const Transform3D& other) {
  if (&other == this) {
    // The replay below changes the parts it reads.
    const Transform3D copy = other;
    Combine(copy);
    return;
  }
  // The parts of an explicit transform no longer count, so only its matrix can be used.
  if (other.mExplicit) {
    const Matrix4& theirs = other.Matrix();
    MakeExplicit();
    mMatrix *= theirs;
    return;
  }
  if (!other.mTranslation1.IsNearZero()) Translate(other.mTranslation1);
  // A lazy transform has a scale or a rotation but not both, so the order of these two lines does
  // not matter.
  if (other.mHasScale) Scale(other.mScale);
  if (other.mHasRotation) Rotate(other.mRotation);
  if (!other.mTranslation2.IsNearZero()) Translate(other.mTranslation2);
}

void Transform3D::Update() const {
  if (!mDirty) return;
  mDirty = false;
  mMatrix.SetIdentity();
  mMatrix.SetTranslation(mTranslation1);
  if (mHasScale) {
    mMatrix.Scale(mScale);
  } else if (mHasRotation) {
    mMatrix.Rotate(mRotation);
  }
  if (!mTranslation2.IsNearZero()) mMatrix.Translate(mTranslation2);
}

} // namespace math
