/*
 * Checks the 2D and 3D transforms through the points they move and through the mode they end up
 * in. Both types keep simple call sequences as lazy parts, from which the matrix is built when
 * read, and switch to an explicit matrix once a call no longer fits those parts. The tables run a
 * sequence on a fresh transform, send one point through it and then compare the point and
 * IsExplicit. Further tests compare the two modes with each other, pin when the matrix is rebuilt,
 * and check how a child combines with its parent.
 */
#include "Ostrane/Core/Base/Math/Transform2D.h"
#include "Ostrane/Core/Base/Math/Transform3D.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using math::Point2;
using math::Point3;
using math::Transform2D;
using math::Transform3D;

// The 2D matrix is laid out for column vectors, with the translation in elements 2 and 5, unlike
// the 3D one, which takes row vectors. The bottom row is not read.
Point2 Apply(const Transform2D& t, Point2 p) {
  const float* m = t.Matrix();
  return Point2(m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]);
}

// The point is taken by value, so the in-place transform changes only this copy.
Point3 Apply(const Transform3D& t, Point3 p) {
  t.Matrix().TransformPoint(p);
  return p;
}

constexpr float kHalfPi = 1.5707963f;

TEST(Transform2D, FreshIsIdentity) {
  Transform2D t;
  const float* m = t.Matrix();
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], identity[i]) << i;
  EXPECT_FALSE(t.IsExplicit());
}

// One row of the table: build receives a fresh transform, in is the point sent through it, and out
// and explicitAfter are what must result.
struct Case2D {
  const char* name;
  std::function<void(Transform2D&)> build;
  bool explicitAfter;
  Point2 in, out;
};

TEST(Transform2D, CompositionTable) {
  // Lazy parts apply the scale first, so a scale that follows a real translation or a rotation
  // goes explicit, as does a rotation after a scale. Within the tolerance the order is bent
  // instead: 1 * 2 + 0.0001 = 2.0001, where strict call order would give 2.0002. A factor of -1 on
  // x stays lazy once; a second mirror goes explicit even though the two cancel out. Positive
  // angles turn +x towards -y, so (10, 0) lands on (0, -10).
  const std::vector<Case2D> cases = {
      {"translate then rotate 90 degrees",
       [](Transform2D& t) { t.Translate(10, 0); t.RotateDegrees(90); }, false, {0, 0}, {0, -10}},
      {"scale after translate",
       [](Transform2D& t) { t.Translate(5, 5); t.Scale(2, 2); }, true, {1, 1}, {12, 12}},
      {"scale then translate",
       [](Transform2D& t) { t.Scale(2, 3); t.Translate(1, 1); }, false, {1, 1}, {3, 4}},
      {"mirror stays lazy",
       [](Transform2D& t) { t.Scale(-1, 1); }, false, {3, 4}, {-3, 4}},
      {"negative non-mirror scale",
       [](Transform2D& t) { t.Scale(-2, 1); }, true, {3, 4}, {-6, 4}},
      {"second mirror undoes the first",
       [](Transform2D& t) { t.Scale(-1, 1); t.Scale(-1, 1); }, true, {3, 4}, {3, 4}},
      {"negative y scale",
       [](Transform2D& t) { t.Scale(1, -1); }, true, {3, 4}, {3, -4}},
      {"rotations add up lazily",
       [](Transform2D& t) { t.Rotate(0.5f); t.Rotate(kHalfPi - 0.5f); }, false, {1, 0}, {0, -1}},
      {"rotate after scale",
       [](Transform2D& t) { t.Scale(2, 2); t.Rotate(kHalfPi); }, true, {1, 0}, {0, -2}},
      {"scale after rotate",
       [](Transform2D& t) { t.Rotate(kHalfPi); t.Scale(2, 1); }, true, {1, 0}, {0, -1}},
      {"translation within the tolerance does not block a lazy scale",
       [](Transform2D& t) { t.Translate(0.0001f, -0.0002f); t.Scale(2, 2); }, false, {1, 1}, {2.0001f, 1.9998f}},
      {"translation beyond the tolerance does",
       [](Transform2D& t) { t.Translate(0.001f, 0); t.Scale(2, 2); }, true, {1, 1}, {2.002f, 2}},
      {"explicit mode keeps composing in call order",
       [](Transform2D& t) { t.Scale(-2, 1); t.Translate(1, 0); t.RotateDegrees(180); }, true, {1, 0}, {1, 0}},
      {"reset returns to the identity",
       [](Transform2D& t) { t.Scale(-2, 1); t.Reset(); }, false, {3, 4}, {3, 4}},
  };
  for (const Case2D& c : cases) {
    SCOPED_TRACE(c.name);
    Transform2D t;
    c.build(t);
    const Point2 out = Apply(t, c.in);
    // The mode is checked after the matrix was read, so reading must not change it either.
    EXPECT_EQ(t.IsExplicit(), c.explicitAfter);
    EXPECT_NEAR(out.x, c.out.x, 1e-5f);
    EXPECT_NEAR(out.y, c.out.y, 1e-5f);
  }
}

