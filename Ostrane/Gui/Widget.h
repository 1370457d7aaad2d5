#pragma once
// Interactive objects of the interface. A widget owns or borrows one root
// layer, keeps a list of child widgets (not owned) and reports to one
// listener. Mouse events reach widgets only through their layers.
#include "Ostrane/Core/Base/DeferredDelete.h"
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Gui/WidgetTypeId.h"

#include <cstdint>
#include <vector>

namespace render {
class Graphics;
}

namespace layer {
class Layer;
}

namespace widget {

class Widget;
class Frame;
class WidgetListener;

class WidgetContainer {
 public:
  WidgetContainer() = default;
  WidgetContainer(const WidgetContainer&) = delete;
  WidgetContainer& operator=(const WidgetContainer&) = delete;
  virtual ~WidgetContainer() = default;

  virtual OEResultEnum AddToList(Widget* widget);
  // 1 when the widget is not in the list.
  virtual OEResultEnum RemoveFromList(Widget* widget);
  // For each child in order: its own Clear when recursing, then its
  // deletion when asked; then the list is emptied.
  virtual OEResultEnum Clear(bool deleteChildren, bool recurse);

  const std::vector<Widget*>& GetChildren() const { return mChildren; }

 protected:
  std::vector<Widget*> mChildren;
};

// A widget must be taken out of its parent or its manager before it is
// deleted. A widget deleted all the same leaves its parent's list, its
// children lose their parent and frame, and its frame forgets it as hover,
// focus or capture holder.
class Widget : public WidgetContainer, public base::DeferredDeletable {
 public:
  Widget();
  ~Widget() override;

  virtual OEResultEnum AddChild(Widget* child, layer::Layer* parentLayer = nullptr);
  virtual const WidgetTypeId& TypeId() const;
  OEResultEnum RemoveFromList(Widget* widget) override { return RemoveChild(widget); }
  OEResultEnum Clear(bool deleteChildren, bool recurse) override;

  // 1 when the widget is not a child.
  OEResultEnum RemoveChild(Widget* child);
  void SetLayer(layer::Layer* layer, bool owns, bool installHooks);
  void SetListener(WidgetListener* listener, bool installHooks);
  // The widget's own listener is not told; descendants are.
  OEResultEnum SetDisabled(bool disabled);
  OEResultEnum SetCaptured(bool captured);
  OEResultEnum Update(float seconds);
  OEResultEnum Draw(render::Graphics* graphics);

  // Hit-test entries on the root layer, with the point in the space of the
  // root layer's parent (design pixels for a frame).
  OEResultEnum OnMouseDown(float x, float y, int32_t button, bool* consumed);
  OEResultEnum OnMouseUp(float x, float y, int32_t button, bool* consumed);
  OEResultEnum OnMouseMove(float x, float y, bool* consumed);
  OEResultEnum OnMouseDrag(float x, float y, bool* consumed);
  OEResultEnum OnMouseWheel(float x, float y, uint16_t delta, bool* consumed);

  Widget* GetParent() const { return mParent; }
  Frame* GetFrame() const { return mFrame; }
  WidgetListener* GetListener() const { return mListener; }
  layer::Layer* GetLayer() const { return mRootLayer; }
  bool OwnsLayer() const { return mOwnsLayer; }
  bool IsDisabled() const { return mDisabled || mInheritedDisabled; }
  bool IsOwnDisabled() const { return mDisabled; }
  bool IsInheritedDisabled() const { return mInheritedDisabled; }
  bool IsHovered() const { return mHovered; }
  bool IsChildHovered() const { return mChildHovered; }
  bool IsCaptured() const { return mCaptured; }
  int32_t CaptureOnPress() const { return mCaptureOnPress; }
  void SetCaptureOnPress(int32_t capture) { mCaptureOnPress = capture; }
  bool TracksCapturedMoves() const { return mTrackCapturedMoves; }
  void SetTrackCapturedMoves(bool track) { mTrackCapturedMoves = track; }

 protected:
  friend class Frame;

  // Hands the inherited disabled state to the children, recursively.
  OEResultEnum PassDisabledDown();
  // The frame's manager, or null when the widget is not in a managed frame.
  class FrameManager* Manager() const;

  Widget* mParent = nullptr;
  Frame* mFrame = nullptr;
  WidgetListener* mListener = nullptr;
  layer::Layer* mRootLayer = nullptr;
  bool mOwnsLayer = false;
  int32_t mCaptureOnPress = 0;
  bool mTrackCapturedMoves = true;
  bool mDisabled = false;
  bool mInheritedDisabled = false;
  bool mHovered = false;
  bool mChildHovered = false;
  bool mCaptured = false;

 private:
  friend class FrameManager;
  bool mHooksInstalled = false;
  OEResultEnum AttachFrame(Frame* frame, bool notifyManager);
  void ReleaseFrame(Frame* frame);
};

} // namespace widget
