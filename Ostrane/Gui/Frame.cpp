/*
 * Keeps the hover and focus of one widget tree. SetHover tells the widgets left and entered, and
 * their ancestors, about the change, while key and character input goes to the focused widget's
 * listener. Both fields are plain pointers, so a widget that goes away has to be reported through
 * ForgetWidget.
 */
#include "Ostrane/Gui/Frame.h"

#include "Ostrane/Gui/FrameManager.h"
#include "Ostrane/Gui/RectHitLayer.h"
#include "Ostrane/Gui/WidgetListener.h"

namespace widget {

Frame::Frame() {
  mRectLayer = new layer::RectHitLayer;
  SetLayer(mRectLayer, true, false);
  mFrame = this;
  // With itself as the first focus, the frame's own listener gets the keys until another widget
  // takes over.
  mFocus = this;
}

Frame::~Frame() {
  if (mManager || mQueuedIn) {
    // A frame may still be waiting in a manager's queue without belonging to it; that manager has
    // to drop its pointer as well.
    FrameManager* manager = mManager ? mManager : mQueuedIn;
    manager->ForgetFrame(this);
  }
  for (Widget* child : mChildren) child->ReleaseFrame(this);
  mFrame = nullptr;
  mHover = nullptr;
  mFocus = nullptr;
}

const WidgetTypeId& Frame::TypeId() const {
  static const WidgetTypeId id = WidgetTypeId::Root().MakeChild();
  return id;
}

OEResultEnum Frame::SetActive(bool active) {
  if (mActive == active) return OE_OK;
  // Stored before the callback, so a nested call with the same value returns at once.
  mActive = active;
  return active ? OnActivate() : OnDeactivate();
}

namespace {

constexpr size_t kMaxChain = 256;

void CollectAncestors(Widget* widget, std::vector<Widget*>& chain) {
  // The widget itself is left out, and the limit ends the walk even if the parent links form a
  // loop.
  for (Widget* w = widget ? widget->GetParent() : nullptr; w && chain.size() < kMaxChain; w = w->GetParent()) {
    chain.push_back(w);
  }
}

} // namespace

OEResultEnum Frame::SetHover(Widget* widget) {
  if (widget == mHover) return OE_OK;
  std::vector<Widget*> oldChain;
  std::vector<Widget*> newChain;
  CollectAncestors(mHover, oldChain);
  CollectAncestors(widget, newChain);
  // Both chains run from parent to root, so shared ancestors sit at the back. Moving from a button
  // in a list to a label in a toolbar, both in one frame, gives list, frame and toolbar, frame;
  // the frame is dropped, the list hears false and the toolbar true.
  while (!oldChain.empty() && !newChain.empty() && oldChain.back() == newChain.back()) {
    oldChain.pop_back();
    newChain.pop_back();
  }
  if (Widget* old = mHover) {
    old->mHovered = false;
    if (old->mListener) OE_RETURN_IF_FAILED(old->mListener->OnHoverChanged(false));
    for (Widget* a : oldChain) {
      a->mChildHovered = false;
      if (a->mListener) OE_RETURN_IF_FAILED(a->mListener->OnChildHoverChanged(false));
    }
  }
  // Switched between the two halves: leave callbacks still find the old widget in mHover, enter
  // callbacks the new one.
  mHover = widget;
  if (mManager) OE_RETURN_IF_FAILED(mManager->SetHoverFrame(this));
  if (widget) {
    widget->mHovered = true;
    if (widget->mListener) OE_RETURN_IF_FAILED(widget->mListener->OnHoverChanged(true));
    for (Widget* a : newChain) {
      a->mChildHovered = true;
      if (a->mListener) OE_RETURN_IF_FAILED(a->mListener->OnChildHoverChanged(true));
    }
  }
  return OE_OK;
}

void Frame::SetRect(const math::RectF& rect) { mRectLayer->SetRect(rect); }

OEResultEnum Frame::OnKeyDown(int32_t key) {
  WidgetListener* listener = mFocus ? mFocus->GetListener() : nullptr;
  return listener ? listener->OnKeyDown(key) : OE_OK;
}

OEResultEnum Frame::OnKeyUp(int32_t key) {
  WidgetListener* listener = mFocus ? mFocus->GetListener() : nullptr;
  return listener ? listener->OnKeyUp(key) : OE_OK;
}

OEResultEnum Frame::OnChar(int32_t character) {
  WidgetListener* listener = mFocus ? mFocus->GetListener() : nullptr;
  return listener ? listener->OnChar(character) : OE_OK;
}

void Frame::ForgetWidget(Widget* widget) {
  // No hover callback is sent here, and the focus falls back to the frame instead of null, so keys
  // still have a receiver.
  if (mHover == widget) mHover = nullptr;
  if (mFocus == widget) mFocus = this;
  if (mManager) mManager->ForgetCaptureOf(widget);
}

} // namespace widget
