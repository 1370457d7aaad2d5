#pragma once
// In-memory layers and recording listeners for the interface tests.
#include <cstddef>

#include "Ostrane/Core/Render/HitMask.h"
#include "Ostrane/Gui/BaseBoard.h"
#include "Ostrane/Gui/HitTest.h"
#include "Ostrane/Gui/Layer.h"

#include "Ostrane/Gui/Frame.h"
#include "Ostrane/Gui/FrameManager.h"
#include "Ostrane/Gui/WidgetHitTestListener.h"
#include "Ostrane/Gui/WidgetListener.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gui_test {

// A picture-sized layer hit where its mask has bits, rounded the way image
// layers round: trunc(x + 0.5), trunc(y + 0.5).
class MaskLayer : public layer::Layer {
 public:
  // Bounds are declared present but not valid, which leaves them to ComputeOwnBounds. With filled
  // set to false the mask starts empty and the test draws into it.
  MaskLayer(int width, int height, bool filled = true) : mWidth(width), mHeight(height) {
    mHasOwnBounds = true;
    mOwnBoundsValid = false;
    mMask.Resize(static_cast<uint32_t>(width * height));
    if (filled) {
      for (int i = 0; i < width * height; ++i) mMask.Set(static_cast<uint32_t>(i));
    }
  }
  // Bits are stored row by row: in a layer 20 wide, pixel 15, 2 is bit 55. The caller keeps x
  // below the width, since x 20 in row 0 would be the first pixel of row 1.
  void SetPixel(int x, int y) { mMask.Set(static_cast<uint32_t>(x + y * mWidth)); }
  // The upper limits are exclusive: 15, 0, 20, 10 fills columns 15 to 19 and rows 0 to 9.
  void FillRect(int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) SetPixel(x, y);
  }
  // The box runs from the origin to the full size and is flat in z.
  void ComputeOwnBounds() override {
    mOwnBounds.min.Set(0.0f, 0.0f, 0.0f);
    mOwnBounds.max.Set(static_cast<float>(mWidth), static_cast<float>(mHeight), 0.0f);
  }
  bool HitTest(const math::Point3& p) override {
    // The cast drops the fraction toward zero, so 9.4 gives pixel 9 and 9.6 gives 10. A point at
    // -0.01 becomes pixel 0, so this test alone does not keep points left of the layer out.
    const int x = static_cast<int>(p.x + 0.5f);
    const int y = static_cast<int>(p.y + 0.5f);
    // Keeps the index inside the mask, and keeps an x past the right edge from reading the next
    // row.
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return false;
    return mMask.Test(static_cast<uint32_t>(x + y * mWidth));
  }

 private:
  int mWidth;
  int mHeight;
  render::HitMask mMask;
};

// Writes each content draw into a shared log as "name@opacity".
class RecordingLayer : public MaskLayer {
 public:
  RecordingLayer(std::vector<std::string>* log, std::string name, int w = 10, int h = 10)
      : MaskLayer(w, h), mLog(log), mName(std::move(name)) {}
  OEResultEnum DrawContent(render::Graphics*) override {
    // to_string writes six decimals and the first four characters are kept, so an opacity of 0.5
    // is logged as 0.50. Digits are cut and not rounded.
    mLog->push_back(mName + "@" + std::to_string(GetEffectiveOpacity()).substr(0, 4));
    // The line is written before the result is returned, so a draw scripted to fail still shows in
    // the log.
    return mResult;
  }
  OEResultEnum mResult = OE_OK;

 private:
  std::vector<std::string>* mLog;
  std::string mName;
};

// Records every delivered call; the reaction (state to leave, result) is
// scripted per listener.
class RecordingHitListener : public layer::HitTestListener {
 public:
  RecordingHitListener(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}

  OEResultEnum OnMouseDown(const math::Point3& p, int32_t b) override { return Note("down", p); }
  OEResultEnum OnMouseUp(const math::Point3& p, int32_t b) override { return Note("up", p); }
  OEResultEnum OnMouseMove(const math::Point3& p) override { return Note("move", p); }
  OEResultEnum OnMouseDrag(const math::Point3& p) override { return Note("drag", p); }
  OEResultEnum OnMouseWheel(const math::Point3& p, int32_t d) override {
    // Stored before Note, so that onCall can already read it.
    lastDelta = d;
    return Note("wheel", p);
  }
  OEResultEnum OnBubbledMouseDown(const math::Point3& p, int32_t b) override {
    // Shows in the log whether a layer further down had already taken the press.
    return Note(current.consumedBelow ? "bubbled-down(consumed)" : "bubbled-down", p);
  }

