/*
 * Keeps a tree of layers and derives what drawing and hit testing need: world transforms,
 * opacities and boxes. Draw works from parent to child, because a child's transform and opacity
 * build on values its parent has just updated, while UpdateBounds works from child to parent,
 * merging finished child boxes. The setters only mark what is out of date, and the next pass
 * recomputes it. Scale, rotation and position apply in that order, and ToLocal undoes them
 * backwards.
 */
#include "Ostrane/Gui/Layer.h"

#include "Ostrane/Core/Base/Math/Matrix4.h"

#include <algorithm>
#include <cfloat>

namespace layer {

void Drawable::SetPosition(const math::Point3& position) {
  if (!(position != mPosition)) return;
  mPosition = position;
  mTransformChanged = true;
  // Only the outer box depends on the placement; the own and combined boxes are in local space and
  // stay valid.
  mOuterBoundsValid = false;
}

void Drawable::SetRotation(const math::Point3& rotation) {
  if (!(rotation != mRotation)) return;
  mRotation = rotation;
  mTransformChanged = true;
  mOuterBoundsValid = false;
}

void Drawable::SetScale(const math::Point3& scale) {
  if (!(scale != mScale)) return;
  mScale = scale;
  mTransformChanged = true;
  mOuterBoundsValid = false;
}

Layer::~Layer() {
  if (mParent) mParent->Detach(this);
  for (Layer* child : mChildren) child->mParent = nullptr;
}

void Layer::Detach(Layer* child) {
  auto it = std::find(mChildren.begin(), mChildren.end(), child);
  if (it == mChildren.end()) return;
  mChildren.erase(it);
  child->mParent = nullptr;
}

void Layer::AddChild(Layer* child) { InsertChild(child, static_cast<size_t>(-1)); }

void Layer::InsertChild(Layer* child, size_t index) {
  if (!child || child == this) return;
  // Detaching first means the index counts in the list without the child: moving A in [A, B, C] to
  // index 2 gives [B, C, A].
  if (child->mParent) child->mParent->Detach(child);
  if (mTransformChanged) child->mParentChanged = true;
  child->mParent = this;
  if (index > mChildren.size()) index = mChildren.size();
  mChildren.insert(mChildren.begin() + static_cast<std::ptrdiff_t>(index), child);
}

void Layer::RemoveChild(Layer* child) {
  if (child && child->mParent == this) Detach(child);
}

void Layer::UpdateWorldTransform() {
  if (!mTransformChanged && !mParentChanged) return;
  mTransform.Reset();
  if (mScale.x != 1.0f || mScale.y != 1.0f || mScale.z != 1.0f) mTransform.Scale(mScale);
  if (!mRotation.IsNearZero()) mTransform.Rotate(mRotation);
  if (!mPosition.IsNearZero()) mTransform.Translate(mPosition);
  // A root combines with the identity, which changes nothing.
  if (mParent) mTransform.Combine(mParent->mTransform);
  // Set here, not cleared, so that InsertChild can tell a later child that it has a parent
  // transform to combine with.
  mTransformChanged = true;
  for (Layer* child : mChildren) child->mParentChanged = true;
  mParentChanged = false;
}

void Layer::UpdateOpacity() {
  if (mOpacityInherit) {
    mBaseOpacity = mOpacity;
    mEffectiveOpacity = mOpacity * (mParent ? mParent->mEffectiveOpacity : 1.0f);
  } else {
    // Leaves out the parent's effective opacity. Under a parent with base 0.5 and effective 0.25,
    // an own opacity of 0.8 gives 0.4 here but 0.2 when inheriting.
    mBaseOpacity = mParent ? mParent->mBaseOpacity : 1.0f;
    mEffectiveOpacity = mBaseOpacity * mOpacity;
  }
}

OEResultEnum Layer::Draw(render::Graphics* graphics) {
  if (!mVisible) return OE_OK;
  // Runs before the updates, so a move made by the hook shows in this same draw; a failure ends
  // the draw before content and children.
  if (mPreDrawHook) OE_RETURN_IF_FAILED(mPreDrawHook->Invoke(graphics, this));
  UpdateWorldTransform();
  UpdateOpacity();
  OE_RETURN_IF_FAILED(DrawContent(graphics));
  // Index loop: a child's draw may add layers above it, never remove any.
  for (size_t i = 0; i < mChildren.size(); ++i) OE_RETURN_IF_FAILED(mChildren[i]->Draw(graphics));
  if (mPostDrawHook) return mPostDrawHook->Invoke(graphics, this);
  return OE_OK;
}

bool Layer::UpdateBounds() {
  bool changed = false;
  if (mHasOwnBounds && !mOwnBoundsValid) {
    ComputeOwnBounds();
    mOwnBoundsValid = true;
    changed = true;
  }
  for (Layer* child : mChildren) {
    // No early exit: each child has to refresh its own boxes even when a change is already known.
    if (child->UpdateBounds()) changed = true;
  }
  if (changed) {
    // Rebuilt from nothing, because merging alone could never shrink the box.
    mCombinedBounds.Reset();
    for (const Layer* child : mChildren) mCombinedBounds.Merge(child->mOuterBounds);
    if (mHasOwnBounds) mCombinedBounds.Merge(mOwnBounds);
  } else if (mOuterBoundsValid) {
    return false;
  }
  ComputeOuterBounds();
  mOuterBoundsValid = true;
  return true;
}

namespace {

bool IsEmpty(const math::Box3& box) {
  return box.max.x == -FLT_MAX && box.max.y == -FLT_MAX && box.max.z == -FLT_MAX && box.min.x == FLT_MAX &&
         box.min.y == FLT_MAX && box.min.z == FLT_MAX;
}

// A negative scale mirrors the box; the bounds stay ordered so that the
// mirrored layer can still be hit.
void ScaleAxis(float& lo, float& hi, float scale) {
  lo *= scale;
  hi *= scale;
  if (lo > hi) std::swap(lo, hi);
}

} // namespace

void Layer::ComputeOuterBounds() {
  mOuterBounds = mCombinedBounds;
  // Scaling the empty pattern by -1 would turn it into a box from -FLT_MAX to FLT_MAX, which
  // nearly every point would hit.
  if (IsEmpty(mOuterBounds)) return;
  math::Box3& box = mOuterBounds;
  if (mScale.x != 1.0f) ScaleAxis(box.min.x, box.max.x, mScale.x);
  if (mScale.y != 1.0f) ScaleAxis(box.min.y, box.max.y, mScale.y);
  if (mScale.z != 1.0f) ScaleAxis(box.min.z, box.max.z, mScale.z);
  if (IsTilted()) {
    math::Matrix4 rotation(true);
    rotation.SetRotation(mRotation);
    const math::Box3 source = box;
    box.Reset();
    for (int i = 0; i < 8; ++i) {
      math::Point3 corner = source.GetCorner(i);
      rotation.TransformPoint(corner);
      box.Extend(corner);
    }
  } else if (!math::IsNearZero(mRotation.z)) {
    const float c = math::Cos(mRotation.z);
    const float s = math::Sin(mRotation.z);
    const math::Box3 source = box;
    // Four corners are enough, since z does not change and both z values occur. A quarter turn of
    // 0..10 by 0..4 gives x -4..0 and y 0..10.
    const math::Point3 corners[4] = {
        {source.min.x, source.min.y, source.min.z},
        {source.max.x, source.min.y, source.min.z},
        {source.max.x, source.max.y, source.max.z},
        {source.min.x, source.max.y, source.max.z},
    };
    box.Reset();
    for (const math::Point3& p : corners) box.Extend(math::Point3(p.x * c - p.y * s, p.x * s + p.y * c, p.z));
  }
  if (mPosition.x != 0.0f) {
    box.min.x += mPosition.x;
    box.max.x += mPosition.x;
  }
  if (mPosition.y != 0.0f) {
    box.min.y += mPosition.y;
    box.max.y += mPosition.y;
  }
  if (mPosition.z != 0.0f) {
    box.min.z += mPosition.z;
    box.max.z += mPosition.z;
  }
}

// With scale 2 and position 10, local x 3 lies at 16 in the parent, and (16 - 10) / 2 leads back
// to 3.
math::Point3 Layer::ToLocal(const math::Point3& point) const {
  math::Point3 p = point - mPosition;
  if (!math::IsNearZero(mRotation.z)) {
    const float c = math::Cos(mRotation.z);
    const float s = math::Sin(mRotation.z);
    p = math::Point3(p.x * c + p.y * s, p.y * c - p.x * s, p.z);
  }
  if (mScale.x != 1.0f) p.x /= mScale.x;
  if (mScale.y != 1.0f) p.y /= mScale.y;
  if (mScale.z != 1.0f) p.z /= mScale.z;
  return p;
}

} // namespace layer