TEST(Transform2D, LazyAndExplicitAgree) {
  // translate a, rotate r, translate b is R(p + a) + b either way. A unit
  // scale first forces the explicit road.
  Transform2D lazy, forced;
  lazy.Translate(3, -2);
  lazy.Rotate(0.7f);
  lazy.Translate(-1, 5);
  forced.Scale(1, 1);
  forced.Translate(3, -2);
  forced.Rotate(0.7f);
  forced.Translate(-1, 5);
  // Without these two checks the loop could compare one mode with itself and prove nothing.
  ASSERT_FALSE(lazy.IsExplicit());
  ASSERT_TRUE(forced.IsExplicit());
  for (const Point2 p : {Point2(0, 0), Point2(1, 2), Point2(-7, 4)}) {
    const Point2 a = Apply(lazy, p), b = Apply(forced, p);
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
  }
}

TEST(Transform2D, MatrixIsRebuiltOnlyWhenLazyPartsChange) {
  Transform2D t;
  t.Translate(1, 2);
  const float replaced[9] = {2, 0, 0, 0, 2, 0, 0, 0, 1};
  // Dirty: the next read rebuilds from the lazy parts.
  t.SetMatrix(replaced);
  // The 1 comes from Translate(1, 2); the replaced matrix holds 0 there. This read also leaves the
  // transform clean, which the next step relies on.
  EXPECT_EQ(t.Matrix()[2], 1.0f);
  // Clean: the matrix set stays.
  t.SetMatrix(replaced);
  EXPECT_EQ(t.Matrix()[0], 2.0f);
  EXPECT_EQ(t.Matrix()[2], 0.0f);

  // A copy takes over the matrix as well as the lazy parts, without a rebuild. The two disagree
  // here: the matrix has no translation, yet Translation1 still holds (1, 2), because SetMatrix
  // leaves the parts alone.
  Transform2D copy = t;
  EXPECT_EQ(copy.Matrix()[0], 2.0f);
  EXPECT_EQ(copy.Translation1().y, 2.0f);
}

struct Case3D {
  const char* name;
  std::function<void(Transform3D&)> build;
  bool explicitAfter;
  Point3 in, out;
};

