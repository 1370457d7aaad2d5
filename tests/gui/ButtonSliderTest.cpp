/*
 * Sends pointer events through a frame manager to a button, and values straight to a slider, then
 * checks the states, clicks and delegate calls that result. The button tests share one tree of
 * board, panel and button. The button's 20 x 20 layer sits at (100, 100), so (105, 105) and (110,
 * 110) hit it and (300, 300) misses. Both halves also have a receiver return an error code, which
 * must come back to the caller and leave the stored state or value as it was.
 */
#include "GuiFixtures.h"
#include "Ostrane/Gui/Button.h"
#include "Ostrane/Gui/Slider.h"

#include <gtest/gtest.h>

using gui_test::MaskLayer;
using gui_test::TestBoard;
using gui_test::TestWidget;

namespace {

class RecordingMediator : public widget::ButtonMediator {
 public:
  // The state is noted even when the call is then refused through fail.
  OEResultEnum SetVisualState(int32_t state) override {
    states.push_back(state);
    return fail;
  }
  std::vector<int32_t> states;
  OEResultEnum fail = OE_OK;
};

struct ClickCounter : widget::ButtonListener {
  OEResultEnum OnClick(widget::Button*) override {
    ++clicks;
    return OE_OK;
  }
  int clicks = 0;
};

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layer = new MaskLayer(20, 20);
    layer->SetPosition(100.0f, 100.0f);
    button.SetLayer(layer, true, false);
    mediator.Attach(&button, false);
    layer->SetHitTestListener(static_cast<widget::WidgetHitTestListener*>(&mediator));
    button.SetButtonListener(&counter);
    board.AddChild(&panel);
    panel.AddChild(&button);
    manager.AddFrame(&board, false, false, false);
  }
  // The manager is declared before the board and so destroyed after it. It has to let go of the
  // frame while the board still exists.
  void TearDown() override { manager.RemoveAllFrames(false, false); }

  // The board and panel keep this address, so the log is declared ahead of them and outlives them.
  std::vector<std::string> log;
  widget::FrameManager manager;
  TestBoard board{&log, "board"};
  TestWidget panel{&log, "panel", 500, 500};
  widget::Button button;
  RecordingMediator mediator;
  ClickCounter counter;
};

TEST_F(ButtonTest, PressMoveOffReleaseDoesNotClick) {
  manager.OnMouseMove(math::Point2(105, 105));
  EXPECT_EQ(widget::ButtonHover, button.GetVisualState());
  manager.OnMouseDown(math::Point2(105, 105), 1);
  EXPECT_EQ(widget::ButtonPressed, button.GetVisualState());
  EXPECT_TRUE(button.IsCaptured());
  // The press captured the button, so it still follows a drag far outside its layer and drops back
  // to normal there.
  manager.OnMouseDrag(math::Point2(300, 300));
  EXPECT_EQ(widget::ButtonNormal, button.GetVisualState());
  manager.OnMouseUp(math::Point2(300, 300), 1);
  EXPECT_EQ(widget::ButtonNormal, button.GetVisualState());
  EXPECT_EQ(0, counter.clicks);
  EXPECT_FALSE(button.IsCaptured());
}

TEST_F(ButtonTest, PressMoveOffAndBackReleaseClicksOnce) {
  manager.OnMouseMove(math::Point2(105, 105));
  manager.OnMouseDown(math::Point2(105, 105), 1);
  manager.OnMouseDrag(math::Point2(300, 300));
  manager.OnMouseDrag(math::Point2(110, 110));
  EXPECT_EQ(widget::ButtonPressed, button.GetVisualState());
  manager.OnMouseUp(math::Point2(110, 110), 1);
  EXPECT_EQ(1, counter.clicks);
  EXPECT_EQ(widget::ButtonHover, button.GetVisualState());
  // In order: 1 for hover, 2 for the press, 0 when dragged off, 2 when dragged back, and 1 again
  // after the release.
  EXPECT_EQ((std::vector<int32_t>{1, 2, 0, 2, 1}), mediator.states);
}

