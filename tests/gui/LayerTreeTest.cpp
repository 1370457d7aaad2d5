/*
 * Checks that a tree of layers keeps its links, draw order, opacity, transforms and cached bounds
 * consistent while it is changed. The tests build small trees, mostly on the stack, since a parent
 * does not own its children. Recording layers and hooks append to one shared log, so the order of
 * a draw can be compared as a list of strings. Setters mostly just mark cached state as stale; a
 * later Draw or UpdateBounds brings it up to date, so the tests call one of these before reading
 * world positions or boxes.
 */
#include "GuiFixtures.h"
#include "Ostrane/Gui/RectHitLayer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using gui_test::RecordingLayer;
using layer::Layer;

namespace {

std::vector<Layer*> Children(const Layer& l) { return l.GetChildren(); }

// Logs its name before returning, so a failing hook still appears in the log. The delegate works
// on the recorder itself and not on a copy, which lets a test change the result between two draws.
struct HookRecorder {
  std::vector<std::string>* log;
  std::string name;
  OEResultEnum result = OE_OK;
  OEResultEnum Call(render::Graphics*, Layer*) {
    log->push_back(name);
    return result;
  }
};

using HookDelegate = base::MemberDelegate2<HookRecorder, render::Graphics*, Layer*, OEResultEnum>;

// The empty box is inside out, with each min at the largest float and each max at the lowest.
// Merging a finite box into it by min and max gives exactly that box. The comparison is exact on
// purpose, since arithmetic on these values would spoil the marker.
bool IsEmptyBox(const math::Box3& b) {
  return b.min.x == FLT_MAX && b.min.y == FLT_MAX && b.min.z == FLT_MAX && b.max.x == -FLT_MAX &&
         b.max.y == -FLT_MAX && b.max.z == -FLT_MAX;
}

TEST(LayerTree, ChildListKeepsOrderAndMovesChildren) {
  Layer root, other, a, b, c;
  root.AddChild(&a);
  root.AddChild(&b);
  root.AddChild(&c);
  root.AddChild(&a); // already a child: moves to the top
  EXPECT_EQ((std::vector<Layer*>{&b, &c, &a}), Children(root));
  // Inserting a layer that is already a child moves it, without leaving a second entry.
  root.InsertChild(&a, 0);
  EXPECT_EQ((std::vector<Layer*>{&a, &b, &c}), Children(root));
  root.InsertChild(&other, 1);
  EXPECT_EQ((std::vector<Layer*>{&a, &other, &b, &c}), Children(root));
  root.RemoveChild(&other);
  Layer stranger;
  // Removing a layer that is not a child changes nothing.
  root.RemoveChild(&stranger);
  EXPECT_EQ((std::vector<Layer*>{&a, &b, &c}), Children(root));
  EXPECT_EQ(nullptr, other.GetParent());

  other.AddChild(&b); // taken from its old parent first
  EXPECT_EQ((std::vector<Layer*>{&a, &c}), Children(root));
  EXPECT_EQ(&other, b.GetParent());
}

TEST(LayerTree, DeletedLayerLeavesParentAndChildren) {
  Layer root, grandchild;
  Layer* middle = new Layer;
  root.AddChild(middle);
  middle->AddChild(&grandchild);
  // The delete has to unlink both ways: the root drops its entry, and the grandchild loses its
  // parent. The grandchild is not deleted along with it, as it lives on the stack.
  delete middle;
  EXPECT_TRUE(root.GetChildren().empty());
  EXPECT_EQ(nullptr, grandchild.GetParent());
  // The orphan can join another tree and be deleted safely afterwards.
  root.AddChild(&grandchild);
  EXPECT_EQ(&root, grandchild.GetParent());
}

TEST(LayerTree, DrawsBackToFrontWithEffectiveOpacity) {
  std::vector<std::string> log;
  RecordingLayer root(&log, "root"), a(&log, "a"), b(&log, "b"), c(&log, "c"), hidden(&log, "hidden"),
      underHidden(&log, "underHidden");
  root.SetOpacity(0.5f);
  a.SetOpacity(0.5f);
  b.SetOpacityInherit(false); // ignores fading above its parent's own opacity
  root.AddChild(&a);
  a.AddChild(&b);
  root.AddChild(&hidden);
  hidden.AddChild(&underHidden);
  hidden.SetVisible(false);
  root.AddChild(&c);

  // These hooks sit on the hidden layer, so the log would show them if an invisible layer still
  // ran its hooks.
  HookRecorder pre{&log, "pre-hidden"}, post{&log, "post-hidden"};
  hidden.PreDrawHook().Reset(new HookDelegate(&pre, &HookRecorder::Call));
  hidden.PostDrawHook().Reset(new HookDelegate(&post, &HookRecorder::Call));

  ASSERT_EQ(OE_OK, root.Draw(nullptr));
  // Layer a shows 0.5 * 0.5 = 0.25. Layer b takes a's own 0.5 but not the root's, so it shows 0.50
  // where inheriting would give 0.25. The hidden layer's subtree leaves no entry.
  EXPECT_EQ((std::vector<std::string>{"root@0.50", "a@0.25", "b@0.50", "c@0.50"}), log);
  EXPECT_FLOAT_EQ(0.5f, b.GetBaseOpacity());
}

TEST(LayerTree, HooksWrapTheSubtreeAndFailuresStopTheDraw) {
  std::vector<std::string> log;
  RecordingLayer root(&log, "root"), a(&log, "a"), b(&log, "b");
  root.AddChild(&a);
  root.AddChild(&b);
  HookRecorder pre{&log, "pre"}, post{&log, "post"};
  root.PreDrawHook().Reset(new HookDelegate(&pre, &HookRecorder::Call));
  root.PostDrawHook().Reset(new HookDelegate(&post, &HookRecorder::Call));
  ASSERT_EQ(OE_OK, root.Draw(nullptr));
  EXPECT_EQ((std::vector<std::string>{"pre", "root@1.00", "a@1.00", "b@1.00", "post"}), log);

  log.clear();
  // The failing layer is logged, but its sibling b and the root's post hook no longer run, and the
  // code 7 comes back unchanged.
  a.mResult = static_cast<OEResultEnum>(7);
  EXPECT_EQ(7, root.Draw(nullptr));
  EXPECT_EQ((std::vector<std::string>{"pre", "root@1.00", "a@1.00"}), log);

  log.clear();
  // A post hook's failure becomes the result even though the whole subtree was drawn.
  post.result = static_cast<OEResultEnum>(3);
  a.mResult = OE_OK;
  EXPECT_EQ(3, root.Draw(nullptr));
  log.clear();
  // The post hook still returns 3 here, so getting OE_FAIL shows that the draw ended at the pre
  // hook.
  pre.result = OE_FAIL;
  EXPECT_EQ(OE_FAIL, root.Draw(nullptr));
  EXPECT_EQ((std::vector<std::string>{"pre"}), log);
}

TEST(LayerTree, WorldTransformFollowsMovedAncestors) {
  std::vector<std::string> log;
  Layer root;
  RecordingLayer child(&log, "child");
  root.SetPosition(100.0f, 50.0f);
  root.AddChild(&child); // under a changed parent
  EXPECT_TRUE(child.IsParentChanged());
  child.SetPosition(5.0f, 6.0f);
  ASSERT_EQ(OE_OK, root.Draw(nullptr));
  math::Point3 origin;
  // Transforming the zero point gives the child's world position: 100 + 5 and 50 + 6.
  child.GetTransform().Matrix().TransformPoint(origin);
  EXPECT_FLOAT_EQ(105.0f, origin.x);
  EXPECT_FLOAT_EQ(56.0f, origin.y);

  // Only the root moves; the child's world matrix has to follow although none of its own setters
  // was called.
  root.SetPosition(200.0f, 50.0f);
  ASSERT_EQ(OE_OK, root.Draw(nullptr));
  // TransformPoint overwrites its argument, so the point is set back to zero.
  origin = math::Point3();
  child.GetTransform().Matrix().TransformPoint(origin);
  EXPECT_FLOAT_EQ(205.0f, origin.x);
}

TEST(LayerTree, SettersIgnoreChangesWithinTolerance) {
  Layer l;
  // The step is too small to count, so the setter marks neither the transform nor the outer box as
  // changed.
  l.SetPosition(0.0001f, 0.0f);
  EXPECT_FALSE(l.IsTransformChanged());
  EXPECT_TRUE(l.IsOuterBoundsValid());
  l.SetScale(2.0f, 2.0f);
  EXPECT_TRUE(l.IsTransformChanged());
  EXPECT_FALSE(l.IsOuterBoundsValid());
}

struct BoundsCase {
  const char* name;
  math::Point3 position;
  float rotationZ;
  math::Point3 scale;
  float minX, minY, maxX, maxY;
};

class OuterBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(OuterBounds, EnclosesTransformedContent) {
  const BoundsCase& c = GetParam();
  std::vector<std::string> log;
  RecordingLayer l(&log, "l", 20, 10);
  l.SetPosition(c.position);
  l.SetRotation(math::Point3(0.0f, 0.0f, c.rotationZ));
  l.SetScale(c.scale);
  // The return value tells whether a box was brought up to date: true after the setters, false on
  // the second call below.
  EXPECT_TRUE(l.UpdateBounds());
  const math::Box3& b = l.GetOuterBounds();
  EXPECT_NEAR(c.minX, b.min.x, 1e-4f) << c.name;
  EXPECT_NEAR(c.minY, b.min.y, 1e-4f) << c.name;
  EXPECT_NEAR(c.maxX, b.max.x, 1e-4f) << c.name;
  EXPECT_NEAR(c.maxY, b.max.y, 1e-4f) << c.name;
  EXPECT_FALSE(l.UpdateBounds()) << c.name; // nothing changed since
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OuterBounds,
    ::testing::Values(BoundsCase{"plain", {0, 0, 0}, 0.0f, {1, 1, 1}, 0, 0, 20, 10},
                      BoundsCase{"moved", {5, -3, 0}, 0.0f, {1, 1, 1}, 5, -3, 25, 7},
                      BoundsCase{"scaled", {0, 0, 0}, 0.0f, {2, 0.5f, 1}, 0, 0, 40, 5},
                      BoundsCase{"mirrored", {0, 0, 0}, 0.0f, {-1, 1, 1}, -20, 0, 0, 10},
                      BoundsCase{"quarterTurn", {0, 0, 0}, 1.5707964f, {1, 1, 1}, -10, 0, 0, 20},
                      BoundsCase{"belowTolerance", {0, 0, 0}, 0.0001f, {1, 1, 1}, 0, 0, 20, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayerTree, EmptyLayerKeepsEmptyBoxesWhateverItsTransform) {
  Layer l;
  l.SetPosition(10.0f, 10.0f);
  l.SetScale(3.0f, 3.0f);
  l.SetRotation(math::Point3(0.0f, 0.0f, 1.0f));
  l.UpdateBounds();
  EXPECT_TRUE(IsEmptyBox(l.GetOwnBounds()));
  // Scaling the marker values by 3 would overflow to infinity, so an empty box has to bypass the
  // transform.
  EXPECT_TRUE(IsEmptyBox(l.GetOuterBounds()));
}

TEST(LayerTree, CombinedBoundsGrowWithChildrenAndShrinkWhenTheyChange) {
  std::vector<std::string> log;
  Layer root;
  RecordingLayer a(&log, "a", 10, 10), b(&log, "b", 10, 10);
  root.AddChild(&a);
  root.AddChild(&b);
  b.SetPosition(30.0f, 5.0f);
  root.UpdateBounds();
  EXPECT_FLOAT_EQ(40.0f, root.GetOuterBounds().max.x);
  EXPECT_FLOAT_EQ(15.0f, root.GetOuterBounds().max.y);
  // The combined box must be rebuilt and not merely grown, or the old right edge of 40 would
  // remain.
  b.SetPosition(0.0f, 0.0f);
  EXPECT_TRUE(root.UpdateBounds());
  EXPECT_FLOAT_EQ(10.0f, root.GetOuterBounds().max.x);
}

TEST(LayerTree, ToLocalUndoesMoveRotationAndScale) {
  Layer l;
  l.SetPosition(100.0f, 50.0f);
  l.SetRotation(math::Point3(0.0f, 0.0f, 1.5707964f));
  l.SetScale(2.0f, 2.0f);
  // Local (10, 0) scaled to (20, 0), turned to (0, 20), moved to (100, 70).
  const math::Point3 p = l.ToLocal(math::Point3(100.0f, 70.0f, 0.0f));
  // The steps are undone in reverse: minus the position gives (0, 20), turned back (20, 0), and
  // halved (10, 0).
  EXPECT_NEAR(10.0f, p.x, 1e-4f);
  EXPECT_NEAR(0.0f, p.y, 1e-4f);
}

TEST(LayerTree, RectLayerBoundsFollowItsRectangle) {
  layer::RectHitLayer r;
  r.SetRect(math::RectF(10.0f, 20.0f, 30.0f, 40.0f));
  r.UpdateBounds();
  EXPECT_FLOAT_EQ(10.0f, r.GetOuterBounds().min.x);
  EXPECT_FLOAT_EQ(60.0f, r.GetOuterBounds().max.y);
  // No explicit invalidation follows, so SetRect itself has to mark the bounds as stale. The
  // rectangle is given as position and size, hence 20 + 40 = 60 above.
  r.SetRect(math::RectF(0.0f, 0.0f, 5.0f, 5.0f));
  EXPECT_TRUE(r.UpdateBounds());
  EXPECT_FLOAT_EQ(5.0f, r.GetOuterBounds().max.x);
}

} // namespace