  std::string lastHit;
  math::Point3 lastPoint;
  int32_t lastDelta = 0;
  int32_t leaveState = -1; // -1 keeps what the walk handed over
  OEResultEnum result = OE_OK;
  // Runs after leaveState has been applied, so it can overwrite current.state for one particular
  // call.
  std::function<void()> onCall;

 private:
  // Each delivered event ends here. The log line and the point are recorded first, so they are
  // there even when the scripted result is a failure.
  OEResultEnum Note(const char* what, const math::Point3& p) {
    mLog->push_back(mName + ":" + what);
    lastPoint = p;
    if (leaveState >= 0) current.state = leaveState;
    if (onCall) onCall();
    return result;
  }
  std::vector<std::string>* mLog;
  std::string mName;
};

// Widget events as "name:event" lines. Mixed into the test widgets below.
class EventLog {
 public:
  explicit EventLog(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
  // Logs first and then looks for a scripted failure, so a failing event is still visible. The key
  // is the full event text, number included: press1 and not press. A null log is allowed and only
  // silences the object.
  OEResultEnum Note(const std::string& what) {
    if (mLog) mLog->push_back(mName + ":" + what);
    auto it = failOn.find(what);
    return it == failOn.end() ? OE_OK : it->second;
  }
  const std::string& Name() const { return mName; }
  // Scripted failures by event name.
  std::map<std::string, OEResultEnum> failOn;

 private:
  std::vector<std::string>* mLog;
  std::string mName;
};

// A widget with a mask layer of its own, listening to itself.
class TestWidget : public widget::Widget, public widget::WidgetListener, public widget::WidgetHitTestListener,
                   public EventLog {
 public:
  // The Widget base is constructed before WidgetHitTestListener, so the pointer passed to the
  // latter refers to a base that already exists.
  TestWidget(std::vector<std::string>* log, std::string name, int w = 10, int h = 10)
      : WidgetHitTestListener(this), EventLog(log, std::move(name)) {
    mask = new MaskLayer(w, h);
    mask->SetHitTestListener(static_cast<widget::WidgetHitTestListener*>(this));
    SetLayer(mask, true, false);
    // The widget is its own listener, which is what brings events to the overrides below.
    SetListener(this, false);
  }
  using Widget::OnMouseDown;
  using Widget::OnMouseUp;
  using Widget::OnMouseMove;
  using Widget::OnMouseDrag;
  using Widget::OnMouseWheel;
  using WidgetHitTestListener::OnMouseDown;
  using WidgetHitTestListener::OnMouseUp;
  using WidgetHitTestListener::OnMouseMove;
  using WidgetHitTestListener::OnMouseDrag;
  using WidgetHitTestListener::OnMouseWheel;

  // The using lines above are needed because two bases declare the same mouse names, and an
  // unqualified call would otherwise be ambiguous. The overrides return Note's result, so failOn
  // can make them fail.
  OEResultEnum OnUpdate(float) override { return Note("update"); }
  OEResultEnum OnFrameAttached() override { return Note("frame+"); }
  OEResultEnum OnFrameDetached() override { return Note("frame-"); }
  OEResultEnum OnManagerAttached() override { return Note("manager+"); }
  OEResultEnum OnManagerDetached() override { return Note("manager-"); }
  OEResultEnum OnHoverChanged(bool h) override { return Note(h ? "hover+" : "hover-"); }
  OEResultEnum OnChildHoverChanged(bool h) override { return Note(h ? "childHover+" : "childHover-"); }
  OEResultEnum OnDisabledChanged(bool d) override { return Note(d ? "disabled+" : "disabled-"); }
  OEResultEnum OnKeyDown(int32_t k) override { return Note("key" + std::to_string(k)); }
  OEResultEnum OnChar(int32_t c) override { return Note("char" + std::to_string(c)); }
  OEResultEnum OnWidgetMouseDown(const math::Point3&, int32_t b) override { return Note("press" + std::to_string(b)); }
  OEResultEnum OnWidgetMouseUp(const math::Point3&, int32_t b) override { return Note("release" + std::to_string(b)); }
  OEResultEnum OnWidgetMouseMove(const math::Point3&) override { return Note("move"); }
  OEResultEnum OnWidgetMouseDrag(const math::Point3&) override { return Note("drag"); }
  OEResultEnum OnWidgetMouseWheel(const math::Point3&, int32_t) override { return Note("wheel"); }
  // Captured presses and wheel turns are only logged; they are not passed on to WidgetListener and
  // do not update lastCapturedPoint.
  OEResultEnum OnCapturedMouseDown(const widget::CaptureInfo&, const math::Point3&, int32_t) override {
    return Note("capturedPress");
  }
  // The point is stored first, then the event is logged, and only then does WidgetListener do its
  // own handling. A scripted failure returns in between and skips that handling.
  OEResultEnum OnCapturedMouseUp(const widget::CaptureInfo& c, const math::Point3& p, int32_t b) override {
    lastCapturedPoint = p;
    OE_RETURN_IF_FAILED(Note("capturedRelease"));
    return WidgetListener::OnCapturedMouseUp(c, p, b);
  }
  OEResultEnum OnCapturedMouseMove(const widget::CaptureInfo& c, const math::Point3& p) override {
    lastCapturedPoint = p;
    OE_RETURN_IF_FAILED(Note("capturedMove"));
    return WidgetListener::OnCapturedMouseMove(c, p);
  }
  // Because the line is written before the base call, capturedDrag stands ahead of any hover or
  // plain drag lines that the base call leads to.
  OEResultEnum OnCapturedMouseDrag(const widget::CaptureInfo& c, const math::Point3& p) override {
    lastCapturedPoint = p;
    OE_RETURN_IF_FAILED(Note("capturedDrag"));
    return WidgetListener::OnCapturedMouseDrag(c, p);
  }
  OEResultEnum OnCapturedMouseWheel(const widget::CaptureInfo&, const math::Point3&, int32_t) override {
    return Note("capturedWheel");
  }

  MaskLayer* mask;
  math::Point3 lastCapturedPoint;
};

// A full-screen board that logs what reaches it.
class TestBoard : public widget::BaseBoard, public EventLog {
 public:
  TestBoard(std::vector<std::string>* log, std::string name, math::RectF rect = math::RectF(0, 0, 1024, 768))
      : EventLog(log, std::move(name)) {
    SetRect(rect);
  }
  using BaseBoard::OnMouseDown;
  using BaseBoard::OnMouseUp;
  using BaseBoard::OnMouseMove;
  using BaseBoard::OnMouseDrag;
  using BaseBoard::OnMouseWheel;