TEST_F(ButtonTest, RightButtonAlsoClicksAndTheDelegateRunsFirst) {
  struct Target {
    std::vector<std::string>* log;
    OEResultEnum Clicked(widget::Button*) {
      log->push_back("delegate");
      return OE_OK;
    }
  } target{&log};
  // The target is local to this test, so the delegate may only be called before the test body
  // ends.
  button.ClickDelegateHandle().Reset(
      new base::MemberDelegate1<Target, widget::Button*, OEResultEnum>(&target, &Target::Clicked));
  log.clear();
  manager.OnMouseDown(math::Point2(105, 105), 3);
  manager.OnMouseUp(math::Point2(105, 105), 3);
  EXPECT_EQ(1, counter.clicks);
  ASSERT_FALSE(log.empty());
  // The board and panel write to the same log, so only its last entry is compared.
  EXPECT_EQ("delegate", log.back());
}

TEST_F(ButtonTest, DisabledButtonStaysNormalUntilEnabledUnderThePointer) {
  panel.SetDisabled(true);
  manager.OnMouseMove(math::Point2(105, 105));
  EXPECT_TRUE(button.IsHovered());
  EXPECT_EQ(widget::ButtonNormal, button.GetVisualState());
  manager.OnMouseDown(math::Point2(105, 105), 1);
  EXPECT_FALSE(button.IsCaptured());
  manager.OnMouseUp(math::Point2(105, 105), 1);
  EXPECT_EQ(0, counter.clicks);
  // Hovering was tracked while the panel was disabled, so enabling it shows the hover state
  // without another mouse move.
  panel.SetDisabled(false);
  EXPECT_EQ(widget::ButtonHover, button.GetVisualState());
}

TEST_F(ButtonTest, FailingVisualStateKeepsTheStoredState) {
  mediator.fail = static_cast<OEResultEnum>(4);
  // The mediator's own code has to travel through the button and the manager unchanged.
  EXPECT_EQ(4, manager.OnMouseDown(math::Point2(105, 105), 1));
  EXPECT_EQ(widget::ButtonNormal, button.GetVisualState());
}

struct SliderProbe : widget::Slider {
  OEResultEnum OnValueChanged() override {
    // Reads the value back from the slider, which shows that the new one is already stored when
    // this hook runs.
    changedAt.push_back(GetValue());
    return OE_OK;
  }
  std::vector<float> changedAt;
};

struct ValueSink {
  std::vector<std::string> calls;
  OEResultEnum result = OE_OK;
  OEResultEnum Set(widget::Slider*, float v) {
    // std::to_string writes six decimals, and the first four characters of 0.250000 are "0.25".
    calls.push_back("set" + std::to_string(v).substr(0, 4));
    return result;
  }
  OEResultEnum Changing(widget::Slider*, float v) {
    calls.push_back("changing" + std::to_string(v).substr(0, 4));
    return result;
  }
};

TEST(Slider, ValuesReachTheDelegatesAndFailuresKeepTheOldValue) {
  using SinkDelegate = base::MemberDelegate2<ValueSink, widget::Slider*, float, OEResultEnum>;
  SliderProbe slider;
  ValueSink sink;
  slider.ValueSetDelegate().Reset(new SinkDelegate(&sink, &ValueSink::Set));
  slider.ValueChangingDelegate().Reset(new SinkDelegate(&sink, &ValueSink::Changing));
  // The last argument decides whether OnValueChanged runs: true here leaves 0.25 in changedAt, and
  // false on the next line adds nothing. Dragging calls the changing delegate, while a plain set
  // calls the other one.
  ASSERT_EQ(OE_OK, slider.SetValueDragging(0.25f, true));
  ASSERT_EQ(OE_OK, slider.SetValue(0.75f, false));
  EXPECT_EQ((std::vector<std::string>{"changing0.25", "set0.75"}), sink.calls);
  EXPECT_EQ((std::vector<float>{0.25f}), slider.changedAt);

  sink.result = static_cast<OEResultEnum>(6);
  // The hook was asked for, yet a refused value must not reach it: changedAt still has one entry
  // at the later check.
  EXPECT_EQ(6, slider.SetValue(0.1f, true));
  EXPECT_FLOAT_EQ(0.75f, slider.GetValue());
  sink.calls.clear();
  // The sink would still answer 6. The silent setter succeeds because it does not ask the
  // delegates.
  ASSERT_EQ(OE_OK, slider.SetValueSilently(0.5f, false));
  EXPECT_FLOAT_EQ(0.5f, slider.GetValue());
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_EQ(1u, slider.changedAt.size());
  // Neither clamped nor mapped.
  sink.result = OE_OK;
  ASSERT_EQ(OE_OK, slider.SetValue(7.0f, false));
  EXPECT_FLOAT_EQ(7.0f, slider.GetValue());
}

} // namespace
