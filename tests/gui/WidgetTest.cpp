/*
 * Checks how widget trees pass disabling, frame, manager and hover changes along, and how they let
 * go of deleted widgets. Test widgets write each notice as "name:notice" into a shared log, with +
 * for gained and - for lost, so both the receivers and their order are compared. Building a tree
 * can itself send notices, which is why tests clear the log before the step they look at. Widgets
 * get their frame by joining a tree under one, and hover and focus are held by that frame.
 */
#include "GuiFixtures.h"
#include "Ostrane/Gui/Button.h"
#include "Ostrane/Gui/Slider.h"

#include <gtest/gtest.h>

using gui_test::TestBoard;
using gui_test::TestWidget;

namespace {

// Creators build any frame through the frame's own build step.
TEST(Widget, FramesBuildThroughTheirInit) {
  struct Built : widget::Frame {
    OEResultEnum Init() override { return OEResultEnum(4); }
  };
  Built built;
  widget::Frame plain;
  widget::Frame* frames[2] = {&built, &plain};
  // Called through base pointers, so the first result shows that Init is dispatched to the derived
  // frame.
  EXPECT_EQ(OEResultEnum(4), frames[0]->Init());
  EXPECT_EQ(OE_OK, frames[1]->Init());
}

TEST(Widget, DisablingPassesDownOnceAndStopsBelowOwnDisabled) {
  std::vector<std::string> log;
  TestWidget p(&log, "p"), a(&log, "a"), b(&log, "b"), c(&log, "c"), d(&log, "d");
  ASSERT_EQ(OE_OK, p.AddChild(&a));
  ASSERT_EQ(OE_OK, a.AddChild(&b));
  ASSERT_EQ(OE_OK, p.AddChild(&c));
  ASSERT_EQ(OE_OK, c.AddChild(&d));
  // The notice is about inherited disabling, so it goes to d below and not to c itself.
  ASSERT_EQ(OE_OK, c.SetDisabled(true));
  EXPECT_EQ((std::vector<std::string>{"d:disabled+"}), log);

  log.clear();
  // Widget d gets no notice: it already inherits disabling from c, so nothing changes for it.
  // Enabling p again skips it for the same reason.
  ASSERT_EQ(OE_OK, p.SetDisabled(true));
  EXPECT_EQ((std::vector<std::string>{"a:disabled+", "b:disabled+", "c:disabled+"}), log);
  log.clear();
  ASSERT_EQ(OE_OK, p.SetDisabled(false));
  EXPECT_EQ((std::vector<std::string>{"a:disabled-", "b:disabled-", "c:disabled-"}), log);
  // The widget's own flag outlives the parent's change, and d goes on inheriting from it.
  EXPECT_TRUE(c.IsDisabled());
  EXPECT_TRUE(d.IsInheritedDisabled());
  EXPECT_FALSE(b.IsDisabled());
}

TEST(Widget, ChildrenJoinAndLeaveADisabledParent) {
  std::vector<std::string> log;
  TestWidget p(&log, "p"), a(&log, "a"), b(&log, "b");
  a.AddChild(&b);
  p.SetDisabled(true);
  // Joining a disabled parent disables the whole joining subtree, parent before child, and leaving
  // takes that back.
  ASSERT_EQ(OE_OK, p.AddChild(&a));
  EXPECT_EQ((std::vector<std::string>{"a:disabled+", "b:disabled+"}), log);
  log.clear();
  ASSERT_EQ(OE_OK, p.RemoveChild(&a));
  EXPECT_EQ((std::vector<std::string>{"a:disabled-", "b:disabled-"}), log);
  // Unlike a layer, a widget reports an error when asked to remove something that is not its
  // child.
  EXPECT_EQ(OE_FAIL, p.RemoveChild(&a));
  EXPECT_EQ(nullptr, a.GetParent());
}

TEST(Widget, ChildLayersFollowTheWidgetTree) {
  std::vector<std::string> log;
  TestWidget p(&log, "p"), a(&log, "a");
  layer::Layer extra;
  p.GetLayer()->AddChild(&extra);
  // The second argument names the layer that a's own layer is hung under, here one inside p's
  // layer tree.
  ASSERT_EQ(OE_OK, p.AddChild(&a, &extra));
  EXPECT_EQ(&extra, a.GetLayer()->GetParent());
  ASSERT_EQ(OE_OK, p.RemoveChild(&a));
  EXPECT_EQ(nullptr, a.GetLayer()->GetParent());
}

TEST(Widget, FrameAndManagerNoticesPairUp) {
  std::vector<std::string> log;
  widget::FrameManager manager;
  TestBoard board(&log, "board");
  TestWidget a(&log, "a"), b(&log, "b");
  a.AddChild(&b); // no frame yet: no notices
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(OE_OK, manager.AddFrame(&board, false, false, false));
  log.clear();
  ASSERT_EQ(OE_OK, board.AddChild(&a));
  // The whole subtree hears of the frame before any of it hears of the manager. Leaving runs the
  // other way round, so the frame is still there while the manager is being taken away.
  EXPECT_EQ((std::vector<std::string>{"a:frame+", "b:frame+", "a:manager+", "b:manager+"}), log);
  EXPECT_EQ(&board, b.GetFrame());

  log.clear();
  ASSERT_EQ(OE_OK, board.RemoveChild(&a));
  EXPECT_EQ((std::vector<std::string>{"a:manager-", "b:manager-", "a:frame-", "b:frame-"}), log);
  EXPECT_EQ(nullptr, a.GetFrame());
  EXPECT_EQ(nullptr, b.GetFrame());
}

TEST(Widget, RefusedFrameDetachKeepsTheFrame) {
  std::vector<std::string> log;
  TestBoard board(&log, "board");
  TestWidget a(&log, "a"), b(&log, "b");
  board.AddChild(&a);
  a.AddChild(&b);
  // Makes a refuse the notice that it is losing its frame. The parent link is cut all the same,
  // but a keeps its frame pointer, and so does b below it.
  a.failOn["frame-"] = OE_FAIL;
  EXPECT_EQ(OE_OK, board.RemoveChild(&a)); // detach results never stop the removal
  EXPECT_EQ(nullptr, a.GetParent());
  EXPECT_EQ(&board, a.GetFrame());
  EXPECT_EQ(&board, b.GetFrame());
}

TEST(Widget, HoverMovesAlongTheAncestorChains) {
  std::vector<std::string> log;
  TestBoard board(&log, "board");
  TestWidget parent(&log, "parent"), child(&log, "child"), other(&log, "other");
  board.AddChild(&parent);
  parent.AddChild(&child);
  board.AddChild(&other);
  log.clear();
  ASSERT_EQ(OE_OK, board.SetHover(&child));
  EXPECT_EQ((std::vector<std::string>{"child:hover+", "parent:childHover+"}), log);
  EXPECT_TRUE(board.IsChildHovered());

  log.clear();
  // The old chain is left before the new one is entered, so the parent first loses its child hover
  // and then gains its own hover.
  ASSERT_EQ(OE_OK, board.SetHover(&parent));
  EXPECT_EQ((std::vector<std::string>{"child:hover-", "parent:childHover-", "parent:hover+"}), log);
  EXPECT_TRUE(parent.IsHovered());
  EXPECT_FALSE(parent.IsChildHovered());

  log.clear();
  // Setting the same hover again sends nothing.
  ASSERT_EQ(OE_OK, board.SetHover(&parent));
  EXPECT_TRUE(log.empty());

  ASSERT_EQ(OE_OK, board.SetHover(&other));
  EXPECT_EQ((std::vector<std::string>{"parent:hover-", "other:hover+"}), log);
  EXPECT_TRUE(board.IsChildHovered()); // common ancestor keeps it
}

TEST(Widget, ClearWithoutFlagsLeavesChildrenAndDeletingClearFreesTheTree) {
  std::vector<std::string> log;
  TestWidget p(&log, "p"), kept(&log, "kept");
  p.AddChild(&kept);
  // Only unlinks the children. It must not delete this one, which lives on the stack; reading its
  // name afterwards shows it is still there.
  ASSERT_EQ(OE_OK, p.Clear(false, false));
  EXPECT_TRUE(p.GetChildren().empty());
  EXPECT_EQ("kept", kept.Name());

  // Both must come from the heap, because the clear below deletes the child and the grandchild.
  auto* a = new TestWidget(&log, "a");
  auto* b = new TestWidget(&log, "b");
  a->AddChild(b);
  p.AddChild(a);
  ASSERT_EQ(OE_OK, p.Clear(true, true)); // the sanitizer checks nothing is freed twice
  EXPECT_TRUE(p.GetChildren().empty());
}

TEST(Widget, DeletedWidgetLeavesItsParentAndChildren) {
  std::vector<std::string> log;
  TestBoard board(&log, "board");
  TestWidget child(&log, "child");
  auto* middle = new TestWidget(&log, "middle");
  board.AddChild(middle);
  middle->AddChild(&child);
  // Hover and focus both point at the widget about to be deleted. The board has to drop both:
  // hover becomes null, while focus falls back to the board itself.
  board.SetHover(middle);
  board.SetFocus(middle);
  delete middle;
  EXPECT_TRUE(board.GetChildren().empty());
  EXPECT_EQ(nullptr, board.GetHover());
  EXPECT_EQ(&board, board.GetFocus());
  EXPECT_EQ(nullptr, child.GetParent());
  EXPECT_EQ(nullptr, child.GetFrame());
}

TEST(Widget, CapturedPointsAreConvertedIntoTheCaptureLayersParent) {
  layer::Layer top, group, target;
  top.AddChild(&group);
  group.AddChild(&target);
  top.SetPosition(100.0f, 0.0f);
  group.SetPosition(10.0f, 20.0f);
  group.SetScale(2.0f, 2.0f);
  widget::CaptureInfo capture;
  capture.Set(nullptr, &target, math::Point3(), true);
  // The target's parent is the group, so both positions and the group's scale are undone. For y
  // that is (40 - 20) / 2 = 10, and the incoming z of 5 is dropped.
  math::Point3 p = capture.Convert(math::Point3(130.0f, 40.0f, 5.0f));
  EXPECT_FLOAT_EQ(10.0f, p.x); // (130 - 100 - 10) / 2
  EXPECT_FLOAT_EQ(10.0f, p.y);
  EXPECT_FLOAT_EQ(0.0f, p.z);

  capture.Set(nullptr, &top, math::Point3(), true); // top of its tree: unchanged
  p = capture.Convert(math::Point3(130.0f, 40.0f, 0.0f));
  EXPECT_FLOAT_EQ(130.0f, p.x);
  // Now the point is converted into the layer's own space, so its position is taken off too: 130 -
  // 100 = 30.
  capture.relativeToParent = false;
  p = capture.Convert(math::Point3(130.0f, 40.0f, 0.0f));
  EXPECT_FLOAT_EQ(30.0f, p.x);
}

TEST(Widget, TypeIdsAreChildrenOfTheRootId) {
  widget::Widget w;
  widget::Frame f;
  widget::Button b;
  widget::Slider s;
  EXPECT_EQ(0u, w.TypeId().depth);
  EXPECT_EQ(1u, f.TypeId().depth);
  EXPECT_EQ(1u, b.TypeId().depth);
  EXPECT_EQ(1u, s.TypeId().depth);
  EXPECT_NE(f.TypeId().bits, b.TypeId().bits);
  EXPECT_NE(b.TypeId().bits, s.TypeId().bits);
  EXPECT_EQ(&f.TypeId(), &f.TypeId()); // made once

  widget::WidgetTypeId base;
  base.depth = 1;
  base.bits = 3;
  // The parent counts its children and puts the number in the byte above its own bits: 3 + 0x100,
  // then 3 + 0x200. Siblings thus differ while their low byte still shows the parent.
  const widget::WidgetTypeId first = base.MakeChild();
  const widget::WidgetTypeId second = base.MakeChild();
  EXPECT_EQ(2u, first.depth);
  EXPECT_EQ(0x103u, first.bits);
  EXPECT_EQ(0x203u, second.bits);
}

} // namespace

