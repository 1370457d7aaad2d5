/*
 * Keeps top-level frames in one list sorted by kind, bottom first, and turns input into calls on
 * them. Mouse events pass through RouteMouse, which prefers the capture holder and otherwise walks
 * the list from its end; keys go to the active frame alone. Walking or routing raises mBusy, and
 * AddFrame, AddTopFrame and RemoveFrame then queue instead of touching the list. OnUpdate drains
 * the queues once its own walk is over. A frame points back through mManager when listed and
 * through mQueuedIn when only queued, and these links must be cleared before either side goes
 * away.
 */
#include "Ostrane/Gui/FrameManager.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Gui/Frame.h"
#include "Ostrane/Gui/WidgetListener.h"
#include "Ostrane/Gui/WidgetTree.h"

#include <algorithm>

namespace widget {

namespace {

OEResultEnum NotifyAttached(Frame* frame) {
  return ForTree(frame, [](Widget* w) { return w->GetListener() ? w->GetListener()->OnManagerAttached() : OE_OK; });
}

OEResultEnum NotifyDetached(Frame* frame) {
  return ForTree(frame, [](Widget* w) { return w->GetListener() ? w->GetListener()->OnManagerDetached() : OE_OK; });
}

} // namespace

FrameManager::FrameManager() : base::Task(false, false, true, false) {}

// Frames may outlive the manager, so both back links are cleared in whatever is still listed or
// queued; a frame deleted later would otherwise reach for a dead manager.
FrameManager::~FrameManager() {
  Flush();
  DeleteChildren();
  for (const Entry& entry : mFrames) entry.frame->mManager = nullptr;
  for (const QueuedAddition& a : mAdditions) a.frame->mQueuedIn = nullptr;
  for (const QueuedRemoval& r : mRemovals) r.frame->mQueuedIn = nullptr;
}

int FrameManager::Find(const Frame* frame) const {
  for (size_t i = 0; i < mFrames.size(); ++i) {
    if (mFrames[i].frame == frame) return static_cast<int>(i);
  }
  return -1;
}

bool FrameManager::IsQueuedForAddition(const Frame* frame) const {
  return std::any_of(mAdditions.begin(), mAdditions.end(), [frame](const QueuedAddition& a) { return a.frame == frame; });
}

int32_t FrameManager::TopKind() const { return mFrames.empty() ? KindNormal : mFrames.back().kind; }

// Keeps the list sorted by kind, which lets TopKind read just the last entry. With kinds 0, 0, 1,
// 2 a new raised frame lands at index 3, before the modal one, and a new normal frame at index 2;
// a modal frame goes to the end.
OEResultEnum FrameManager::PlaceFrame(Frame* frame, int32_t kind, bool activate) {
  if (frame->mManager) {
    OE_LOG(L"A frame that is already managed cannot be added again.\n");
    return OE_FAIL;
  }
  const int32_t top = TopKind();
  auto at = mFrames.end();
  if ((kind == KindRaised && top == KindModal) || (kind == KindNormal && top != KindNormal)) {
    at = std::find_if(mFrames.begin(), mFrames.end(), [kind](const Entry& e) { return e.kind > kind; });
  }
  mFrames.insert(at, Entry{frame, kind});
  // Set before the notice, so a listener that asks the frame for its manager already gets this
  // one.
  frame->mManager = this;
  OE_RETURN_IF_FAILED(NotifyAttached(frame));
  if (kind == KindModal || activate) return SetActiveFrame(frame);
  return OE_OK;
}

// A queued addition is not checked for being managed here: PlaceFrame refuses it later, and that
// failure comes out of OnUpdate.
OEResultEnum FrameManager::AddFrame(Frame* frame, bool raised, bool activate, bool deferred) {
  if (!frame) return OE_FAIL;
  if (deferred || mBusy) {
    mAdditions.push_back(QueuedAddition{frame, raised ? KindRaised : KindNormal, activate});
    frame->mQueuedIn = this;
    return OE_OK;
  }
  return PlaceFrame(frame, raised ? KindRaised : KindNormal, activate);
}

OEResultEnum FrameManager::AddTopFrame(Frame* frame, bool deferred) {
  if (!frame) return OE_FAIL;
  if (deferred || mBusy) {
    mAdditions.push_back(QueuedAddition{frame, KindModal, true});
    frame->mQueuedIn = this;
    return OE_OK;
  }
  return PlaceFrame(frame, KindModal, true);
}

OEResultEnum FrameManager::RemoveFrame(Frame* frame, bool deleteFrame, bool deferred) {
  if (!deferred && !mBusy) return RemoveNow(frame, deleteFrame);
  // While the list is being walked a removal waits for the next update; a
  // frame this manager has never heard of still fails at once.
  if (!deferred && Find(frame) < 0 && !IsQueuedForAddition(frame)) return OE_FAIL;
  mRemovals.push_back(QueuedRemoval{frame, deleteFrame});
  // A managed frame already leads back here through mManager; any other needs this link so its
  // entries can be purged if it is deleted first.
  if (frame && !frame->mManager) frame->mQueuedIn = this;
  return OE_OK;
}

OEResultEnum FrameManager::RemoveNow(Frame* frame, bool deleteFrame) {
  if (Find(frame) < 0) {
    OE_RETURN_IF_FAILED(ResendMouseMove());
    return OE_FAIL;
  }
  if (mHoverFrame == frame) mHoverFrame = nullptr;
  if (mActiveFrame == frame) mActiveFrame = nullptr;
  if (mCapture.widget && mCapture.widget->GetFrame() == frame) ForgetCaptureOf(mCapture.widget);
  OE_RETURN_IF_FAILED(NotifyDetached(frame));
  frame->mManager = nullptr;
  // Looked up again because a detach listener may have changed the list, which would make an
  // earlier index stale.
  const int index = Find(frame);
  if (index >= 0) mFrames.erase(mFrames.begin() + index);
  if (deleteFrame) {
    // The same frame may be queued more than once; entries left behind would hand OnUpdate a
    // deleted pointer.
    PurgeQueues(frame);
    delete frame;
  }
  return OE_OK;
}

OEResultEnum FrameManager::RemoveAllFrames(bool deleteFrames, bool clear) {
  // The frames may be deleted below: nothing may keep naming them.
  ForgetCaptureOf(mCapture.widget);
  mActiveFrame = nullptr;
  mHoverFrame = nullptr;
  while (!mFrames.empty()) {
    Frame* frame = mFrames.front().frame;
    // A failing notice leaves the frame managed, at the bottom of the list.
    if (deleteFrames || clear) OE_RETURN_IF_FAILED(NotifyDetached(frame));
    // Unlisted and unlinked before Clear and delete, so the frame's destructor finds no manager to
    // leave.
    mFrames.erase(mFrames.begin());
    frame->mManager = nullptr;
    if (clear) OE_RETURN_IF_FAILED(frame->Clear(deleteFrames, clear));
    if (deleteFrames) {
      PurgeQueues(frame);
      delete frame;
    }
  }
  return OE_OK;
}

OEResultEnum FrameManager::OnUpdate(float dt) {
  {
    BusyScope busy(this);
    for (size_t i = 0; i < mFrames.size(); ++i) OE_RETURN_IF_FAILED(mFrames[i].frame->Update(dt));
  }
  // Each entry leaves its queue before it is applied: a failing one is
  // reported once, and the entries after it wait for the next update.
  while (!mAdditions.empty()) {
    const QueuedAddition addition = mAdditions.front();
    mAdditions.erase(mAdditions.begin());
    addition.frame->mQueuedIn = nullptr;
    OE_RETURN_IF_FAILED(addition.kind == KindModal ? PlaceFrame(addition.frame, KindModal, true)
                                                   : PlaceFrame(addition.frame, addition.kind, addition.activate));
  }
  // Removals run after additions, so a frame queued for both is first placed and then removed; the
  // other order would fail the removal and leave the frame in the list.
  while (!mRemovals.empty()) {
    const QueuedRemoval removal = mRemovals.front();
    mRemovals.erase(mRemovals.begin());
    OE_RETURN_IF_FAILED(RemoveNow(removal.frame, removal.deleteFrame));
  }
  Flush();
  return OE_OK;
}

OEResultEnum FrameManager::Draw(render::Graphics* graphics) {
  BusyScope busy(this);
  for (size_t i = 0; i < mFrames.size(); ++i) OE_RETURN_IF_FAILED(mFrames[i].frame->Draw(graphics));
  return OE_OK;
}

// The old frame is told first and stays recorded as active if its SetActive fails. Null just
// deactivates.
OEResultEnum FrameManager::SetActiveFrame(Frame* frame) {
  if (frame == mActiveFrame) return OE_OK;
  if (mActiveFrame) OE_RETURN_IF_FAILED(mActiveFrame->SetActive(false));
  mActiveFrame = frame;
  return frame ? frame->SetActive(true) : OE_OK;
}

OEResultEnum FrameManager::SetHoverFrame(Frame* frame) {
  if (frame == mHoverFrame) return OE_OK;
  if (mHoverFrame) OE_RETURN_IF_FAILED(mHoverFrame->SetHover(nullptr));
  mHoverFrame = frame;
  return OE_OK;
}

OEResultEnum FrameManager::SetCapture(const CaptureInfo& capture) {
  if (mCapture.widget && mCapture.widget != capture.widget) mCapture.widget->SetCaptured(false);
  mCapture = capture;
  if (mCapture.widget) mCapture.widget->SetCaptured(true);
  return OE_OK;
}

OEResultEnum FrameManager::ReleaseCapture(bool resend) {
  if (mCapture.widget) mCapture.widget->SetCaptured(false);
  // Emptied before the move is sent again; otherwise RouteMouse would still deliver it to the old
  // holder instead of the frames.
  mCapture.Reset();
  return resend ? ResendMouseMove() : OE_OK;
}

OEResultEnum FrameManager::ResendMouseMove() { return OnMouseMove(mLastPointer); }

void FrameManager::ForgetCaptureOf(Widget* widget) {
  if (!widget || mCapture.widget != widget) return;
  widget->SetCaptured(false);
  mCapture.Reset();
}

// Unlike RemoveNow this sends no detach notice and acts at once even while busy, which is why
// RouteMouse rechecks its index against the list size.
void FrameManager::ForgetFrame(Frame* frame) {
  const int index = Find(frame);
  if (index >= 0) mFrames.erase(mFrames.begin() + index);
  if (mActiveFrame == frame) mActiveFrame = nullptr;
  if (mHoverFrame == frame) mHoverFrame = nullptr;
  if (mCapture.widget && mCapture.widget->GetFrame() == frame) ForgetCaptureOf(mCapture.widget);
  PurgeQueues(frame);
  frame->mManager = nullptr;
}

void FrameManager::PurgeQueues(Frame* frame) {
  mAdditions.erase(std::remove_if(mAdditions.begin(), mAdditions.end(),
                                  [frame](const QueuedAddition& a) { return a.frame == frame; }),
                   mAdditions.end());
  mRemovals.erase(std::remove_if(mRemovals.begin(), mRemovals.end(),
                                 [frame](const QueuedRemoval& r) { return r.frame == frame; }),
                  mRemovals.end());
  frame->mQueuedIn = nullptr;
}

// A captured event returns the holder's result and goes no further. Without a capture only an
// event that no frame consumed reaches the tail, where a press deactivates the active frame and a
// move or drag ends the hover.
OEResultEnum FrameManager::RouteMouse(RouteKind kind, const math::Point2& point, int32_t argument) {
  mLastPointer = point;
  const math::Point3 p(point.x, point.y, 0.0f);
  if (mCapture.widget) {
    // A copy: the handler may release the capture while it runs.
    const CaptureInfo capture = mCapture;
    // mBusy is a counter, so routing started inside a handler, such as ReleaseCapture with resend,
    // does not end the busy state early.
    BusyScope busy(this);
    switch (kind) {
      case RouteDown: return capture.SendMouseDown(p, argument);
      case RouteUp: return capture.SendMouseUp(p, argument);
      case RouteDoubleClick: return capture.SendMouseDoubleClick(p, argument);
      case RouteMove: return capture.SendMouseMove(p);
      case RouteDrag: return capture.SendMouseDrag(p);
      // The cast keeps the low 16 bits: a wheel value of -120 arrives as 65416.
      case RouteWheel: return capture.SendMouseWheel(p, static_cast<uint16_t>(argument));
    }
    return OE_OK;
  }
  bool consumed = false;
  {
    BusyScope busy(this);
    for (size_t i = mFrames.size(); i-- > 0;) {
      // A frame deleted by its owner from a handler shortens the list.
      if (i >= mFrames.size()) continue;
      // Copied because the handler may shorten the list, and the kind is still needed after the
      // call.
      const Entry entry = mFrames[i];
      OEResultEnum result = OE_OK;
      switch (kind) {
        case RouteDown:
        // Frames get a double click as a plain press; only a capture holder is sent it as a double
        // click.
        case RouteDoubleClick: result = entry.frame->OnMouseDown(p.x, p.y, argument, &consumed); break;
        case RouteUp: result = entry.frame->OnMouseUp(p.x, p.y, argument, &consumed); break;
        case RouteMove: result = entry.frame->OnMouseMove(p.x, p.y, &consumed); break;
        case RouteDrag: result = entry.frame->OnMouseDrag(p.x, p.y, &consumed); break;
        case RouteWheel:
          result = entry.frame->OnMouseWheel(p.x, p.y, static_cast<uint16_t>(argument), &consumed);
          break;
      }
      OE_RETURN_IF_FAILED(result);
      if (consumed || entry.kind == KindModal) break;
    }
  }
  if (consumed) return OE_OK;
  // An active modal frame stays active after an unconsumed press, so keys keep reaching it.
  if (kind == RouteDown && mActiveFrame) {
    const int index = Find(mActiveFrame);
    if (index < 0 || mFrames[index].kind != KindModal) {
      OE_RETURN_IF_FAILED(mActiveFrame->SetActive(false));
      mActiveFrame = nullptr;
    }
  } else if ((kind == RouteMove || kind == RouteDrag) && mHoverFrame) {
    OE_RETURN_IF_FAILED(mHoverFrame->SetHover(nullptr));
    mHoverFrame = nullptr;
  }
  return OE_OK;
}

OEResultEnum FrameManager::OnMouseDown(const math::Point2& p, int32_t button) { return RouteMouse(RouteDown, p, button); }
OEResultEnum FrameManager::OnMouseUp(const math::Point2& p, int32_t button) { return RouteMouse(RouteUp, p, button); }
OEResultEnum FrameManager::OnMouseDoubleClick(const math::Point2& p, int32_t button) {
  return RouteMouse(RouteDoubleClick, p, button);
}
OEResultEnum FrameManager::OnMouseMove(const math::Point2& p) { return RouteMouse(RouteMove, p, 0); }
OEResultEnum FrameManager::OnMouseDrag(const math::Point2& p) { return RouteMouse(RouteDrag, p, 0); }
OEResultEnum FrameManager::OnMouseWheel(const math::Point2& p, int32_t value) { return RouteMouse(RouteWheel, p, value); }

// Without an active frame the key is dropped and the result is still OE_OK. A RemoveFrame call
// made by the handler waits for the next update, so it cannot delete the frame while its OnKeyDown
// is running.
OEResultEnum FrameManager::OnKeyDown(int32_t key) {
  if (!mActiveFrame) return OE_OK;
  BusyScope busy(this);
  return mActiveFrame->OnKeyDown(key);
}

OEResultEnum FrameManager::OnKeyUp(int32_t key) {
  if (!mActiveFrame) return OE_OK;
  BusyScope busy(this);
  return mActiveFrame->OnKeyUp(key);
}

OEResultEnum FrameManager::OnChar(int32_t character) {
  if (!mActiveFrame) return OE_OK;
  BusyScope busy(this);
  return mActiveFrame->OnChar(character);
}

} // namespace widget
