#pragma once
// Placement, look and bounding boxes shared by everything the interface
// draws. Positions, rotations and scales place the object in its parent's
// space; bounds are kept lazily (see Layer::UpdateBounds).
#include "Ostrane/Core/Base/Math/Box3.h"
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/Math/Transform3D.h"
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Render/Color.h"

namespace render {
class Graphics;
}

namespace layer {

class Drawable {
 public:
  Drawable() = default;
  Drawable(const Drawable&) = delete;
  Drawable& operator=(const Drawable&) = delete;
  virtual ~Drawable() = default;

  virtual OEResultEnum DrawContent(render::Graphics* graphics) = 0;
  // Fills mOwnBounds in local space; kinds without content leave it empty.
  virtual void ComputeOwnBounds() {}

  // Setters store a value only when some component moved by more than the
  // zero tolerance; a stored change marks the transform and the outer box.
  void SetPosition(const math::Point3& position);
  void SetPosition(float x, float y, float z = 0.0f) { SetPosition(math::Point3(x, y, z)); }
  void SetRotation(const math::Point3& rotation);
  void SetRotationZ(float angle) { SetRotation(math::Point3(mRotation.x, mRotation.y, angle)); }
  void SetScale(const math::Point3& scale);
  void SetScale(float x, float y) { SetScale(math::Point3(x, y, mScale.z)); }

  const math::Point3& GetPosition() const { return mPosition; }
  const math::Point3& GetRotation() const { return mRotation; }
  const math::Point3& GetScale() const { return mScale; }

  void SetOpacity(float opacity) { mOpacity = opacity; }
  float GetOpacity() const { return mOpacity; }
  void SetVisible(bool visible) { mVisible = visible; }
  bool IsVisible() const { return mVisible; }
  void SetHitEnabled(bool enabled) { mHitEnabled = enabled; }
  bool IsHitEnabled() const { return mHitEnabled; }
  void SetTintEnabled(bool enabled) { mTintEnabled = enabled; }
  bool IsTintEnabled() const { return mTintEnabled; }
  void SetColor(const render::Color& color) { mColor = color; }
  const render::Color& GetColor() const { return mColor; }
  void SetTint(float tint) { mTint = tint; }
  float GetTint() const { return mTint; }
  void SetAdditive(bool additive) { mAdditive = additive; }
  bool IsAdditive() const { return mAdditive; }

  // Rotated about x or y beyond the tolerance: hit tests skip the children.
  bool IsTilted() const { return !math::IsNearZero(mRotation.x) || !math::IsNearZero(mRotation.y); }
  bool IsTransformChanged() const { return mTransformChanged; }
  const math::Transform3D& GetTransform() const { return mTransform; }

  bool HasOwnBounds() const { return mHasOwnBounds; }
  bool IsOwnBoundsValid() const { return mOwnBoundsValid; }
  // Whoever changes the content's size calls this; the next UpdateBounds
  // recomputes the own box.
  void InvalidateOwnBounds() { mOwnBoundsValid = false; }
  bool IsOuterBoundsValid() const { return mOuterBoundsValid; }
  const math::Box3& GetOwnBounds() const { return mOwnBounds; }
  const math::Box3& GetCombinedBounds() const { return mCombinedBounds; }
  const math::Box3& GetOuterBounds() const { return mOuterBounds; }

 protected:
  math::Point3 mPosition;
  math::Point3 mRotation;
  math::Point3 mScale{1.0f, 1.0f, 1.0f};
  float mOpacity = 1.0f;
  bool mVisible = true;
  bool mHitEnabled = true;
  // Never cleared once set: a moved layer recomputes its world transform at
  // every draw.
  bool mTransformChanged = false;
  bool mTintEnabled = false;
  render::Color mColor{1.0f, 1.0f, 1.0f, 1.0f};
  float mTint = 0.0f;
  bool mAdditive = false;
  math::Transform3D mTransform;
  bool mHasOwnBounds = false;
  bool mOwnBoundsValid = true;
  math::Box3 mOwnBounds;
  math::Box3 mCombinedBounds;
  bool mOuterBoundsValid = true;
  math::Box3 mOuterBounds;
};

} // namespace layer
