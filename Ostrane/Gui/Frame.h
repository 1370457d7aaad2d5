#pragma once
// Top-level widget managed by the frame manager. It owns a rectangle layer
// as its root, is active or not, and tracks the hovered widget of its tree
// and the widget that receives keys.
#include "Ostrane/Core/Base/Math/Rect.h"
#include "Ostrane/Gui/Widget.h"

namespace layer {
class RectHitLayer;
}

namespace widget {

class FrameManager;

class Frame : public Widget {
 public:
  Frame();
  // A frame deleted while managed leaves its manager first (list, queues,
  // active and hovered frame, capture).
  ~Frame() override;

  const WidgetTypeId& TypeId() const override;
  // The frame's build step: its creator calls it after construction and
  // before the frame is added (boards and dialogs fill their content here).
  virtual OEResultEnum Init() { return OE_OK; }
  virtual OEResultEnum OnActivate() { return OE_OK; }
  virtual OEResultEnum OnDeactivate() { return OE_OK; }

  OEResultEnum SetActive(bool active);
  // Moves hovered and childHovered from the old widget's branch to the new
  // one's and makes this the manager's hovered frame.
  OEResultEnum SetHover(Widget* widget);
  void SetRect(const math::RectF& rect);
  // Reach the focus widget's listener; 0 without focus or listener.
  OEResultEnum OnKeyDown(int32_t key);
  OEResultEnum OnKeyUp(int32_t key);
  OEResultEnum OnChar(int32_t character);

  FrameManager* GetManager() const { return mManager; }
  bool IsActive() const { return mActive; }
  Widget* GetHover() const { return mHover; }
  Widget* GetFocus() const { return mFocus; }
  void SetFocus(Widget* widget) { mFocus = widget; }
  layer::RectHitLayer* GetRectLayer() const { return mRectLayer; }

  // Drops every reference the frame and its manager keep to the widget.
  void ForgetWidget(Widget* widget);

 private:
  friend class FrameManager;

  FrameManager* mManager = nullptr;
  // The manager whose queues name this frame while it is not managed.
  FrameManager* mQueuedIn = nullptr;
  layer::RectHitLayer* mRectLayer = nullptr;
  bool mActive = false;
  Widget* mHover = nullptr;
  Widget* mFocus = nullptr;
};

} // namespace widget
