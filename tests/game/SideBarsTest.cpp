// Which bars a game state shows, and where the side pictures land in them,
// read back from the recorded triangles.
#include "App/SideBars.h"

#include "draw/DrawFixture.h"

#include "Ostrane/Core/Render/Image.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using render::SVertex2D;

// Rectangles are given as left, top, width and height. The upright bars are 100 x 64 and leave the
// design area between x = 100 and x = 500. Without bars the rectangles keep their defaults.
framework::ScreenLayout Layout(bool bars, bool vertical) {
  framework::ScreenLayout layout;
  layout.mBars = bars;
  layout.mBarsVertical = vertical;
  if (bars && vertical) {
    layout.mBarRects[0] = math::RectF(0.0f, 0.0f, 100.0f, 64.0f);
    layout.mBarRects[1] = math::RectF(500.0f, 0.0f, 100.0f, 64.0f);
  } else if (bars) {
    layout.mBarRects[0] = math::RectF(0.0f, 0.0f, 1024.0f, 32.0f);
    layout.mBarRects[1] = math::RectF(0.0f, 800.0f, 1024.0f, 32.0f);
  }
  return layout;
}

TEST(SideBars, OnlyTheFourMenuStatesShowAnything) {
  const framework::ScreenLayout none = Layout(false, false);
  const framework::ScreenLayout letterbox = Layout(true, false);
  const framework::ScreenLayout pillarbox = Layout(true, true);
  // Side panels need bars that are present and upright. With flat bars or none, the same states
  // ask for black.
  for (int state : {5, 6, 8, 16}) {
    EXPECT_EQ(chooseBarsDrawing(state, pillarbox), BarsDrawing::SidePanels) << state;
    EXPECT_EQ(chooseBarsDrawing(state, letterbox), BarsDrawing::Black) << state;
    EXPECT_EQ(chooseBarsDrawing(state, none), BarsDrawing::Black) << state;
  }
  for (int state : {-1, 0, 1, 2, 3, 4, 7, 11, 12, 13, 14, 15, 21}) {
    EXPECT_EQ(chooseBarsDrawing(state, pillarbox), BarsDrawing::Nothing) << state;
    EXPECT_EQ(chooseBarsDrawing(state, letterbox), BarsDrawing::Nothing) << state;
  }
}

class SideBarsDraw : public draw_test::DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    left.reset(render.LoadImage(std::wstring(OSTRANE_DRAW_DATA L"/sprite.png")));
    right.reset(render.LoadImage(std::wstring(OSTRANE_DRAW_DATA L"/sprite.png")));
    ASSERT_TRUE(left && right);
    // The expected corners below are worked out from this height, so another sprite would make
    // them meaningless.
    ASSERT_EQ(left->Height(), 16);
  }
  // Top-left and bottom-right corner of each quad drawn.
  std::vector<std::pair<SVertex2D, SVertex2D>> Quads() const {
    const std::vector<SVertex2D> v = DrawnVertices<SVertex2D>();
    std::vector<std::pair<SVertex2D, SVertex2D>> quads;
    // A quad is six vertices, two triangles, with the top-left corner at index 0 and the
    // bottom-right at index 2. Adding 6 on the left keeps the test right for an empty list, where
    // subtracting from an unsigned size would wrap.
    for (size_t at = 0; at + 6 <= v.size(); at += 6) quads.emplace_back(v[at], v[at + 2]);
    return quads;
  }
  std::unique_ptr<render::Image> left;
  std::unique_ptr<render::Image> right;
};

TEST_F(SideBarsDraw, PicturesFillTheBarsTouchingTheDesignArea) {
  ASSERT_EQ(drawSidePanelsInBars(*graphics, Layout(true, true), left.get(), right.get()), OE_OK);
  // The vertices are read back only after the frame has been ended and replayed.
  EndAndReplay();
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  // Scale 64 / 16: the left picture ends at the left bar's inner edge.
  EXPECT_FLOAT_EQ(quads[0].first.x, 36.0f - 0.5f);
  // At scale 4 the 16 pixel wide picture becomes 64 wide, so it runs from 36 to 100. Every corner
  // is expected half a pixel up and to the left of its nominal place.
  EXPECT_FLOAT_EQ(quads[0].second.x, 100.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[0].second.y, 64.0f - 0.5f);
  // The right picture starts at its bar's inner edge and ends at 564, short of the bar's outer
  // edge at 600.
  EXPECT_FLOAT_EQ(quads[1].first.x, 500.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[1].second.x, 564.0f - 0.5f);
}

TEST_F(SideBarsDraw, AMissingPictureIsLeftOutAndNeverDividesTheScale) {
  ASSERT_EQ(drawSidePanelsInBars(*graphics, Layout(true, true), nullptr, right.get()), OE_OK);
  EndAndReplay();
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  // The scale comes from the picture that is there.
  EXPECT_FLOAT_EQ(quads[0].first.x, 500.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[0].second.x, 564.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[0].second.y, 64.0f - 0.5f);

  // The replay ended the first frame. A second one is begun with the recorded primitives cleared,
  // so the quad drawn above is not counted again.
  render.mPrimitives.clear();
  ASSERT_EQ(render.BeginFrame(), OE_OK);
  // With both pictures absent there is no height to take a scale from. The calls still succeed and
  // draw nothing.
  ASSERT_EQ(drawSidePanelsInBars(*graphics, Layout(true, true), nullptr, nullptr), OE_OK);
  ASSERT_EQ(drawSidePanelsInDesign(*graphics, nullptr, nullptr), OE_OK);
  EXPECT_TRUE(EndAndReplay().empty());
}

TEST_F(SideBarsDraw, DesignPanelsExtendTheBaseAreaToBothSides) {
  ASSERT_EQ(drawSidePanelsInDesign(*graphics, left.get(), right.get()), OE_OK);
  EndAndReplay();
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  // No layout is involved here: the pictures are scaled to the design height of 768. That is 768 /
  // 16 = 48 times, which makes each one 768 wide: from -768 to 0 on the left, and from 1024 to
  // 1792 on the right.
  EXPECT_FLOAT_EQ(quads[0].first.x, -768.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[0].second.x, 0.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[0].second.y, 768.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[1].first.x, 1024.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[1].second.x, 1792.0f - 0.5f);
}

} // namespace
