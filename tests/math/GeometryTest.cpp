/*
 * Pins the numeric behaviour of the math types: comparing points, growing boxes, uniting
 * rectangles, stepping towards a target and composing 4x4 matrices. Many expected values are small
 * whole numbers that float holds exactly, so those checks use zero tolerance, and only the
 * rotation test allows slack for sine and cosine. The matrix tests rest on one convention: points
 * are row vectors, the translation sits in elements 12 to 14, and a product applies its left
 * operand first. The tests share no state and can run in any order.
 */
#include "Ostrane/Core/Base/Math/Math.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using math::Box3;
using math::Matrix4;
using math::Point3;

// A tolerance of 0 demands equal coordinates. Failures are reported at these lines, not at the
// caller's, so the printed values have to tell which check it was.
void ExpectNear(const Point3& actual, const Point3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Equals and != are checked separately because they are not opposites: a NaN coordinate makes both
// false. Near the bound, float rounding decides: 1.0002f - 1 is about 0.00020003 and differs,
// while 100.0002f - 100 is about 0.000198 and is equal.
TEST(Point3, EqualityUsesTheZeroTolerance) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Point3 a, b;
    bool equals, differs;
  } cases[] = {
      {{1, 2, 3}, {1, 2, 3}, true, false},
      {{0, 0, 0}, {0.0002f, 0, 0}, true, false},    // exactly the bound
      {{0, 0, 0}, {0, -0.0002f, 0}, true, false},
      {{0, 0, 0}, {0, 0, 0.00021f}, false, true},
      {{1, 1, 1}, {1.0002f, 1, 1}, false, true},    // 1.0002f is 1.00020003
      {{100, 0, 0}, {100.0002f, 0, 0}, true, false}, // 100.0002f is 100.000198
      {{100, 0, 0}, {100.001f, 0, 0}, false, true},
      {{nan, 0, 0}, {0, 0, 0}, false, false},       // NaN is neither equal nor different
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << "," << c.a.z << " vs " << c.b.x << "," << c.b.y
                                    << "," << c.b.z);
    EXPECT_EQ(c.a.Equals(c.b), c.equals);
    EXPECT_EQ(c.a != c.b, c.differs);
  }
}

TEST(Box3, ExtendMergeAndCorners) {
  Box3 box;
  // An empty box is inside out, with min at the largest float and max at its negative, so the
  // first point added becomes both corners.
  EXPECT_EQ(box.min.x, FLT_MAX);
  EXPECT_EQ(box.max.z, -FLT_MAX);

  box.Extend(Point3(1, 2, 3));
  ExpectNear(box.min, Point3(1, 2, 3), 0);
  ExpectNear(box.max, Point3(1, 2, 3), 0);
  box.Extend(Point3(-1, 5, 0));
  ExpectNear(box.min, Point3(-1, 2, 0), 0);
  ExpectNear(box.max, Point3(1, 5, 3), 0);

  Box3 other;
  other.Extend(Point3(4, -4, 1));
  box.Merge(other);
  ExpectNear(box.min, Point3(-1, -4, 0), 0);
  ExpectNear(box.max, Point3(4, 5, 3), 0);

  // Merging an empty box changes nothing.
  Box3 empty;
  box.Merge(empty);
  ExpectNear(box.min, Point3(-1, -4, 0), 0);

  // Corners 0 to 3 lie on min y and 4 to 7 on max y. Both groups go round in x and z as (min,
  // min), (min, max), (max, max), (max, min).
  const Point3 corners[] = {{-1, -4, 0}, {-1, -4, 3}, {4, -4, 3}, {4, -4, 0},
                            {-1, 5, 0},  {-1, 5, 3},  {4, 5, 3},  {4, 5, 0}};
  for (int i = 0; i < 8; ++i) ExpectNear(box.GetCorner(i), corners[i], 0);
  // An index outside 0 to 7 gives the origin, which cannot be mistaken for a corner here, as x is
  // -1 or 4 at all of them.
  ExpectNear(box.GetCorner(8), Point3(0, 0, 0), 0);
  ExpectNear(box.GetCorner(-1), Point3(0, 0, 0), 0);

  box.Reset();
  EXPECT_EQ(box.min.y, FLT_MAX);
  EXPECT_EQ(box.max.y, -FLT_MAX);
}

TEST(Box3, NaNTakesTheOtherValue) {
  Box3 box;
  box.Extend(Point3(1, 1, 1));
  // The NaN lands in both x bounds instead of being skipped, while y is still extended from 1 down
  // to 0.
  box.Extend(Point3(std::nanf(""), 0, 0));
  EXPECT_TRUE(std::isnan(box.min.x));
  EXPECT_TRUE(std::isnan(box.max.x));
  EXPECT_EQ(box.min.y, 0.0f);
}

TEST(RectI, UnionHoldsBoth) {
  math::RectI a(0, 0, 10, 10);
  // The far edges set the size: x runs from -5 to max(10, -5 + 3) = 10, so 15 wide, and y from 0
  // to max(10, 2 + 20) = 22.
  a.Union(math::RectI(-5, 2, 3, 20));
  EXPECT_EQ(a.x, -5);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.width, 15);
  EXPECT_EQ(a.height, 22);
}