TEST(Transform3D, CompositionTable) {
  // The rules differ from 2D. A scale after a first translation stays lazy and scales it, (1 + 1)
  // * 2 = 4, but after a scale and a translation it goes explicit: (1 * 2 + 1) * 3 = 9. A negative
  // factor goes explicit even when it is -1, and so does a second rotation about the same axis.
  // Positive z angles turn +x towards +y, so translate, rotate, translate takes the origin to (1,
  // 0, 0), (0, 1, 0) and then (0, 1, 5).
  const std::vector<Case3D> cases = {
      {"fresh is identity", [](Transform3D&) {}, false, {1, 2, 3}, {1, 2, 3}},
      {"translate then scale stays lazy and scales the translation",
       [](Transform3D& t) { t.Translate(1, 0, 0); t.Scale(2, 3, 4); }, false, {1, 1, 1}, {4, 3, 4}},
      {"scale then translate",
       [](Transform3D& t) { t.Scale(2, 2, 2); t.Translate(1, 1, 1); }, false, {1, 1, 1}, {3, 3, 3}},
      {"scale after translation 2",
       [](Transform3D& t) { t.Scale(2, 2, 2); t.Translate(1, 0, 0); t.Scale(3, 1, 1); }, true, {1, 0, 0}, {9, 0, 0}},
      {"translation 2 within the tolerance keeps a scale lazy",
       [](Transform3D& t) { t.Scale(2, 2, 2); t.Translate(0, 0.0001f, 0); t.Scale(3, 1, 1); }, false, {1, 0, 0},
       {6, 0, 0}},
      {"negative factor",
       [](Transform3D& t) { t.Scale(-1, 1, 1); }, true, {1, 2, 3}, {-1, 2, 3}},
      {"rotate about z",
       [](Transform3D& t) { t.Rotate(0, 0, kHalfPi); }, false, {1, 0, 0}, {0, 1, 0}},
      {"second rotation goes explicit",
       [](Transform3D& t) { t.Rotate(0, 0, 0.5f); t.Rotate(0, 0, kHalfPi - 0.5f); }, true, {1, 0, 0}, {0, 1, 0}},
      {"rotate after scale",
       [](Transform3D& t) { t.Scale(2, 2, 2); t.Rotate(0, 0, kHalfPi); }, true, {1, 0, 0}, {0, 2, 0}},
      {"translate, rotate, translate",
       [](Transform3D& t) { t.Translate(1, 0, 0); t.Rotate(0, 0, kHalfPi); t.Translate(0, 0, 5); }, false,
       {0, 0, 0}, {0, 1, 5}},
      {"reset",
       [](Transform3D& t) { t.Scale(-1, 1, 1); t.Reset(); }, false, {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case3D& c : cases) {
    SCOPED_TRACE(c.name);
    Transform3D t;
    c.build(t);
    const Point3 out = Apply(t, c.in);
    EXPECT_EQ(t.IsExplicit(), c.explicitAfter);
    EXPECT_NEAR(out.x, c.out.x, 1e-5f);
    EXPECT_NEAR(out.y, c.out.y, 1e-5f);
    EXPECT_NEAR(out.z, c.out.z, 1e-5f);
  }
}

TEST(Transform3D, CombineAppliesTheOtherAfterThis) {
  // The layer tree's use: own scale, rotation and position, then the
  // parent's world transform, lazy or explicit.
  Transform3D parentLazy;
  parentLazy.Scale(2, 2, 2);
  parentLazy.Translate(10, 0, 0);
  Transform3D parentExplicit;
  parentExplicit.Rotate(0, 0, kHalfPi);
  // The second rotation is what makes this parent explicit, so that the loop covers Combine with
  // both kinds.
  parentExplicit.Rotate(0.2f, 0, 0);
  ASSERT_TRUE(parentExplicit.IsExplicit());

  for (const Transform3D* parent : {&parentLazy, &parentExplicit}) {
    Transform3D child;
    child.Scale(3, 1, 1);
    child.Translate(1, 2, 3);
    // Combine changes its own object, so it works on a copy; the untouched child is still needed
    // for the expected value.
    Transform3D combined = child;
    combined.Combine(*parent);
    for (const Point3 p : {Point3(0, 0, 0), Point3(1, -1, 2)}) {
      // With the lazy parent, (1, -1, 2) becomes (4, 1, 5) in the child and (18, 2, 10) in the
      // parent. The opposite order would give x = (1 * 2 + 10) * 3 + 1 = 37.
      const Point3 expected = Apply(*parent, Apply(child, p));
      const Point3 actual = Apply(combined, p);
      EXPECT_NEAR(actual.x, expected.x, 1e-4f);
      EXPECT_NEAR(actual.y, expected.y, 1e-4f);
      EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }
  }

  Transform3D twice;
  twice.Translate(1, 0, 0);
  // Combining with itself must read the argument before overwriting it; the translation doubles
  // from 1 to 2.
  twice.Combine(twice);
  const Point3 moved = Apply(twice, Point3(0, 0, 0));
  EXPECT_NEAR(moved.x, 2.0f, 1e-6f);
}

} // namespace