  // Plain moves, drags and characters have no override here, so a board that receives them adds no
  // line of its own.
  OEResultEnum OnActivate() override { return Note("activate"); }
  OEResultEnum OnDeactivate() override { return Note("deactivate"); }
  OEResultEnum OnManagerAttached() override { return Note("manager+"); }
  OEResultEnum OnManagerDetached() override { return Note("manager-"); }
  OEResultEnum OnUpdate(float) override { return Note("update"); }
  OEResultEnum OnKeyDown(int32_t k) override { return Note("key" + std::to_string(k)); }
  OEResultEnum OnWidgetMouseDown(const math::Point3&, int32_t b) override {
    // A scripted failure of the press returns here, before onPress can run.
    OE_RETURN_IF_FAILED(Note("press" + std::to_string(b)));
    return onPress ? onPress() : OE_OK;
  }
  OEResultEnum OnWidgetMouseUp(const math::Point3&, int32_t b) override { return Note("release" + std::to_string(b)); }
  OEResultEnum OnWidgetMouseWheel(const math::Point3&, int32_t) override { return Note("wheel"); }
  OEResultEnum OnHoverChanged(bool h) override { return Note(h ? "hover+" : "hover-"); }
  // Lets a test act from inside the dispatch of a press; its result becomes the result of the
  // press. Left empty, the press succeeds.
  std::function<OEResultEnum()> onPress;
};

} // namespace gui_test