// MoveTowards changes the value in place and returns true only if the distance was already shorter
// than the step, so the exact landing from 5 to 6 still returns false.
TEST(MoveTowards, StepsAndArrival) {
  struct Case {
    float value, step, target;
    bool done;
    float after;
  } cases[] = {
      {5, 2, 6, true, 6},      // closer than a step: lands and is done
      {5, 1, 6, false, 6},     // a full step that lands exactly: not yet done
      {6, 1, 6, true, 6},      // already there
      {5, 1, 10, false, 6},
      {5, 1, 0, false, 4},     // target below: moves down
      {-3, 0.5f, -3.2f, true, -3.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " step " << c.step << " to " << c.target);
    float value = c.value;
    EXPECT_EQ(math::MoveTowards(value, c.step, c.target), c.done);
    EXPECT_EQ(value, c.after);
  }
  float value = 5;
  // This call lands on 6 and the next one reports it, so a loop that waits for true runs once more
  // after arriving.
  math::MoveTowards(value, 1, 6);
  EXPECT_TRUE(math::MoveTowards(value, 1, 6));
}

// Fills the elements in index order, four to a row. A shorter list leaves the rest at zero, as the
// default constructor clears them.
Matrix4 FromRows(std::initializer_list<float> values) {
  Matrix4 m;
  int i = 0;
  for (float v : values) m[i++] = v;
  return m;
}

TEST(Matrix4, RowVectorsAndProductOrder) {
  Matrix4 identity(true);
  Point3 p(1, 2, 3);
  identity.TransformPoint(p);
  ExpectNear(p, Point3(1, 2, 3), 0);

  Matrix4 zero;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(zero[i], 0.0f);

  // A translates by (1, 0, 0), B scales x by 2: A x B applies A first.
  Matrix4 a(true), b(true);
  a.SetTranslation(Point3(1, 0, 0));
  b.SetScale(Point3(2, 1, 1));
  Point3 out;
  (a * b).TransformPoint(Point3(1, 0, 0), out);
  // (1 + 1) * 2 = 4, whereas scaling first gives 1 * 2 + 1 = 3 below.
  ExpectNear(out, Point3(4, 0, 0), 0);
  (b * a).TransformPoint(Point3(1, 0, 0), out);
  ExpectNear(out, Point3(3, 0, 0), 0);

  // Multiplying into one of the operands.
  Matrix4 c = a;
  c *= b;
  c.TransformPoint(Point3(1, 0, 0), out);
  ExpectNear(out, Point3(4, 0, 0), 0);
  c = a;
  // The destination is also both operands, so the product must not read elements it has already
  // overwritten. Two translations by 1 add up to 2.
  c.Multiply(c, c);
  c.TransformPoint(Point3(0, 0, 0), out);
  ExpectNear(out, Point3(2, 0, 0), 0);

  // No symmetry here, so swapped rows and columns would show: x is 1 + 4 + 7 + 10 = 22, against 1
  // + 2 + 3 = 6 if read the other way.
  const Matrix4 general = FromRows({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1});
  general.TransformPoint(Point3(1, 1, 1), out);
  ExpectNear(out, Point3(22, 26, 30), 0);
}

TEST(Matrix4, ScaleAndTranslationRow) {
  Matrix4 m(true);
  m.SetTranslation(Point3(10, 20, 30));
  // SetScale leaves the translation row alone, while Scale below composes after it and multiplies
  // it too: 10 * 2 = 20, 20 * 3 = 60, 30 * 4 = 120.
  m.SetScale(Point3(2, 3, 4));
  EXPECT_EQ(m[12], 10.0f);
  EXPECT_EQ(m[13], 20.0f);
  EXPECT_EQ(m[14], 30.0f);

  Matrix4 n(true);
  n.SetTranslation(Point3(10, 20, 30));
  n.Scale(Point3(2, 3, 4));
  EXPECT_EQ(n[0], 2.0f);
  EXPECT_EQ(n[12], 20.0f);
  EXPECT_EQ(n[13], 60.0f);
  EXPECT_EQ(n[14], 120.0f);

  n.Translate(Point3(1, 1, 1));
  EXPECT_EQ(n[12], 21.0f);
}

TEST(Matrix4, EulerRotationIsRollPitchYaw) {
  const float half = 1.5707963f;
  Matrix4 m(true);
  m.SetRotation(Point3(0, 0, half));
  Point3 p;
  m.TransformPoint(Point3(1, 0, 0), p);
  ExpectNear(p, Point3(0, 1, 0));

  // One call with three angles equals z, then x, then y about single axes.
  const Point3 angles(0.3f, -1.1f, 2.0f);
  Matrix4 combined(true);
  combined.Rotate(angles);
  Matrix4 stepwise(true);
  stepwise.Rotate(Point3(0, 0, angles.z));
  stepwise.Rotate(Point3(angles.x, 0, 0));
  stepwise.Rotate(Point3(0, angles.y, 0));
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(combined[i], stepwise[i], 1e-6f) << i;

  // SetRotation keeps the translation row; Rotate turns it.
  Matrix4 t(true);
  t.SetTranslation(Point3(1, 0, 0));
  t.SetRotation(Point3(0, 0, half));
  EXPECT_EQ(t[12], 1.0f);
  Matrix4 r(true);
  r.SetTranslation(Point3(1, 0, 0));
  r.Rotate(Point3(0, 0, half));
  EXPECT_NEAR(r[12], 0.0f, 1e-6f);
  EXPECT_NEAR(r[13], 1.0f, 1e-6f);
}

} // namespace
