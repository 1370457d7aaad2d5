#pragma once
// Screen modes: where the window goes, which part of the design space is
// visible, how client pixels map to design coordinates, the letterbox or
// pillarbox bars, and whether frames are drawn into a design-size target
// that is then scaled to the screen.
#include "Ostrane/Core/App/Win32/WindowWin32.h"
#include "Ostrane/Core/Base/Math/Matrix4.h"
#include "Ostrane/Core/Base/Math/Rect.h"
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Render/RenderTypes.h"

#include <cstdint>

namespace render {
class Render;
}

namespace framework {

struct ScreenMode {
  int32_t mX = 0;
  int32_t mY = 0;
  uint32_t mWidth = 0;  // outer window size
  uint32_t mHeight = 0;
  render::RenderInitParam mRenderParam;
  // Window mode was asked for, but the framed window does not fit.
  bool mDoesNotFit = false;
  bool mUseRenderTarget = false;
  uint32_t mTargetWidth = 0;
  uint32_t mTargetHeight = 0;
  math::Matrix4 mTargetProjection{true};
  float mTargetScaleX = 1.0f;
  float mTargetScaleY = 1.0f;
  float mTargetOffsetX = 0.0f;
  float mTargetOffsetY = 0.0f;
};

// What a mode decides beyond the mode record; the application keeps the one
// of its current mode.
struct ScreenLayout {
  // Client pixels to design coordinates: (offset + p) * scale.
  float mConvertScaleX = 1.0f;
  float mConvertScaleY = 1.0f;
  float mConvertOffsetX = 0.0f;
  float mConvertOffsetY = 0.0f;
  // The visible design rectangle; x is negative when the area is wider than
  // the base width (it is centred on the base area).
  float mDesignOffsetX = 0.0f;
  float mDesignOffsetY = 0.0f;
  float mDesignWidth = 0.0f;
  float mDesignHeight = 0.0f;
  // How the design-size target is drawn on the screen.
  float mTargetDrawScaleX = 1.0f;
  float mTargetDrawScaleY = 1.0f;
  float mTargetDrawCenterX = 0.0f;
  float mTargetDrawCenterY = 0.0f;
  bool mBars = false;
  bool mBarsVertical = false; // left and right (pillarbox) rather than top and bottom
  // In design coordinates when drawing goes straight to the screen, in
  // client pixels with a render target.
  math::RectF mBarRects[2];
};

struct DesignSizes {
  uint32_t mBaseWidth = 1024;
  uint32_t mHeight = 768;
  uint32_t mMaxWidth = 1366;
  // Wider than the maximum aspect: bars left and right, or stretch.
  bool mPillarbox = true;
};

// The first monitor flagged primary, else the first; null for an empty list.
const app::MonitorInfo* ChooseMonitor(const app::MonitorList& monitors);

// The mode for `windowed` on `monitor`. `windowOuterSize` is the outer size
// of a window-mode window with the maximum design client size. Only the
// renderer's projection helper is used, so it may run before the renderer
// has a device.
OEResultEnum ComputeScreenMode(const app::MonitorInfo& monitor, const app::IntSize& windowOuterSize, bool windowed,
                               const DesignSizes& sizes, render::Render& render, ScreenMode& mode,
                               ScreenLayout& layout);

} // namespace framework