namespace {

TEST(Widget, FramesWithoutAManagerTakeEventsSafely) {
  std::vector<std::string> log;
  TestBoard board(&log, "board");
  TestWidget knob(&log, "knob");
  // The knob asks for capture on the very button pressed below, so without a manager the press
  // must be delivered and consumed but the capture skipped.
  knob.SetCaptureOnPress(1);
  board.AddChild(&knob);
  log.clear();
  bool consumed = false;
  ASSERT_EQ(OE_OK, board.OnMouseDown(5.0f, 5.0f, 1, &consumed));
  EXPECT_TRUE(consumed);
  EXPECT_FALSE(knob.IsCaptured()); // nobody to hold the capture
  ASSERT_EQ(OE_OK, board.OnMouseMove(5.0f, 5.0f, &consumed));
  EXPECT_EQ(&knob, board.GetHover());
  widget::CaptureInfo capture;
  // Filled in by hand, as no manager does it here, to show that a captured release reaches the
  // widget without one.
  capture.Set(&knob, knob.GetLayer(), math::Point3(), true);
  EXPECT_EQ(OE_OK, capture.SendMouseUp(math::Point3(5.0f, 5.0f, 0.0f), 1));
  // The press comes before the hover notice because hover is set by the move, not by the press.
  EXPECT_EQ((std::vector<std::string>{"knob:press1", "knob:hover+", "knob:move", "knob:capturedRelease"}), log);
}

} // namespace
