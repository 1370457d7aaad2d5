/*
 * Sends mouse events straight into trees of layers, without frames or widgets, and checks which
 * listener is called, in what order, with which point, and whether the event counts as consumed.
 * The walk tries children before their parent and later siblings before earlier ones, and a hit
 * goes to the nearest listener at or above the layer that was hit. The state that listener leaves
 * behind then decides whether the walk ends, goes on or unwinds. Several cases preset the consumed
 * flag to the opposite of what they expect, to prove that the walk writes it.
 */
#include "GuiFixtures.h"

#include <gtest/gtest.h>
#include <string>

using gui_test::MaskLayer;
using gui_test::RecordingHitListener;
using layer::Layer;

namespace {

// Sends a press at depth 0, in the coordinates of the root's parent. The root's own position would
// therefore count too.
OEResultEnum Press(Layer& root, float x, float y, bool* consumed, int32_t button = 1) {
  layer::OnMouseDown e;
  e.button = button;
  return root.HandleMouseDown(math::Point3(x, y, 0.0f), e, consumed);
}

struct EdgeCase {
  float x, y;
  bool hit;
};

class BoxEdges : public ::testing::TestWithParam<EdgeCase> {};

// The log is checked besides the flag: a hit must call the listener exactly once and a miss not at
// all.
TEST_P(BoxEdges, MinimumIsInsideMaximumOutside) {
  std::vector<std::string> log;
  MaskLayer l(10, 10);
  RecordingHitListener listener(&log, "l");
  l.SetHitTestListener(&listener);
  bool consumed = false;
  ASSERT_EQ(OE_OK, Press(l, GetParam().x, GetParam().y, &consumed));
  EXPECT_EQ(GetParam().hit, consumed);
  EXPECT_EQ(GetParam().hit ? 1u : 0u, log.size());
}

// The layer is 10 by 10, so 10 is already outside while 9.4 rounds to pixel 9. The mask would
// accept -0.01, which rounds to pixel 0, so that case shows the bounds being checked as well.
INSTANTIATE_TEST_SUITE_P(Cases, BoxEdges,
                         ::testing::Values(EdgeCase{0.0f, 0.0f, true}, EdgeCase{10.0f, 5.0f, false},
                                           EdgeCase{5.0f, 10.0f, false}, EdgeCase{9.4f, 9.4f, true},
                                           EdgeCase{-0.01f, 5.0f, false}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                           // Coordinates in hundredths, the sign spelt out.
                           const auto part = [](float v) {
                             // Half a unit is added away from zero before the cast, because 9.4
                             // times 100 may come out just under 940. The value -0.01 becomes -1
                             // and is spelt minus1.
                             const int hundredths = static_cast<int>(v * 100.0f + (v < 0 ? -0.5f : 0.5f));
                             return (hundredths < 0 ? "minus" : "") + std::to_string(hundredths < 0 ? -hundredths : hundredths);
                           };
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so a decimal point or a minus sign cannot be used.
                           return "x" + part(info.param.x) + "y" + part(info.param.y);
                         });

TEST(HitTest, PreciseTestReadsTheMaskAtTheRoundedPoint) {
  std::vector<std::string> log;
  MaskLayer l(10, 10, false);
  l.SetPixel(3, 3);
  RecordingHitListener listener(&log, "l");
  l.SetHitTestListener(&listener);
  bool consumed = false;
  // Both coordinates round to 3, the one pixel that is set: 3.2 goes down and 2.8 goes up.
  ASSERT_EQ(OE_OK, Press(l, 3.2f, 2.8f, &consumed));
  EXPECT_TRUE(consumed);
  consumed = true;
  ASSERT_EQ(OE_OK, Press(l, 3.6f, 3.0f, &consumed)); // rounds to pixel 4
  EXPECT_FALSE(consumed);
}

TEST(HitTest, LaterSiblingWinsAndDisabledSubtreesAreSkipped) {
  std::vector<std::string> log;
  Layer root;
  MaskLayer parent(50, 50), low(10, 10), high(10, 10), underHigh(10, 10);
  RecordingHitListener lp(&log, "parent"), ll(&log, "low"), lh(&log, "high");
  parent.SetHitTestListener(&lp);
  low.SetHitTestListener(&ll);
  high.SetHitTestListener(&lh);
  root.AddChild(&parent);
  parent.AddChild(&low);
  parent.AddChild(&high);
  // Has no listener, so a hit on it is reported to high.
  high.AddChild(&underHigh);
  bool consumed = false;
  ASSERT_EQ(OE_OK, Press(root, 5.0f, 5.0f, &consumed));
  EXPECT_EQ((std::vector<std::string>{"high:down"}), log);

  log.clear();
  // Switching off high must also skip underHigh. If that child were still tested, its hit would go
  // to high's listener and high:down would appear again.
  high.SetHitEnabled(false);
  ASSERT_EQ(OE_OK, Press(root, 5.0f, 5.0f, &consumed));
  EXPECT_EQ((std::vector<std::string>{"low:down"}), log);

  log.clear();
  low.SetHitEnabled(false);
  ASSERT_EQ(OE_OK, Press(root, 5.0f, 5.0f, &consumed));
  // With both children off, the parent's own picture is what remains at this point.
  EXPECT_EQ((std::vector<std::string>{"parent:down"}), log);
}

// Counts precise tests, to see which layers the walk really tests.
class CountingLayer : public MaskLayer {
 public:
  CountingLayer() : MaskLayer(10, 10) {}
  bool HitTest(const math::Point3& p) override {
    // Counts the call whether or not the mask is hit.
    ++tests;
    return MaskLayer::HitTest(p);
  }
  int tests = 0;
};

TEST(HitTest, HitWithoutListenerGoesToNearestAncestorWithOne) {
  std::vector<std::string> log;
  Layer root;
  MaskLayer holder(100, 100);
  Layer plain;
  CountingLayer leaf;
  RecordingHitListener listener(&log, "holder");
  holder.SetHitTestListener(&listener);
  root.AddChild(&holder);
  holder.AddChild(&plain);
  plain.AddChild(&leaf);
  holder.SetPosition(20.0f, 10.0f);
  leaf.SetPosition(5.0f, 5.0f);
  bool consumed = false;
  // The leaf's corner is at 25, 15 in the root, so the point is 2, 3 in the leaf and 7, 8 in the
  // holder. The layer between them has neither picture nor listener.
  ASSERT_EQ(OE_OK, Press(root, 27.0f, 18.0f, &consumed));
  EXPECT_TRUE(consumed);
  EXPECT_EQ((std::vector<std::string>{"holder:down"}), log);
  // The listener learns of both layers: the one that was hit and the one it is attached to.
  EXPECT_EQ(&leaf, listener.current.hitLayer);
  EXPECT_EQ(&holder, listener.current.listenerLayer);
  // The point is in the listener layer's space.
  EXPECT_FLOAT_EQ(7.0f, listener.lastPoint.x);
  EXPECT_FLOAT_EQ(8.0f, listener.lastPoint.y);

  // Without any listener above, the walk does not even test the leaf.
  holder.SetHitTestListener(nullptr);
  // The press above counted too, so the counter starts afresh.
  leaf.tests = 0;
  consumed = true;
  ASSERT_EQ(OE_OK, Press(root, 27.0f, 18.0f, &consumed));
  EXPECT_FALSE(consumed);
  EXPECT_EQ(0, leaf.tests);
}

// Mouse points come in at z 0; a layer at another depth (an animated dialog's
// root) is still hit, and so are its children.
TEST(HitTest, DepthOfTheLayersDoesNotMatter) {
  // Depth is tried on both sides of the plane in which the mouse points arrive.
  for (const float z : {5.0f, -5.0f}) {
    std::vector<std::string> log;
    Layer root;
    MaskLayer dialog(50, 50), button(10, 10);
    RecordingHitListener ld(&log, "dialog"), lb(&log, "button");
    dialog.SetHitTestListener(&ld);
    button.SetHitTestListener(&lb);
    root.AddChild(&dialog);
    dialog.AddChild(&button);
    dialog.SetPosition(20.0f, 20.0f, z);
    // The button's depth adds to the dialog's, so it ends up 10 or -10 away from the mouse plane.
    button.SetPosition(5.0f, 5.0f, z);
    bool consumed = false;
    ASSERT_EQ(OE_OK, Press(root, 27.0f, 27.0f, &consumed));
    // This point is 40, 40 in the dialog and clear of the button, so the dialog is hit through its
    // own picture.
    ASSERT_EQ(OE_OK, Press(root, 60.0f, 60.0f, &consumed));
    EXPECT_TRUE(consumed);
    EXPECT_EQ((std::vector<std::string>{"button:down", "dialog:down"}), log) << "z " << z;
  }
}

TEST(HitTest, ContinueLetsLowerSiblingsAndThenTheParentBeTested) {
  std::vector<std::string> log;
  MaskLayer parent(50, 50), low(10, 10), high(10, 10);
  RecordingHitListener lp(&log, "parent"), ll(&log, "low"), lh(&log, "high");
  parent.SetHitTestListener(&lp);
  low.SetHitTestListener(&ll);
  high.SetHitTestListener(&lh);
  parent.AddChild(&low);
  parent.AddChild(&high);
  // The listener is called but lets the walk go on, so low is tested next. low keeps the state it
  // was handed and consumes the press, which is why the parent is not reached.
  lh.leaveState = layer::HitContinue;
  bool consumed = false;
  ASSERT_EQ(OE_OK, Press(parent, 5.0f, 5.0f, &consumed));
  EXPECT_TRUE(consumed);
  EXPECT_EQ((std::vector<std::string>{"high:down", "low:down"}), log);

  log.clear();
  ll.leaveState = layer::HitContinue;
  // high still has its state from before, so now all three pass the press on and the parent is
  // tried last.
  lp.leaveState = layer::HitContinue;
  consumed = true;
  ASSERT_EQ(OE_OK, Press(parent, 5.0f, 5.0f, &consumed));
  EXPECT_FALSE(consumed); // nobody left 0
  EXPECT_EQ((std::vector<std::string>{"high:down", "low:down", "parent:down"}), log);
}

TEST(HitTest, StopAtListenerUnwindsToTheListenersOwnLayer) {
  std::vector<std::string> log;
  Layer root;
  MaskLayer group(50, 50), low(10, 10), high(10, 10);
  RecordingHitListener lg(&log, "group"), ll(&log, "low");
  group.SetHitTestListener(&lg);
  low.SetHitTestListener(&ll);
  root.AddChild(&group);
  group.AddChild(&low);
  group.AddChild(&high); // no listener: its hit goes to the group
  int calls = 0;
  // onCall is used because the two calls need different answers, which a fixed leaveState cannot
  // give.
  lg.onCall = [&] {
    // First the hit below: unwind to me. Then my own hit: take it.
    lg.current.state = (++calls == 1) ? layer::HitStopAtListener : layer::HitConsumed;
  };
  bool consumed = false;
  ASSERT_EQ(OE_OK, Press(root, 5.0f, 5.0f, &consumed));
  EXPECT_TRUE(consumed);
  EXPECT_EQ((std::vector<std::string>{"group:down", "group:down"}), log); // low is skipped
  // The second call was for the group's own picture; the first had come from high.
  EXPECT_EQ(&group, lg.current.hitLayer);

  // Asked for a hit of its own layer, stop-at-listener ends unconsumed.
  log.clear();
  // onCall runs after leaveState is applied and would overwrite it with HitConsumed, so it has to
  // go.
  lg.onCall = nullptr;
  lg.leaveState = layer::HitStopAtListener;
  high.SetHitEnabled(false);
  low.SetHitEnabled(false);
  consumed = true;
  // The point is off both children and hits only the group's picture.
  ASSERT_EQ(OE_OK, Press(root, 20.0f, 20.0f, &consumed));
  EXPECT_FALSE(consumed);
  EXPECT_EQ((std::vector<std::string>{"group:down"}), log);
}

TEST(HitTest, TiltedLayerSkipsItsChildren) {
  std::vector<std::string> log;
  MaskLayer tilted(10, 10), child(10, 10);
  RecordingHitListener lt(&log, "tilted"), lc(&log, "child");
  tilted.SetHitTestListener(&lt);
  child.SetHitTestListener(&lc);
  tilted.AddChild(&child);
  // A turn about x tips the layer out of the screen plane. The child covers the point 2, 2 and has
  // a listener, so its missing line shows that the children were not tried.
  tilted.SetRotation(math::Point3(0.5f, 0.0f, 0.0f));
  bool consumed = false;
  ASSERT_EQ(OE_OK, Press(tilted, 2.0f, 2.0f, &consumed));
  EXPECT_EQ((std::vector<std::string>{"tilted:down"}), log);
  EXPECT_FLOAT_EQ(0.0f, lt.lastPoint.x); // its own test uses the local origin
}

TEST(HitTest, ListenerFailureStopsTheWalkAndLeavesConsumedAlone) {
  std::vector<std::string> log;
  MaskLayer l(10, 10);
  RecordingHitListener listener(&log, "l");
  // An arbitrary code, to see it come back unchanged from the walk.
  listener.result = static_cast<OEResultEnum>(9);
  l.SetHitTestListener(&listener);
  bool consumed = true;
  EXPECT_EQ(9, Press(l, 1.0f, 1.0f, &consumed));
  // On failure the flag keeps the value it had before the call, so callers must look at the result
  // first.
  EXPECT_TRUE(consumed);
}

TEST(HitTest, RotatedScaledLayerIsHitInItsOwnSpace) {
  std::vector<std::string> log;
  Layer root;
  MaskLayer l(20, 10, false);
  // Only one end is filled, so a wrong turn direction or a forgotten scale would miss the opaque
  // part.
  l.FillRect(15, 0, 20, 10); // only the far end is opaque
  RecordingHitListener listener(&log, "l");
  l.SetHitTestListener(&listener);
  root.AddChild(&l);
  l.SetPosition(100.0f, 100.0f);
  // A quarter turn about z. The layer stays flat, so unlike a tilted one it is tested at the real
  // local point.
  l.SetRotation(math::Point3(0.0f, 0.0f, 1.5707964f));
  l.SetScale(2.0f, 2.0f);
  bool consumed = false;
  // Local (17, 5) -> scaled (34, 10) -> turned (-10, 34) -> (90, 134).
  ASSERT_EQ(OE_OK, Press(root, 90.0f, 134.0f, &consumed));
  EXPECT_TRUE(consumed);
  // Needs a tolerance, as the angle is a rounded float and the way back to local space is not
  // exact.
  EXPECT_NEAR(17.0f, listener.lastPoint.x, 1e-3f);
  ASSERT_EQ(OE_OK, Press(root, 90.0f, 104.0f, &consumed)); // local (2, 5): clear pixel
  EXPECT_FALSE(consumed);
}

TEST(HitTest, EveryEventKindReachesItsOperation) {
  std::vector<std::string> log;
  MaskLayer l(10, 10);
  RecordingHitListener listener(&log, "l");
  l.SetHitTestListener(&listener);
  const math::Point3 p(1.0f, 1.0f, 0.0f);
  bool consumed = false;
  ASSERT_EQ(OE_OK, l.HandleMouseUp(p, layer::OnMouseUp(), &consumed));
  ASSERT_EQ(OE_OK, l.HandleMouseMove(p, layer::OnMouseMove(), &consumed));
  ASSERT_EQ(OE_OK, l.HandleMouseDrag(p, layer::OnMouseDrag(), &consumed));
  layer::OnMouseWheel wheel;
  // The event carries the delta in 16 unsigned bits, so -120 is stored as 65416, or 0xFF88. It
  // reaches the listener widened without its sign, and the check below pins that down.
  wheel.delta = static_cast<uint16_t>(-120);
  ASSERT_EQ(OE_OK, l.HandleMouseWheel(p, wheel, &consumed));
  EXPECT_EQ((std::vector<std::string>{"l:up", "l:move", "l:drag", "l:wheel"}), log);
  EXPECT_EQ(0xFF88, listener.lastDelta); // upper 16 bits zero
}

TEST(HitTest, BubbledPressReachesAncestorsThatAskForIt) {
  std::vector<std::string> log;
  MaskLayer outer(50, 50), inner(10, 10);
  RecordingHitListener lo(&log, "outer"), li(&log, "inner");
  outer.SetHitTestListener(&lo);
  inner.SetHitTestListener(&li);
  outer.AddChild(&inner);
  bool consumed = false;
  // outer has a listener but has not asked for bubbled presses, so it hears nothing of a press
  // that inner consumed.
  ASSERT_EQ(OE_OK, Press(outer, 5.0f, 5.0f, &consumed));
  EXPECT_EQ((std::vector<std::string>{"inner:down"}), log);
  log.clear();
  // Bubbling is chosen by the ancestor's listener, not by the one that took the hit. outer is then
  // called after inner and is told that the press was already consumed.
  lo.bubbleMask = layer::BubbleDown;
  ASSERT_EQ(OE_OK, Press(outer, 5.0f, 5.0f, &consumed));
  EXPECT_TRUE(consumed);
  EXPECT_EQ((std::vector<std::string>{"inner:down", "outer:bubbled-down(consumed)"}), log);
}

} // namespace
