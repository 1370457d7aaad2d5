// The wave hints' anchors on the screen and the area each one answers.
#include "Content/TDFrameEntry.h"
#include "Hud/WaveHints.h"

#include <gtest/gtest.h>

namespace {

// A hint of the picture's size 60 x 40 anchored at the point.
TDFrameEntry& hintAt(WaveHints& hints, float x, float y) {
  hints.addHint(x, y);
  TDFrameEntry& hint = *hints.hints.back();
  hint.w = 60.0f;
  hint.h = 40.0f;
  return hint;
}

TEST(WaveHints, AnchorsStayOnTheScreenAsWholeNumbers) {
  struct Case {
    float x, y, anchorX, anchorY;
  } cases[] = {{1100, 300, 1024, 300}, {300, 800, 300, 760}, {-40, 200.7f, 0, 200}, {512.9f, -3, 512, 0}};
  WaveHints hints(nullptr);
  for (const Case& c : cases) {
    hints.addHint(c.x, c.y);
    EXPECT_EQ(hints.hints.back()->x, c.anchorX) << c.x;
    EXPECT_EQ(hints.hints.back()->y, c.anchorY) << c.y;
  }
  hints.clear();
  EXPECT_TRUE(hints.empty());
}

TEST(WaveHints, AHintExtendsAwayFromTheNearerSideOfTheScreen) {
  struct Case {
    float anchorX, anchorY, px, py;
    bool hit;
  } cases[] = {
      {300, 300, 300, 300, true},    // the left edge of a left-half hint
      {300, 300, 360, 320, true},    {300, 300, 299, 300, false}, {300, 300, 330, 321, false},
      {1024, 300, 964, 300, false},  // the left edge of a right-half hint
      {1024, 300, 965, 280, true},   {1024, 300, 1024, 300, false},
      {300, 760, 330, 725, true},    // low on the screen: also the area above the anchor
      {300, 760, 330, 781, false},   {300, 760, 330, 719, false},
  };
  for (const Case& c : cases) {
    WaveHints hints(nullptr);
    EXPECT_FALSE(hints.hitTest(c.px, c.py));
    hintAt(hints, c.anchorX, c.anchorY);
    EXPECT_EQ(hints.hitTest(c.px, c.py), c.hit) << c.anchorX << "," << c.anchorY << " at " << c.px << "," << c.py;
  }
}

TEST(WaveHints, ThePictureRestsBesideAndLowHintsAboveTheirAnchor) {
  WaveHints hints(nullptr);
  float x = 0, y = 0;
  WaveHints::pictureCentre(hintAt(hints, 300, 300), x, y);
  EXPECT_EQ(x, 330.0f);
  EXPECT_EQ(y, 300.0f);
  WaveHints::pictureCentre(hintAt(hints, 1024, 760), x, y);
  EXPECT_EQ(x, 994.0f);
  EXPECT_EQ(y, 740.0f);
}

} // namespace
