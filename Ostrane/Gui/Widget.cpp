/*
 * Keeps the widget tree, and with it the frame, disabled state and layer of each widget, in step.
 * AddChild links a child, gives its subtree the frame, hangs its root layer under a parent layer
 * and passes the disabled state down; RemoveChild undoes this with the layer last. Listeners are
 * called in the middle of these steps, so the order decides what they can see. Drawing and mouse
 * input go to the root layer alone, while updates walk the widget tree.
 */
#include "Ostrane/Gui/Widget.h"

#include "Ostrane/Gui/Frame.h"
#include "Ostrane/Gui/FrameManager.h"
#include "Ostrane/Gui/Layer.h"
#include "Ostrane/Gui/WidgetListener.h"
#include "Ostrane/Gui/WidgetTree.h"

#include <algorithm>

namespace widget {

OEResultEnum WidgetContainer::AddToList(Widget* widget) {
  mChildren.push_back(widget);
  return OE_OK;
}

OEResultEnum WidgetContainer::RemoveFromList(Widget* widget) {
  auto it = std::find(mChildren.begin(), mChildren.end(), widget);
  if (it == mChildren.end()) return OE_FAIL;
  mChildren.erase(it);
  return OE_OK;
}

OEResultEnum WidgetContainer::Clear(bool deleteChildren, bool recurse) {
  // A deleted child takes itself out of this list; walk a copy.
  const std::vector<Widget*> children = mChildren;
  for (Widget* child : children) {
    if (recurse) OE_RETURN_IF_FAILED(child->Clear(deleteChildren, recurse));
    if (deleteChildren) delete child;
  }
  mChildren.clear();
  return OE_OK;
}

Widget::Widget() = default;

Widget::~Widget() {
  if (mParent) {
    // The parent's list is edited directly, so no listener hears of the removal while this widget
    // is being destroyed.
    auto& siblings = mParent->mChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    mParent = nullptr;
  }
  // A frame is a widget too and can be its own mFrame. By the time this destructor runs its Frame
  // part is already gone, so ForgetWidget must not be called on it.
  if (mFrame && mFrame != static_cast<Widget*>(this)) mFrame->ForgetWidget(this);
  for (Widget* child : mChildren) {
    // Children are not owned and may live on; without this they would later reach into the list of
    // a deleted parent.
    child->mParent = nullptr;
    if (mFrame) child->ReleaseFrame(mFrame);
  }
  mChildren.clear();
  mFrame = nullptr;
  if (mRootLayer) {
    if (mOwnsLayer) {
      delete mRootLayer;
    } else if (mHooksInstalled) {
      // A borrowed layer outlives this widget: its hooks must not call a
      // listener that may go with it.
      SetListener(nullptr, false);
    }
  }
  mRootLayer = nullptr;
}

const WidgetTypeId& Widget::TypeId() const { return WidgetTypeId::Root(); }

FrameManager* Widget::Manager() const { return mFrame ? mFrame->GetManager() : nullptr; }

OEResultEnum Widget::Clear(bool deleteChildren, bool recurse) {
  // Deleting a child erases it from mChildren, so the loop needs its own copy.
  const std::vector<Widget*> children = mChildren;
  for (Widget* child : children) {
    if (recurse) OE_RETURN_IF_FAILED(child->Clear(deleteChildren, recurse));
    if (deleteChildren) {
      delete child;
    } else if (child->mParent == this) {
      child->mParent = nullptr;
    }
  }
  mChildren.clear();
  return OE_OK;
}

// Works in two passes, so every widget reached has its frame before the first listener hears
// OnManagerAttached. A failure in the first pass skips the second.
OEResultEnum Widget::AttachFrame(Frame* frame, bool notifyManager) {
  OE_RETURN_IF_FAILED(ForTree(this, [frame](Widget* w) {
    w->mFrame = frame;
    return w->mListener ? w->mListener->OnFrameAttached() : OE_OK;
  }));
  if (!notifyManager) return OE_OK;
  return ForTree(this, [](Widget* w) { return w->mListener ? w->mListener->OnManagerAttached() : OE_OK; });
}

// The silent way out of a frame, used by the destructor: no listener is told. The walk goes on
// below widgets that belong to a different frame.
void Widget::ReleaseFrame(Frame* frame) {
  if (mFrame == frame) {
    frame->ForgetWidget(this);
    mFrame = nullptr;
  }
  for (Widget* child : mChildren) child->ReleaseFrame(frame);
}

OEResultEnum Widget::AddChild(Widget* child, layer::Layer* parentLayer) {
  if (!child || child == this) return OE_FAIL;
  AddToList(child);
  // The parent is set before AttachFrame runs, so a listener told of the frame can already use
  // GetParent.
  child->mParent = this;
  if (mFrame) OE_RETURN_IF_FAILED(child->AttachFrame(mFrame, mFrame->GetManager() != nullptr));
  layer::Layer* under = parentLayer ? parentLayer : mRootLayer;
  if (under && child->mRootLayer) under->AddChild(child->mRootLayer);
  // Only a disabled parent changes the child here; an enabled one leaves its flag alone. If the
  // flag is already set, neither the child nor its descendants are told again.
  if (IsDisabled() && !child->mInheritedDisabled) {
    child->mInheritedDisabled = true;
    if (child->mListener) OE_RETURN_IF_FAILED(child->mListener->OnDisabledChanged(true));
    return child->PassDisabledDown();
  }
  return OE_OK;
}

namespace {

// Frame detachment below a removed widget: false stops the descent.
bool DetachFromFrame(Widget* widget, Frame* frame) {
  WidgetListener* listener = widget->GetListener();
  if (listener && listener->OnFrameDetached() != OE_OK) return false;
  frame->ForgetWidget(widget);
  return true;
}

} // namespace

OEResultEnum Widget::RemoveChild(Widget* child) {
  if (!child || std::find(mChildren.begin(), mChildren.end(), child) == mChildren.end()) return OE_FAIL;
  if (IsDisabled() && child->mInheritedDisabled) {
    // The flag must be cleared first, because PassDisabledDown reads the child's IsDisabled. A
    // child that is also disabled by its own flag still counts as disabled, so its descendants
    // stay as they are.
    child->mInheritedDisabled = false;
    if (child->mListener) OE_RETURN_IF_FAILED(child->mListener->OnDisabledChanged(false));
    OE_RETURN_IF_FAILED(child->PassDisabledDown());
  }
  if (Frame* frame = mFrame) {
    // Detachment results never stop the removal.
    if (frame->GetManager()) {
      // Runs while the subtree still has its frame, so listeners can still reach the manager in
      // OnManagerDetached.
      ForTree(child, [](Widget* w) { return w->mListener ? w->mListener->OnManagerDetached() : OE_OK; });
    }
    if (DetachFromFrame(child, frame)) {
      child->mFrame = nullptr;
      // Pre-order; a descendant that refuses keeps its frame and ends it.
      bool stop = false;
      // Children go on the stack in reverse so that the first is popped first. With children A and
      // B, and A1 below A, the order is A, A1, B.
      std::vector<Widget*> pending(child->mChildren.rbegin(), child->mChildren.rend());
      while (!pending.empty() && !stop) {
        Widget* w = pending.back();
        pending.pop_back();
        if (!DetachFromFrame(w, frame)) {
          stop = true;
          break;
        }
        w->mFrame = nullptr;
        pending.insert(pending.end(), w->mChildren.rbegin(), w->mChildren.rend());
      }
    }
  }
  // The call is qualified because Widget's own RemoveFromList leads back to RemoveChild and would
  // recurse without end.
  WidgetContainer::RemoveFromList(child);
  child->mParent = nullptr;
  // Asks the layer for its parent, since AddChild may have hung it under a layer other than this
  // widget's root.
  if (child->mRootLayer && child->mRootLayer->GetParent()) child->mRootLayer->GetParent()->RemoveChild(child->mRootLayer);
  return OE_OK;
}

OEResultEnum Widget::PassDisabledDown() {
  const bool value = IsDisabled();
  // Walks by index because a listener may change mChildren, which would invalidate iterators.
  for (size_t i = 0; i < mChildren.size(); ++i) {
    Widget* child = mChildren[i];
    // A child that already has the value ends the descent, since its subtree was told when its
    // flag was set.
    if (child->mInheritedDisabled == value) continue;
    child->mInheritedDisabled = value;
    if (child->mListener) OE_RETURN_IF_FAILED(child->mListener->OnDisabledChanged(value));
    OE_RETURN_IF_FAILED(child->PassDisabledDown());
  }
  return OE_OK;
}

OEResultEnum Widget::SetDisabled(bool disabled) {
  // With mInheritedDisabled set, clearing mDisabled leaves IsDisabled true, so the descendants see
  // no change.
  mDisabled = disabled;
  return PassDisabledDown();
}

OEResultEnum Widget::SetCaptured(bool captured) {
  mCaptured = captured;
  return OE_OK;
}

void Widget::SetLayer(layer::Layer* layer, bool owns, bool installHooks) {
  // Giving the same layer again keeps it and only renews ownership and hooks; deleting it here
  // would leave mRootLayer dangling.
  if (mRootLayer && mRootLayer != layer) {
    if (mOwnsLayer) {
      delete mRootLayer;
    } else if (mHooksInstalled) {
      mRootLayer->PreDrawHook().Release();
      mRootLayer->PostDrawHook().Release();
    }
  }
  mHooksInstalled = false;
  mRootLayer = layer;
  mOwnsLayer = owns;
  // Hooks sit on the layer, so a new layer needs them installed afresh for the current listener.
  SetListener(mListener, installHooks);
}

void Widget::SetListener(WidgetListener* listener, bool installHooks) {
  mListener = listener;
  // Without a layer the listener is only stored; hooks wait for a later SetLayer that asks for
  // them.
  if (!mRootLayer) return;
  if (installHooks && listener) {
    using Hook = base::MemberDelegate2<WidgetListener, render::Graphics*, layer::Layer*, OEResultEnum>;
    // The hooks call this listener directly, so it must stay alive until they are released or
    // replaced.
    mRootLayer->PreDrawHook().Reset(new Hook(listener, &WidgetListener::OnPreDraw));
    mRootLayer->PostDrawHook().Reset(new Hook(listener, &WidgetListener::OnPostDraw));
    mHooksInstalled = true;
  } else {
    mRootLayer->PreDrawHook().Release();
    mRootLayer->PostDrawHook().Release();
    mHooksInstalled = false;
  }
}

OEResultEnum Widget::Update(float seconds) {
  if (mListener) OE_RETURN_IF_FAILED(mListener->OnUpdate(seconds));
  // The size is read again on each pass, so a child appended by a listener during the walk is
  // updated in the same call.
  for (size_t i = 0; i < mChildren.size(); ++i) OE_RETURN_IF_FAILED(mChildren[i]->Update(seconds));
  return OE_OK;
}

// Children are not visited here: they appear because AddChild put their layers under a layer of
// this tree.
OEResultEnum Widget::Draw(render::Graphics* graphics) { return mRootLayer ? mRootLayer->Draw(graphics) : OE_OK; }

OEResultEnum Widget::OnMouseDown(float x, float y, int32_t button, bool* consumed) {
  // Without a layer, `consumed` is left untouched, so the caller must set it beforehand.
  if (!mRootLayer) return OE_OK;
  layer::OnMouseDown event;
  event.button = button;
  return mRootLayer->HandleMouseDown(math::Point3(x, y, 0.0f), event, consumed);
}

OEResultEnum Widget::OnMouseUp(float x, float y, int32_t button, bool* consumed) {
  if (!mRootLayer) return OE_OK;
  layer::OnMouseUp event;
  event.button = button;
  return mRootLayer->HandleMouseUp(math::Point3(x, y, 0.0f), event, consumed);
}

OEResultEnum Widget::OnMouseMove(float x, float y, bool* consumed) {
  if (!mRootLayer) return OE_OK;
  return mRootLayer->HandleMouseMove(math::Point3(x, y, 0.0f), layer::OnMouseMove(), consumed);
}

OEResultEnum Widget::OnMouseDrag(float x, float y, bool* consumed) {
  if (!mRootLayer) return OE_OK;
  return mRootLayer->HandleMouseDrag(math::Point3(x, y, 0.0f), layer::OnMouseDrag(), consumed);
}

OEResultEnum Widget::OnMouseWheel(float x, float y, uint16_t delta, bool* consumed) {
  if (!mRootLayer) return OE_OK;
  layer::OnMouseWheel event;
  event.delta = delta;
  return mRootLayer->HandleMouseWheel(math::Point3(x, y, 0.0f), event, consumed);
}

} // namespace widget
