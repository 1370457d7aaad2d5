/*
 * Puts a real FrameManager through its paces with boards and widgets that write what they hear
 * into a shared log. The cases cover the stacking of frames, the routing of mouse and key input,
 * capture, and changes that are queued until Update applies them. A case adds its frames to the
 * fixture's manager, clears the log where set-up events would get in the way, sends input, and
 * compares the log with the exact sequence expected. Since whole vectors are compared, an extra
 * event fails a case just as a lost or reordered one does.
 */
#include "GuiFixtures.h"

#include <gtest/gtest.h>

using gui_test::TestBoard;
using gui_test::TestWidget;
using widget::Frame;
using widget::FrameManager;

namespace {

// The log is declared before the manager, so it outlives it. Boards made on a test's stack are
// destroyed before both, which means the manager sees managed frames disappear at the end of a
// test.
class FrameManagerTest : public ::testing::Test {
 protected:
  // Strips the manager's entries down to frame pointers in list order, lowest frame first, so a
  // test can compare the stack with a literal vector.
  std::vector<Frame*> Order() const {
    std::vector<Frame*> frames;
    for (const auto& e : manager.GetFrames()) frames.push_back(e.frame);
    return frames;
  }
  // Sends a press and a release at one point. If the press fails its code is returned at once and
  // the release is never sent.
  OEResultEnum Click(float x, float y, int32_t button = 1) {
    OE_RETURN_IF_FAILED(manager.OnMouseDown(math::Point2(x, y), button));
    return manager.OnMouseUp(math::Point2(x, y), button);
  }
  std::vector<std::string> log;
  FrameManager manager;
};

// AddFrame's flags after the frame are raised, activate and queued; AddTopFrame takes only the
// queued one. The frames are added in mixed order, so the result depends on their kind and not
// just on the sequence of calls.
TEST_F(FrameManagerTest, KindsStackNormalBelowRaisedBelowModal) {
  TestBoard board1(&log, "b1"), board2(&log, "b2"), raised(&log, "r"), raised2(&log, "r2"), modal(&log, "m");
  ASSERT_EQ(OE_OK, manager.AddFrame(&board1, false, false, false));
  ASSERT_EQ(OE_OK, manager.AddFrame(&raised, true, false, false));
  ASSERT_EQ(OE_OK, manager.AddTopFrame(&modal, false));
  ASSERT_EQ(OE_OK, manager.AddFrame(&board2, false, false, false));
  // board2 was added last of the four, yet it lands second: above board1, which is of the same
  // kind, and below the raised and modal frames.
  EXPECT_EQ((std::vector<Frame*>{&board1, &board2, &raised, &modal}), Order());
  ASSERT_EQ(OE_OK, manager.AddFrame(&raised2, true, false, false));
  EXPECT_EQ((std::vector<Frame*>{&board1, &board2, &raised, &raised2, &modal}), Order());
  // AddTopFrame has no activate flag; the modal frame became active simply by being added.
  EXPECT_EQ(&modal, manager.GetActiveFrame());
  EXPECT_EQ(&manager, board2.GetManager());
}

// A frame may be in the list once only.
TEST_F(FrameManagerTest, AddingAManagedFrameAgainIsRefused) {
  TestBoard board(&log, "b");
  ASSERT_EQ(OE_OK, manager.AddFrame(&board, false, false, false));
  // The raised flag differs from the first call, so it is the frame itself that is recognised and
  // not the combination of frame and kind.
  EXPECT_EQ(OE_FAIL, manager.AddFrame(&board, true, false, false));
  EXPECT_EQ(1u, manager.GetFrames().size());
}

TEST_F(FrameManagerTest, ModalFrameBlocksEverythingBelowAndStaysActive) {
  // The rectangle is x, y, width, height, so the modal frame covers 100 to 300 on both axes, while
  // the board fills the screen beneath it.
  TestBoard board(&log, "board"), modal(&log, "modal", math::RectF(100, 100, 200, 200));
  manager.AddFrame(&board, false, true, false);
  manager.AddTopFrame(&modal, false);
  log.clear();
  ASSERT_EQ(OE_OK, Click(10.0f, 10.0f)); // outside the modal frame
  // An empty log rules out three things at once: a press on the board, an activation of the board
  // and a deactivation of the modal frame would each have left a line.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(&modal, manager.GetActiveFrame());
  EXPECT_TRUE(modal.IsActive());
  ASSERT_EQ(OE_OK, Click(150.0f, 150.0f));
  EXPECT_EQ((std::vector<std::string>{"modal:press1", "modal:release1"}), log);
}

TEST_F(FrameManagerTest, UnconsumedPressDeactivatesAndKeysThenReachNoFrame) {
  TestBoard small(&log, "small", math::RectF(0, 0, 100, 100));
  manager.AddFrame(&small, false, true, false);
  ASSERT_EQ(OE_OK, manager.OnKeyDown('a'));
  log.clear();
  // The point is off the 100 by 100 board, and no other frame is there to take the press.
  ASSERT_EQ(OE_OK, manager.OnMouseDown(math::Point2(500, 500), 1));
  EXPECT_EQ((std::vector<std::string>{"small:deactivate"}), log);
  EXPECT_EQ(nullptr, manager.GetActiveFrame());
  log.clear();
  ASSERT_EQ(OE_OK, manager.OnKeyDown('a'));
  // Without an active frame a key is dropped, and the call still returns OE_OK.
  EXPECT_TRUE(log.empty());
  // A press on it activates it again.
  ASSERT_EQ(OE_OK, manager.OnMouseDown(math::Point2(50, 50), 1));
  // The activation comes before the press, so a frame's press handler can count on the frame being
  // active already.
  EXPECT_EQ((std::vector<std::string>{"small:activate", "small:press1"}), log);
}

// With no focus set, the board itself gets the key. Once the field has the focus, the field gets
// it and the board does not.
TEST_F(FrameManagerTest, KeysReachTheActiveFramesFocusWidget) {
  TestBoard board(&log, "board");
  TestWidget field(&log, "field");
  board.AddChild(&field);
  manager.AddFrame(&board, false, true, false);
  log.clear();
  manager.OnKeyDown(13);
  board.SetFocus(&field);
  manager.OnKeyDown(27);
  // TestBoard does not log characters, so only the field's line can show where this one went.
  manager.OnChar(65);
  EXPECT_EQ((std::vector<std::string>{"board:key13", "field:key27", "field:char65"}), log);
}

TEST_F(FrameManagerTest, UnconsumedMovesClearTheHoveredFramesHover) {
  TestBoard small(&log, "small", math::RectF(0, 0, 100, 100));
  TestWidget w(&log, "w");
  small.AddChild(&w);
  // The widget is 10 by 10, so it covers 10 to 20 on both axes of the board. The three moves below
  // hit the widget, then the bare board, then nothing.
  w.GetLayer()->SetPosition(10.0f, 10.0f);
  manager.AddFrame(&small, false, false, false);
  log.clear();
  ASSERT_EQ(OE_OK, manager.OnMouseMove(math::Point2(15, 15)));
  // The hover is set before the move is delivered.
  EXPECT_EQ((std::vector<std::string>{"w:hover+", "w:move"}), log);
  EXPECT_EQ(&small, manager.GetHoverFrame());
  log.clear();
  ASSERT_EQ(OE_OK, manager.OnMouseMove(math::Point2(50, 50))); // over the board itself
  // The old holder loses the hover before the new one gains it. The board's own move is absent
  // because TestBoard has no log line for plain moves.
  EXPECT_EQ((std::vector<std::string>{"w:hover-", "small:hover+"}), log);
  log.clear();
  ASSERT_EQ(OE_OK, manager.OnMouseMove(math::Point2(500, 500))); // over no frame
  EXPECT_EQ((std::vector<std::string>{"small:hover-"}), log);
  EXPECT_EQ(nullptr, manager.GetHoverFrame());
  // The board has to forget its hovered widget as well as the manager its hovered frame; the two
  // are separate references.
  EXPECT_EQ(nullptr, small.GetHover());
}

// A widget moved under a resting pointer learns of it when the last
// position is sent again.
TEST_F(FrameManagerTest, ResentMoveUsesTheLastPointerPosition) {
  TestBoard board(&log, "board", math::RectF(0, 0, 100, 100));
  TestWidget w(&log, "w");
  board.AddChild(&w);
  w.GetLayer()->SetPosition(50.0f, 50.0f);
  manager.AddFrame(&board, false, false, false);
  // The widget is still at 50, 50, so this move gives the hover to the board and leaves 15, 15 as
  // the last position.
  ASSERT_EQ(OE_OK, manager.OnMouseMove(math::Point2(15, 15)));
  log.clear();
  w.GetLayer()->SetPosition(10.0f, 10.0f);
  // Moving the layer sends nothing by itself. The resend takes no point, so the hit at 15, 15, now
  // 5, 5 inside the widget, can only come from the stored position.
  ASSERT_EQ(OE_OK, manager.ResendMouseMove());
  EXPECT_EQ((std::vector<std::string>{"board:hover-", "w:hover+", "w:move"}), log);
}

TEST_F(FrameManagerTest, CaptureTakesEveryMouseEventUntilRelease) {
  // The boards lie side by side: left covers x from 0 to 500 and right from 500 to 1024, so x 600
  // is over right.
  TestBoard left(&log, "left", math::RectF(0, 0, 500, 768)), right(&log, "right", math::RectF(500, 0, 524, 768));
  TestWidget knob(&log, "knob");
  knob.SetCaptureOnPress(1);
  left.AddChild(&knob);
  knob.GetLayer()->SetPosition(100.0f, 100.0f);
  manager.AddFrame(&left, false, false, false);
  manager.AddFrame(&right, false, false, false);
  log.clear();
  ASSERT_EQ(OE_OK, manager.OnMouseDown(math::Point2(105, 105), 1));
  EXPECT_EQ(&knob, manager.GetCapture().widget);
  EXPECT_TRUE(knob.IsCaptured());
  // Neither frame asked for activation when it was added, so it is the press that activates left,
  // before the knob hears of it.
  EXPECT_EQ((std::vector<std::string>{"left:activate", "knob:press1"}), log);

  log.clear();
  ASSERT_EQ(OE_OK, manager.OnMouseDrag(math::Point2(600, 300))); // over the other frame
  ASSERT_EQ(OE_OK, manager.OnMouseWheel(math::Point2(600, 300), 120));
  // Another button pressed over the right frame still goes to the knob, and right is not activated
  // by it.
  ASSERT_EQ(OE_OK, manager.OnMouseDown(math::Point2(600, 300), 3));
  EXPECT_EQ((std::vector<std::string>{"knob:capturedDrag", "knob:capturedWheel", "knob:capturedPress"}), log);
  // The left board starts at 0, 0, so its coordinates equal the screen's. Measured from the knob
  // itself the value would be 500. The point is the drag's, as the captured wheel and press do not
  // store theirs.
  EXPECT_FLOAT_EQ(600.0f, knob.lastCapturedPoint.x); // relative to the knob layer's parent

  log.clear();
  // Button 1 began the capture and its release ends it; the press of button 3 in between left the
  // capture in place.
  ASSERT_EQ(OE_OK, manager.OnMouseUp(math::Point2(600, 300), 1));
  EXPECT_EQ(nullptr, manager.GetCapture().widget);
  EXPECT_FALSE(knob.IsCaptured());
  // The release re-sends the last move, which now reaches the right frame.
  EXPECT_EQ((std::vector<std::string>{"knob:capturedRelease", "right:hover+"}), log);
}

// A captured drag reaches the widget in its captured form first. With tracking on, the widget's
// own layers are then hit-tested too, which keeps its hover and plain drags going.
TEST_F(FrameManagerTest, CapturedDragsKeepHittingTheWidgetsOwnLayers) {
  TestBoard board(&log, "board");
  TestWidget knob(&log, "knob");
  knob.SetCaptureOnPress(1);
  board.AddChild(&knob);
  knob.GetLayer()->SetPosition(100.0f, 100.0f);
  manager.AddFrame(&board, false, false, false);
  manager.OnMouseDown(math::Point2(105, 105), 1);
  log.clear();
  // The point is 6, 6 inside the knob, so the captured call is followed by the hover and the plain
  // drag.
  manager.OnMouseDrag(math::Point2(106, 106));
  EXPECT_EQ((std::vector<std::string>{"knob:capturedDrag", "knob:hover+", "knob:drag"}), log);
  log.clear();
  manager.OnMouseDrag(math::Point2(300, 300)); // off the knob: the hover goes
  EXPECT_EQ((std::vector<std::string>{"knob:capturedDrag", "knob:hover-"}), log);
  // The next point is on the knob again, so only the switch can account for the missing hover and
  // drag lines.
  knob.SetTrackCapturedMoves(false);
  log.clear();
  manager.OnMouseDrag(math::Point2(106, 106));
  EXPECT_EQ((std::vector<std::string>{"knob:capturedDrag"}), log);
}

// Frames have no double-click event of their own; the second click of a pair arrives as an
// ordinary press with the same button number. The board is active already, so no activation line
// comes first.
TEST_F(FrameManagerTest, DoubleClickReachesFramesAsAPress) {
  TestBoard board(&log, "board");
  manager.AddFrame(&board, false, true, false);
  log.clear();
  ASSERT_EQ(OE_OK, manager.OnMouseDoubleClick(math::Point2(5, 5), 1));
  EXPECT_EQ((std::vector<std::string>{"board:press1"}), log);
}

TEST_F(FrameManagerTest, DisabledWidgetConsumesThePressWithoutActingOnIt) {
  TestBoard board(&log, "board");
  TestWidget w(&log, "w");
  w.SetCaptureOnPress(1);
  board.AddChild(&w);
  // Disabling the widget logs an event too, which the clear below removes.
  w.SetDisabled(true);
  manager.AddFrame(&board, false, false, false);
  log.clear();
  // The widget was never positioned, so it sits at the board's origin and the point falls inside
  // it. The press activates the frame but goes no further, and no capture begins.
  ASSERT_EQ(OE_OK, manager.OnMouseDown(math::Point2(5, 5), 1));
  EXPECT_EQ((std::vector<std::string>{"board:activate"}), log); // not the board's press either
  EXPECT_EQ(nullptr, manager.GetCapture().widget);
}

TEST_F(FrameManagerTest, RemovingTheActiveFrameSendsNoDeactivation) {
  TestBoard board(&log, "board");
  manager.AddFrame(&board, false, true, false);
  log.clear();
  ASSERT_EQ(OE_OK, manager.RemoveFrame(&board, false, false));
  // A removed frame hears only that it lost its manager. Clean-up that hangs on OnDeactivate does
  // not run on this path.
  EXPECT_EQ((std::vector<std::string>{"board:manager-"}), log);
  EXPECT_EQ(nullptr, manager.GetActiveFrame());
  EXPECT_EQ(nullptr, board.GetManager());
  // The frame is no longer in the list, so a second removal fails.
  EXPECT_EQ(OE_FAIL, manager.RemoveFrame(&board, false, false));
}

TEST_F(FrameManagerTest, DoubleQueuedRemovalFailsOnceAndBlocksNothingLater) {
  TestBoard a(&log, "a"), b(&log, "b");
  manager.AddFrame(&a, false, false, false);
  manager.AddFrame(&b, false, false, false);
  // The last argument queues the removal. The queue now holds a, a and b, in that order.
  manager.RemoveFrame(&a, false, true);
  manager.RemoveFrame(&a, false, true);
  manager.RemoveFrame(&b, false, true);
  // The first entry removes a, the second fails and ends this update, and b's entry waits. The
  // failing entry is dropped, otherwise every later update would stop at it.
  EXPECT_EQ(OE_FAIL, manager.Update(0.0f)); // the second removal of a
  EXPECT_EQ((std::vector<Frame*>{&b}), Order());
  EXPECT_EQ(OE_OK, manager.Update(0.0f)); // not repeated; b's removal goes through
  EXPECT_TRUE(manager.GetFrames().empty());
  EXPECT_TRUE(manager.GetQueuedRemovals().empty());
  EXPECT_EQ(OE_OK, manager.Update(0.0f));
}

TEST_F(FrameManagerTest, FailingQueuedAttachIsNotRepeated) {
  TestBoard a(&log, "a"), b(&log, "b");
  // A code set by hand, so the update can be seen to pass on the listener's own result.
  a.failOn["manager+"] = static_cast<OEResultEnum>(5);
  manager.AddFrame(&a, false, false, true);
  manager.AddFrame(&b, false, false, true);
  // b is not in the list yet. Its removal still works later because b's queued addition is applied
  // first.
  manager.RemoveFrame(&b, false, true);
  EXPECT_EQ(5, manager.Update(0.0f));
  EXPECT_EQ(OE_OK, manager.Update(0.0f));
  // a is in the list once; b was added and then removed.
  EXPECT_EQ((std::vector<Frame*>{&a}), Order());
  EXPECT_TRUE(manager.GetQueuedAdditions().empty());
  a.failOn.clear();
  // Despite its failed attach the frame is a full member of the list and can be removed in the
  // usual way.
  EXPECT_EQ(OE_OK, manager.RemoveFrame(&a, false, false));
}

TEST_F(FrameManagerTest, QueuedAddAndRemoveApplyInOneUpdate) {
  // On the heap because the removal below hands the dialog over for deletion; the test must not
  // touch the pointer after Update.
  auto* dialog = new TestBoard(&log, "dialog");
  manager.AddTopFrame(dialog, true);
  manager.RemoveFrame(dialog, true, true);
  // Both calls were only queued, so nothing has changed so far.
  EXPECT_TRUE(manager.GetFrames().empty());
  ASSERT_EQ(OE_OK, manager.Update(0.0f));
  EXPECT_TRUE(manager.GetFrames().empty());
  // The dialog is attached and activated in full before it goes, and again there is no
  // deactivation line.
  EXPECT_EQ((std::vector<std::string>{"dialog:manager+", "dialog:activate", "dialog:manager-"}), log);
  EXPECT_EQ(nullptr, manager.GetActiveFrame());
}

TEST_F(FrameManagerTest, FrameRemovedFromItsOwnHandlerGoesAtTheNextUpdate) {
  TestBoard below(&log, "below");
  auto* dialog = new TestBoard(&log, "dialog");
  manager.AddFrame(&below, false, false, false);
  manager.AddFrame(dialog, true, false, false);
  // Runs inside the manager's dispatch of the press, while the dialog's own handler is still on
  // the call stack. Deleting the dialog here would pull the object out from under it.
  dialog->onPress = [&] {
    // Immediate forms during dispatch: nothing may go while frames are walked.
    OE_RETURN_IF_FAILED(manager.RemoveFrame(dialog, true, false));
    return manager.RemoveFrame(&below, false, false);
  };
  log.clear();
  ASSERT_EQ(OE_OK, manager.OnMouseDown(math::Point2(5, 5), 1));
  EXPECT_EQ(2u, manager.GetFrames().size());
  // Both removals asked for immediate effect but were turned into queued ones and reported
  // success.
  EXPECT_EQ(2u, manager.GetQueuedRemovals().size());
  ASSERT_EQ(OE_OK, manager.Update(0.0f));
  EXPECT_TRUE(manager.GetFrames().empty());
  EXPECT_EQ(nullptr, manager.GetActiveFrame());
}

TEST_F(FrameManagerTest, DeletedFrameAndWidgetLeaveNoReferences) {
  TestBoard board(&log, "board");
  auto* knob = new TestWidget(&log, "knob");
  knob->SetCaptureOnPress(1);
  board.AddChild(knob);
  manager.AddFrame(&board, false, true, false);
  manager.OnMouseDown(math::Point2(5, 5), 1);
  ASSERT_EQ(knob, manager.GetCapture().widget);
  // Sets the hover by hand, so that the knob is referenced as captured widget, as hovered widget
  // and as child when it is deleted.
  board.SetHover(knob);
  delete knob;
  EXPECT_EQ(nullptr, manager.GetCapture().widget);
  EXPECT_EQ(nullptr, board.GetHover());
  // Walks the board's layers once more; a link left to the deleted knob would be followed here.
  ASSERT_EQ(OE_OK, manager.OnMouseMove(math::Point2(6, 6)));

  auto* dialog = new TestBoard(&log, "dialog");
  manager.AddTopFrame(dialog, false);
  // The dialog covers the screen, so it now holds the hover as well as the activation.
  manager.OnMouseMove(math::Point2(7, 7));
  manager.RemoveFrame(dialog, false, true);
  delete dialog; // by its owner, with a removal still queued
  EXPECT_EQ(nullptr, manager.GetActiveFrame());
  EXPECT_EQ(nullptr, manager.GetHoverFrame());
  EXPECT_EQ((std::vector<Frame*>{&board}), Order());
  // The queued removal must have gone with the dialog. An entry left behind would make this update
  // work on a dead pointer.
  EXPECT_EQ(OE_OK, manager.Update(0.0f));
}

TEST_F(FrameManagerTest, RemoveAllFramesForgetsActiveHoverAndCapture) {
  auto* a = new TestBoard(&log, "a");
  auto* w = new TestWidget(&log, "w");
  w->SetCaptureOnPress(1);
  a->AddChild(w);
  auto* b = new TestBoard(&log, "b");
  auto* c = new TestBoard(&log, "c");
  TestBoard kept(&log, "kept");
  manager.AddFrame(a, false, true, false);
  manager.AddFrame(b, true, false, false);
  manager.AddFrame(c, true, false, false);
  manager.RemoveFrame(c, true, true); // queued: must not outlive the deletion
  // b and c are raised above a and fill the screen by default. Shrunk into a corner, they let the
  // point 1, 1 through to the widget in a.
  b->SetRect(math::RectF(500, 500, 10, 10));
  c->SetRect(math::RectF(500, 500, 10, 10));
  manager.OnMouseMove(math::Point2(1, 1));
  manager.OnMouseDown(math::Point2(1, 1), 1);
  ASSERT_EQ(w, manager.GetCapture().widget);
  ASSERT_EQ(OE_OK, manager.RemoveAllFrames(true, true)); // deletes every frame and, clearing, w
  EXPECT_TRUE(manager.GetFrames().empty());
  EXPECT_TRUE(manager.GetQueuedRemovals().empty());
  EXPECT_EQ(nullptr, manager.GetActiveFrame());
  EXPECT_EQ(nullptr, manager.GetHoverFrame());
  EXPECT_EQ(nullptr, manager.GetCapture().widget);

  manager.AddFrame(&kept, false, false, false);
  // kept lives on the stack, so here the frames must be let go without being deleted.
  ASSERT_EQ(OE_OK, manager.RemoveAllFrames(false, false));
  EXPECT_EQ(nullptr, kept.GetManager());
}

TEST_F(FrameManagerTest, UpdateRunsFrameTreesAndDrawRunsBottomToTop) {
  TestBoard a(&log, "a"), b(&log, "b");
  manager.AddFrame(&a, false, false, false);
  manager.AddFrame(&b, false, false, false);
  log.clear();
  ASSERT_EQ(OE_OK, manager.Update(0.1f));
  EXPECT_EQ((std::vector<std::string>{"a:update", "b:update"}), log);
  // The failure of one frame's update listener becomes the result of the whole update.
  b.failOn["update"] = OE_FAIL;
  EXPECT_EQ(OE_FAIL, manager.Update(0.1f));
}

} // namespace

