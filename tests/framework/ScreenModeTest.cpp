// Screen modes for a table of displays, computed without a window or device.
#include "Ostrane/Core/Render/RecordingRender.h"
#include "Ostrane/Framework/ScreenMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using framework::ComputeScreenMode;
using framework::DesignSizes;
using framework::ScreenLayout;
using framework::ScreenMode;

// A workHeight below 0 means no task bar: the work area then equals the full monitor. A test that
// needs a shorter work area passes its own height, and one that needs it moved sets workY
// afterwards.
app::MonitorInfo Monitor(int width, int height, int workHeight = -1) {
  app::MonitorInfo m;
  m.width = m.workWidth = width;
  m.height = height;
  m.workHeight = workHeight < 0 ? height : workHeight;
  m.primary = true;
  return m;
}

// The outer size of the 1366 x 768 client in window mode, as a framed
// window would have it.
const app::IntSize kFramedWindow{1366 + 6, 768 + 29};

// One row of the table: the monitor and the requested mode, then the expected results. scaleX is
// design points per client pixel, so 1024 points across 1600 pixels give 0.64. vertical and bar
// are read just when bars is true.
struct Case {
  std::string name;
  int width, height;
  bool windowed;
  float designWidth;
  float scaleX;
  bool target;
  bool bars;
  bool vertical;
  float bar; // thickness in client pixels
};

class ScreenModeTable : public testing::TestWithParam<Case> {};

// Runs each row through ComputeScreenMode with the default design sizes and compares both outputs.
// The monitor has no task bar here, so the windowed row fits and mDoesNotFit must stay false.
TEST_P(ScreenModeTable, AreaScaleTargetAndBars) {
  const Case& c = GetParam();
  render::RecordingRender render;
  ScreenMode mode;
  ScreenLayout layout;
  ASSERT_EQ(ComputeScreenMode(Monitor(c.width, c.height), kFramedWindow, c.windowed, DesignSizes(), render, mode,
                              layout),
            OE_OK);
  EXPECT_FALSE(mode.mDoesNotFit);
  EXPECT_EQ(mode.mRenderParam.mWindowed, c.windowed);
  EXPECT_FLOAT_EQ(layout.mDesignWidth, c.designWidth);
  EXPECT_FLOAT_EQ(layout.mDesignHeight, 768.0f);
  // The design area is centred on a 1024-wide base, so a wider area starts left of zero: 1366
  // gives -171 and 1365 gives -170.5.
  EXPECT_FLOAT_EQ(layout.mDesignOffsetX, (1024.0f - c.designWidth) / 2.0f);
  // The table holds scales rounded to four digits, hence the tolerance in place of a float
  // comparison.
  EXPECT_NEAR(layout.mConvertScaleX, c.scaleX, 1e-3);
  EXPECT_EQ(mode.mUseRenderTarget, c.target);
  EXPECT_EQ(mode.mRenderParam.mOrthoProjection, c.target);
  EXPECT_EQ(layout.mBars, c.bars);
  // The target has the design size, not the client size, and is drawn around the client's centre:
  // 1920 x 1080 uses a 1365 x 768 target centred on (960, 540).
  if (c.target) {
    EXPECT_EQ(mode.mTargetHeight, 768u);
    EXPECT_EQ(mode.mTargetWidth, static_cast<uint32_t>(c.designWidth));
    EXPECT_FLOAT_EQ(layout.mTargetDrawCenterX, c.width / 2.0f);
    EXPECT_FLOAT_EQ(layout.mTargetDrawCenterY, c.height / 2.0f);
  }
  if (c.bars) {
    // The orientation decides which side of the rectangle is the thickness: width for bars at the
    // left and right, height for bars above and below.
    EXPECT_EQ(layout.mBarsVertical, c.vertical);
    // With a render target the bars stay in client pixels.
    const float thickness = c.vertical ? layout.mBarRects[0].width : layout.mBarRects[0].height;
    EXPECT_FLOAT_EQ(thickness, c.bar);
  }
}

