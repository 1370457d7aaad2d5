#pragma once
// The stack of top-level frames (normal, raised, modal) with queued
// additions and removals and input routing. Frames are not owned; one is
// deleted only when its removal asks for it, and never while events are
// being routed, frames updated or drawn: during those an immediate add or
// remove is queued for the next update.
#include "Ostrane/Core/Base/DeferredDelete.h"
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/Task.h"
#include "Ostrane/Gui/CaptureInfo.h"

#include <cstdint>
#include <vector>

namespace render {
class Graphics;
}

namespace widget {

class Frame;
class Widget;

class FrameManager : public base::Task, public base::DeferredDeleteManager {
 public:
  enum Kind : int32_t {
    KindNormal = 0,
    KindRaised = 1,
    KindModal = 2,
  };

  struct Entry {
    Frame* frame;
    int32_t kind;
  };
  struct QueuedAddition {
    Frame* frame;
    int32_t kind;
    bool activate;
  };
  struct QueuedRemoval {
    Frame* frame;
    bool deleteFrame;
  };

  FrameManager();
  // Deletes no frame; frames still in the list lose their manager.
  ~FrameManager() override;

  // A frame that is already managed is refused with 1.
  OEResultEnum AddFrame(Frame* frame, bool raised, bool activate, bool deferred);
  // A modal frame on top, always activated.
  OEResultEnum AddTopFrame(Frame* frame, bool deferred);
  // 1 (after re-sending the last move) for a frame that is not managed.
  OEResultEnum RemoveFrame(Frame* frame, bool deleteFrame, bool deferred);
  // Forgets the active and hovered frame and the capture as well.
  OEResultEnum RemoveAllFrames(bool deleteFrames, bool clear);
  OEResultEnum Draw(render::Graphics* graphics);

  OEResultEnum SetActiveFrame(Frame* frame);
  OEResultEnum SetHoverFrame(Frame* frame);
  OEResultEnum SetCapture(const CaptureInfo& capture);
  OEResultEnum ReleaseCapture(bool resend);
  OEResultEnum ResendMouseMove();

  // Events in design coordinates. The capture holder gets every mouse
  // event; otherwise the frames from the top down until one consumes it,
  // never below a modal frame.
  OEResultEnum OnMouseDown(const math::Point2& point, int32_t button);
  OEResultEnum OnMouseUp(const math::Point2& point, int32_t button);
  OEResultEnum OnMouseDoubleClick(const math::Point2& point, int32_t button);
  OEResultEnum OnMouseMove(const math::Point2& point);
  OEResultEnum OnMouseDrag(const math::Point2& point);
  OEResultEnum OnMouseWheel(const math::Point2& point, int32_t value);
  OEResultEnum OnKeyDown(int32_t key);
  OEResultEnum OnKeyUp(int32_t key);
  OEResultEnum OnChar(int32_t character);

  Frame* GetActiveFrame() const { return mActiveFrame; }
  Frame* GetHoverFrame() const { return mHoverFrame; }
  const CaptureInfo& GetCapture() const { return mCapture; }
  const std::vector<Entry>& GetFrames() const { return mFrames; }
  const std::vector<QueuedAddition>& GetQueuedAdditions() const { return mAdditions; }
  const std::vector<QueuedRemoval>& GetQueuedRemovals() const { return mRemovals; }
  const math::Point2& GetLastPointer() const { return mLastPointer; }
  bool IsManaged(const Frame* frame) const { return Find(frame) >= 0; }
  // True while events are routed or frames updated or drawn.
  bool IsBusy() const { return mBusy > 0; }

 protected:
  // Frames' widget trees, then the queued additions and removals, each
  // entry taken off its queue before it is applied, then the flush.
  OEResultEnum OnUpdate(float dt) override;

 private:
  friend class Frame;
  friend class Widget;

  enum RouteKind { RouteDown, RouteUp, RouteDoubleClick, RouteMove, RouteDrag, RouteWheel };

  struct BusyScope {
    explicit BusyScope(FrameManager* m) : manager(m) { ++manager->mBusy; }
    ~BusyScope() { --manager->mBusy; }
    FrameManager* manager;
  };

  OEResultEnum RouteMouse(RouteKind kind, const math::Point2& point, int32_t argument);
  OEResultEnum PlaceFrame(Frame* frame, int32_t kind, bool activate);
  OEResultEnum RemoveNow(Frame* frame, bool deleteFrame);
  int32_t TopKind() const;
  int Find(const Frame* frame) const;
  bool IsQueuedForAddition(const Frame* frame) const;
  // A frame that goes away by other means than a removal.
  void ForgetFrame(Frame* frame);
  // Drops the frame's queued additions and removals.
  void PurgeQueues(Frame* frame);
  // A widget that leaves its frame or goes away while holding the capture.
  void ForgetCaptureOf(Widget* widget);

  Frame* mActiveFrame = nullptr;
  Frame* mHoverFrame = nullptr;
  std::vector<Entry> mFrames;
  std::vector<QueuedAddition> mAdditions;
  std::vector<QueuedRemoval> mRemovals;
  CaptureInfo mCapture;
  math::Point2 mLastPointer;
  int mBusy = 0;
};

} // namespace widget