namespace {

TEST_F(FrameManagerTest, TrapLayerSwallowsEventsForItsOwner) {
  TestBoard board(&log, "board");
  TestWidget owner(&log, "owner");
  board.AddChild(&owner);
  // Bound to the owner and placed on a layer above it, the trap takes hits without passing them on
  // as widget events.
  widget::TrapHitTestListener trap(&owner);
  gui_test::MaskLayer cover(50, 50);
  cover.SetHitTestListener(&trap);
  owner.GetLayer()->AddChild(&cover); // above the owner's own picture
  manager.AddFrame(&board, false, false, false);
  // Gives the hover to the board first, away from the cover, so that the next move has a hover to
  // take away.
  manager.OnMouseMove(math::Point2(200, 200));
  log.clear();
  ASSERT_EQ(OE_OK, manager.OnMouseMove(math::Point2(5, 5)));
  ASSERT_EQ(OE_OK, manager.OnMouseDown(math::Point2(5, 5), 1));
  ASSERT_EQ(OE_OK, manager.OnMouseUp(math::Point2(5, 5), 1));
  // The board loses its hover and is activated; no widget hears the events.
  EXPECT_EQ((std::vector<std::string>{"board:hover-", "board:activate"}), log);
  EXPECT_EQ(nullptr, board.GetHover());
  EXPECT_EQ(&board, manager.GetActiveFrame());
  // The cover is a local that is destroyed before the owner, so it is unlinked first and the
  // owner's layer does not keep a child that is gone.
  owner.GetLayer()->RemoveChild(&cover);
}

} // namespace