// Widths follow from 768 times the aspect, cut to a whole number: 1680 x 1050 gives 1228.8, so
// 1228. Outside the 1024 to 1366 range bars appear: 1280 x 1024 uses 960 rows and leaves 32 at
// each end, 2560 x 1080 uses 1920 columns and leaves 320 at each side. The row names become test
// names, so they must be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(
    Displays, ScreenModeTable,
    testing::Values(Case{"Window1366x768", 1920, 1080, true, 1366, 1.0f, false, false, false, 0},
                    Case{"Full1024x768", 1024, 768, false, 1024, 1.0f, false, false, false, 0},
                    Case{"Full1600x1200", 1600, 1200, false, 1024, 0.64f, true, false, false, 0},
                    Case{"Full1280x720", 1280, 720, false, 1365, 1.0664f, false, false, false, 0},
                    Case{"Full1920x1080", 1920, 1080, false, 1365, 0.7109f, true, false, false, 0},
                    Case{"Full1680x1050", 1680, 1050, false, 1228, 0.7310f, true, false, false, 0},
                    Case{"Full1280x1024", 1280, 1024, false, 1024, 0.8f, true, true, false, 32},
                    Case{"Full2560x1080", 2560, 1080, false, 1366, 0.7115f, true, true, true, 320}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Client pixel to design point through the stored conversion.
math::Point2 Convert(const ScreenLayout& l, float x, float y) {
  // The offset is in client pixels and must be added before scaling; swapping the two steps would
  // give wrong points whenever the scale is not 1.
  return math::Point2((l.mConvertOffsetX + x) * l.mConvertScaleX, (l.mConvertOffsetY + y) * l.mConvertScaleY);
}

TEST(ScreenMode, WindowModeIsCentredAndItsCornerIsLeftOfTheBaseArea) {
  render::RecordingRender render;
  ScreenMode mode;
  ScreenLayout layout;
  app::MonitorInfo monitor = Monitor(1920, 1080, 1040);
  // A work area that starts at 40 shows that centring is relative to the work area and not to the
  // monitor.
  monitor.workY = 40;
  ASSERT_EQ(ComputeScreenMode(monitor, kFramedWindow, true, DesignSizes(), render, mode, layout), OE_OK);
  EXPECT_EQ(mode.mX, (1920 - 1372) / 2);
  // The spare height is 1040 - 797 = 243; whole-number division makes it 121, so the window starts
  // at 161.
  EXPECT_EQ(mode.mY, 40 + (1040 - 797) / 2);
  EXPECT_EQ(mode.mWidth, 1372u);
  // The back buffer takes the client width, while mWidth above is the outer width with the 6
  // pixels of frame.
  EXPECT_EQ(mode.mRenderParam.mWidth, 1366u);
  // Signed arithmetic: -171, not a wrapped unsigned value.
  EXPECT_FLOAT_EQ(layout.mDesignOffsetX, -171.0f);
  const math::Point2 corner = Convert(layout, 0, 0);
  EXPECT_FLOAT_EQ(corner.x, -171.0f);
  EXPECT_FLOAT_EQ(corner.y, 0.0f);
  const math::Point2 end = Convert(layout, 1366, 768);
  EXPECT_FLOAT_EQ(end.x, 1195.0f);
  EXPECT_FLOAT_EQ(end.y, 768.0f);
}

TEST(ScreenMode, SixteenByNineHasAHalfUnitOffset) {
  render::RecordingRender render;
  ScreenMode mode;
  ScreenLayout layout;
  ASSERT_EQ(ComputeScreenMode(Monitor(1280, 720), kFramedWindow, false, DesignSizes(), render, mode, layout), OE_OK);
  // The area is 1365 wide, an odd number, so half of 1024 - 1365 is not whole. Rounding it would
  // shift the picture by half a point.
  EXPECT_FLOAT_EQ(layout.mDesignOffsetX, -170.5f);
  const math::Point2 corner = Convert(layout, 0, 0);
  EXPECT_NEAR(corner.x, -170.5f, 1e-3);
  // The direct projection takes design points to the client's clip space.
  math::Point3 p(-170.5f, 0.0f, 0.0f);
  mode.mRenderParam.mProjection.TransformPoint(p);
  EXPECT_NEAR(p.x, -1.0f, 1e-4);
  EXPECT_NEAR(p.y, 1.0f, 1e-4);
  // The far corner is -170.5 + 1365 = 1194.5. Clip space has y pointing up, so design y 0 maps to
  // 1 and 768 to -1.
  math::Point3 q(1194.5f, 768.0f, 0.0f);
  mode.mRenderParam.mProjection.TransformPoint(q);
  EXPECT_NEAR(q.x, 1.0f, 1e-4);
  EXPECT_NEAR(q.y, -1.0f, 1e-4);
}

TEST(ScreenMode, TooLargeWindowFallsBackToFullScreen) {
  render::RecordingRender render;
  ScreenMode mode;
  ScreenLayout layout;
  // 1366 x 768 monitor whose work area leaves no room for the framed window.
  ASSERT_EQ(ComputeScreenMode(Monitor(1366, 768, 728), kFramedWindow, true, DesignSizes(), render, mode, layout),
            OE_OK);
  // The framed window is 797 high and the work area 728. The call still succeeds, reports the
  // misfit in this flag and returns a full-screen mode at the monitor's size.
  EXPECT_TRUE(mode.mDoesNotFit);
  EXPECT_FALSE(mode.mRenderParam.mWindowed);
  EXPECT_EQ(mode.mWidth, 1366u);
  EXPECT_EQ(mode.mX, 0);
  EXPECT_FLOAT_EQ(layout.mDesignWidth, 1366.0f);
}

TEST(ScreenMode, LetterboxBarsInDesignCoordinatesAndNegativeYAbove) {
  render::RecordingRender render;
  ScreenMode mode;
  ScreenLayout layout;
  // 5:4 at a size drawn directly: 1000 x 800 uses 1000 x 750.
  ASSERT_EQ(ComputeScreenMode(Monitor(1000, 800), kFramedWindow, false, DesignSizes(), render, mode, layout), OE_OK);
  // Bars are in design coordinates just when no render target is used, so the rectangle checks
  // below depend on this.
  ASSERT_FALSE(mode.mUseRenderTarget);
  ASSERT_TRUE(layout.mBars);
  EXPECT_FALSE(layout.mBarsVertical);
  // Client pixels per design point. Each bar is 25 pixels, which is 25 / 0.9765625 = 25.6 points.
  const float s = 1000.0f / 1024.0f;
  EXPECT_NEAR(layout.mBarRects[0].x, 0.0f, 1e-3);
  EXPECT_NEAR(layout.mBarRects[0].y, -25.0f / s, 1e-3);
  EXPECT_NEAR(layout.mBarRects[0].height, 25.0f / s, 1e-3);
  EXPECT_NEAR(layout.mBarRects[1].y, 768.0f, 1e-3);
  // Client row 10 lies inside the upper bar: (10 - 25) * 1.024 = -15.36. Row 25 is the first row
  // of the picture and maps to 0.
  EXPECT_LT(Convert(layout, 500, 10).y, 0.0f);
  EXPECT_NEAR(Convert(layout, 500, 25).y, 0.0f, 1e-3);
}

TEST(ScreenMode, StretchInsteadOfPillarbox) {
  render::RecordingRender render;
  ScreenMode mode;
  ScreenLayout layout;
  DesignSizes sizes;
  // With pillarboxing off, the widest design area is stretched over all 2560 columns, so client x
  // 0 and 2560 map to its two ends, -171 and 1195.
  sizes.mPillarbox = false;
  ASSERT_EQ(ComputeScreenMode(Monitor(2560, 1080), kFramedWindow, false, sizes, render, mode, layout), OE_OK);
  EXPECT_FALSE(layout.mBars);
  EXPECT_FLOAT_EQ(layout.mDesignWidth, 1366.0f);
  EXPECT_NEAR(Convert(layout, 0, 0).x, -171.0f, 1e-3);
  EXPECT_NEAR(Convert(layout, 2560, 0).x, 1195.0f, 1e-2);
}

TEST(ScreenMode, MonitorWithoutAreaFails) {
  render::RecordingRender render;
  ScreenMode mode;
  ScreenLayout layout;
  // A zero size must be refused with an error code, since the scales divide by it.
  EXPECT_EQ(ComputeScreenMode(Monitor(0, 0), kFramedWindow, false, DesignSizes(), render, mode, layout), OE_FAIL);
}

TEST(ScreenMode, NoMonitorGivesNone) {
  app::MonitorList empty;
  // An empty list is a normal answer and yields null, so callers have to test the pointer.
  EXPECT_EQ(framework::ChooseMonitor(empty), nullptr);
}

} // namespace
