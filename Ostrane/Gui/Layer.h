#pragma once
// Node of the drawing and hit-test tree. A layer draws its own content and
// then its children in list order (back to front). It does not own its
// children: whoever creates a layer deletes it. A deleted layer leaves its
// parent's list and its children become roots, so no pointer to it stays.
#include "Ostrane/Core/Base/Delegate.h"
#include "Ostrane/Core/Base/SharedHandle.h"
#include "Ostrane/Gui/Drawable.h"
#include "Ostrane/Gui/HitTest.h"

#include <cstddef>
#include <vector>

namespace layer {

using DrawHook = base::Delegate2<render::Graphics*, Layer*, OEResultEnum>;
using DrawHookHandle = base::SharedHandle<DrawHook>;

class Layer : public Drawable {
 public:
  Layer() = default;
  ~Layer() override;

  OEResultEnum DrawContent(render::Graphics* graphics) override { return OE_OK; }
  // Hooks, world transform, opacity, content, children, in that order.
  virtual OEResultEnum Draw(render::Graphics* graphics);
  // No caller in the engine; kept for derived layers.
  virtual bool Query(int32_t) const { return true; }
  // The precise test after the box tests, in local space.
  virtual bool HitTest(const math::Point3& point) { return false; }
  // No caller in the engine; kept for derived layers.
  virtual bool Query2(int32_t, int32_t) const { return false; }
  // The children the hit test visits: indices [begin, end).
  virtual size_t HitChildrenEnd() const { return mChildren.size(); }
  virtual size_t HitChildrenBegin() const { return 0; }

  // Makes the child top-most, taking it from its old parent first.
  void AddChild(Layer* child);
  // index 0 is the bottom; an index past the end appends.
  void InsertChild(Layer* child, size_t index);
  // A layer that is not a child is ignored.
  void RemoveChild(Layer* child);
  Layer* GetParent() const { return mParent; }
  const std::vector<Layer*>& GetChildren() const { return mChildren; }

  // True when the outer box was recomputed.
  bool UpdateBounds();
  // Parent space to local space; tilted layers are never asked.
  math::Point3 ToLocal(const math::Point3& point) const;

  void SetHitTestListener(HitTestListener* listener) { mHitTestListener = listener; }
  HitTestListener* GetHitTestListener() const { return mHitTestListener; }
  DrawHookHandle& PreDrawHook() { return mPreDrawHook; }
  DrawHookHandle& PostDrawHook() { return mPostDrawHook; }

  void SetOpacityInherit(bool inherit) { mOpacityInherit = inherit; }
  bool GetOpacityInherit() const { return mOpacityInherit; }
  float GetBaseOpacity() const { return mBaseOpacity; }
  float GetEffectiveOpacity() const { return mEffectiveOpacity; }
  bool IsParentChanged() const { return mParentChanged; }

  // Mouse entries on the root of a tree, with the point in the space of the
  // root's parent. consumed is left untouched on failure.
  OEResultEnum HandleMouseDown(const math::Point3& point, const OnMouseDown& event, bool* consumed);
  OEResultEnum HandleMouseUp(const math::Point3& point, const OnMouseUp& event, bool* consumed);
  OEResultEnum HandleMouseMove(const math::Point3& point, const OnMouseMove& event, bool* consumed);
  OEResultEnum HandleMouseDrag(const math::Point3& point, const OnMouseDrag& event, bool* consumed);
  OEResultEnum HandleMouseWheel(const math::Point3& point, const OnMouseWheel& event, bool* consumed);

  // The recursive walk and the call of one listener, per event.
  OEResultEnum HitTestDown(const HitTestLevel& parent, HitTestState<OnMouseDown>& state);
  OEResultEnum HitTestUp(const HitTestLevel& parent, HitTestState<OnMouseUp>& state);
  OEResultEnum HitTestMove(const HitTestLevel& parent, HitTestState<OnMouseMove>& state);
  OEResultEnum HitTestDrag(const HitTestLevel& parent, HitTestState<OnMouseDrag>& state);
  OEResultEnum HitTestWheel(const HitTestLevel& parent, HitTestState<OnMouseWheel>& state);
  OEResultEnum DispatchDown(const HitTestLevel& level, bool bubbled, bool consumedBelow, HitTestState<OnMouseDown>& state);
  OEResultEnum DispatchUp(const HitTestLevel& level, bool bubbled, bool consumedBelow, HitTestState<OnMouseUp>& state);
  OEResultEnum DispatchMove(const HitTestLevel& level, bool bubbled, bool consumedBelow, HitTestState<OnMouseMove>& state);
  OEResultEnum DispatchDrag(const HitTestLevel& level, bool bubbled, bool consumedBelow, HitTestState<OnMouseDrag>& state);
  OEResultEnum DispatchWheel(const HitTestLevel& level, bool bubbled, bool consumedBelow, HitTestState<OnMouseWheel>& state);

 protected:
  // The world transform is recomputed only when this layer or an ancestor
  // changed; see Drawable::mTransformChanged.
  void UpdateWorldTransform();
  void UpdateOpacity();
  // Puts the context in this layer's state (world transform, shader mode,
  // colour with the effective opacity, tint, blend mode), runs the draw and
  // restores all of it but the blend mode (LayerContent.h).
  template <class DrawFn>
  OEResultEnum DrawWithLayerState(render::Graphics* graphics, int32_t blendMode, DrawFn&& draw);

 private:
  template <class Traits>
  OEResultEnum Walk(const HitTestLevel& parent, HitTestState<typename Traits::Event>& state);
  template <class Traits>
  OEResultEnum Dispatch(const HitTestLevel& level, bool bubbled, bool consumedBelow,
                        HitTestState<typename Traits::Event>& state);
  template <class Traits>
  OEResultEnum Handle(const math::Point3& point, const typename Traits::Event& event, bool* consumed);
  void ComputeOuterBounds();
  void Detach(Layer* child);

  Layer* mParent = nullptr;
  std::vector<Layer*> mChildren;
  HitTestListener* mHitTestListener = nullptr;
  DrawHookHandle mPreDrawHook;
  DrawHookHandle mPostDrawHook;
  bool mParentChanged = false;
  bool mOpacityInherit = true;
  float mBaseOpacity = 1.0f;
  float mEffectiveOpacity = 1.0f;
};

} // namespace layer
