/*
 * Works out a screen mode from monitor, window and design sizes. The client size comes first, then
 * its aspect is held between the base and the widest design aspect, which decides bars and the
 * used area. From that follow the visible design rectangle, the pixel-to-design mapping and one of
 * two drawing paths: a design-size target scaled up, or a projection straight to the client.
 * Design height is always fully visible; only the width varies.
 */
#include "Ostrane/Framework/ScreenMode.h"

#include "Ostrane/Core/Render/Render.h"

namespace framework {

const app::MonitorInfo* ChooseMonitor(const app::MonitorList& monitors) {
  for (size_t i = 0; i < monitors.Count(); ++i) {
    if (monitors.At(i)->primary) return monitors.At(i);
  }
  return monitors.At(0);
}

namespace {

math::Matrix4 Translation(float x, float y) {
  math::Matrix4 m(true);
  m.SetTranslation(math::Point3(x, y, 0.0f));
  return m;
}

math::Matrix4 Scaling(float x, float y) {
  math::Matrix4 m(true);
  m.SetScale(math::Point3(x, y, 1.0f));
  return m;
}

} // namespace

OEResultEnum ComputeScreenMode(const app::MonitorInfo& monitor, const app::IntSize& windowOuterSize, bool windowed,
                               const DesignSizes& sizes, render::Render& render, ScreenMode& mode,
                               ScreenLayout& layout) {
  const uint32_t designHeight = sizes.mHeight;
  app::AspectRatio base;
  base.Set(sizes.mBaseWidth, designHeight);
  app::AspectRatio widest;
  widest.Set(sizes.mMaxWidth, designHeight);

  uint32_t clientWidth = 0;
  uint32_t clientHeight = 0;
  mode.mDoesNotFit = false;
  bool reachedWindowed = false;
  if (windowed) {
    // An exact fit is accepted, and the window is centred in the work area. Otherwise the
    // full-screen branch below fills the mode, with mDoesNotFit telling the caller.
    if (windowOuterSize.height <= monitor.workHeight && windowOuterSize.width <= monitor.workWidth) {
      reachedWindowed = true;
      clientWidth = sizes.mMaxWidth;
      clientHeight = designHeight;
      mode.mWidth = static_cast<uint32_t>(windowOuterSize.width);
      mode.mHeight = static_cast<uint32_t>(windowOuterSize.height);
      mode.mX = monitor.workX + (monitor.workWidth - windowOuterSize.width) / 2;
      mode.mY = monitor.workY + (monitor.workHeight - windowOuterSize.height) / 2;
    } else {
      mode.mDoesNotFit = true;
    }
  }
  if (!reachedWindowed) {
    clientWidth = static_cast<uint32_t>(monitor.width > 0 ? monitor.width : 0);
    clientHeight = static_cast<uint32_t>(monitor.height > 0 ? monitor.height : 0);
    mode.mWidth = clientWidth;
    mode.mHeight = clientHeight;
    mode.mX = monitor.x;
    mode.mY = monitor.y;
  }
  // A monitor without an area gives nothing to divide by.
  if (clientWidth == 0 || clientHeight == 0) return OE_FAIL;

  render::RenderInitParam& param = mode.mRenderParam;
  param.mWidth = clientWidth;
  param.mHeight = clientHeight;
  // The mode reached, not the one asked for: false when the window did not fit.
  param.mWindowed = reachedWindowed;
  const float cw = static_cast<float>(clientWidth);
  const float ch = static_cast<float>(clientHeight);
  app::AspectRatio client;
  client.Set(clientWidth, clientHeight);
  const uint32_t a = client.Width();
  const uint32_t b = client.Height();
  layout.mBars = false;
  layout.mBarsVertical = false;
  layout.mBarRects[0] = layout.mBarRects[1] = math::RectF();

  // The aspect used, as the reduced numerator and denominator, and the
  // client area it covers.
  uint32_t un = a;
  uint32_t ud = b;
  float usedWidth = cw;
  float usedHeight = ch;
  // Narrower than the base aspect: full width, bars above and below. Integer division can hide a
  // small difference, so both forms are tested: for 5:4 against 4:3 the second gives 5 < 5, but
  // the first gives 3 < 4. At 1280x1024 the used height is 960 and each bar 32.
  if (base.Height() * a / b < base.Width() || a < b * base.Width() / base.Height()) {
    un = base.Width();
    ud = base.Height();
    usedHeight = static_cast<float>(clientWidth * base.Height() / base.Width());
    const float bar = (ch - usedHeight) / 2.0f;
    layout.mBars = true;
    layout.mBarRects[0] = math::RectF(0.0f, 0.0f, cw, bar);
    layout.mBarRects[1] = math::RectF(0.0f, ch - bar, cw, bar);
  } else if (b * widest.Width() / widest.Height() < a || widest.Width() < widest.Height() * a / b) {
    un = widest.Width();
    ud = widest.Height();
    usedWidth = static_cast<float>(clientHeight * widest.Width() / widest.Height());
    if (sizes.mPillarbox) {
      const float bar = (cw - usedWidth) / 2.0f;
      layout.mBars = true;
      layout.mBarsVertical = true;
      layout.mBarRects[0] = math::RectF(0.0f, 0.0f, bar, ch);
      layout.mBarRects[1] = math::RectF(cw - bar, 0.0f, bar, ch);
    } else {
      // Stretching makes the used width the whole client width, while the design area keeps the
      // widest aspect.
      usedWidth *= cw / usedWidth;
    }
  }

  // Signed: a design area wider than the base starts left of 0.
  const float areaWidth = static_cast<float>(un * designHeight / ud);
  const float areaHeight = static_cast<float>(designHeight);
  // With the default sizes, 1920x1080 shows 16 * 768 / 9 = 1365 design units, so the offset is
  // (1024 - 1365) / 2 = -170.5.
  const float offsetX = (static_cast<float>(sizes.mBaseWidth) - areaWidth) / 2.0f;
  const float offsetY = 0.0f;
  layout.mDesignOffsetX = offsetX;
  layout.mDesignOffsetY = offsetY;
  layout.mDesignWidth = areaWidth;
  layout.mDesignHeight = areaHeight;

  layout.mConvertScaleX = areaWidth / usedWidth;
  layout.mConvertScaleY = areaHeight / usedHeight;
  // The design offset is divided by the scale because the conversion multiplies the sum by it. At
  // 1920x1080 pixel 0 maps to -170.5 and pixel 1920 to 1194.5.
  layout.mConvertOffsetX = (usedWidth - cw) / 2.0f + offsetX / layout.mConvertScaleX;
  layout.mConvertOffsetY = (usedHeight - ch) / 2.0f;

  // A used area taller than the design height is drawn at design size and enlarged afterwards;
  // equal or smaller areas are drawn directly.
  if (usedHeight > areaHeight) {
    mode.mUseRenderTarget = true;
    param.mOrthoProjection = true;
    param.mProjection.SetIdentity();
    param.mScaleX = param.mScaleY = 1.0f;
    param.mOffsetX = param.mOffsetY = 0.0f;
    // The same integer division as areaWidth, so the target's pixels and its projection agree.
    mode.mTargetWidth = designHeight * un / ud;
    mode.mTargetHeight = designHeight;
    math::Matrix4 ortho(true);
    OE_RETURN_IF_FAILED(render.SetOrthoProjection(areaWidth, areaHeight, false, &ortho));
    // Moves the left edge of the visible design area to 0 before projecting.
    mode.mTargetProjection = Translation(-offsetX, -offsetY) * ortho;
    mode.mTargetOffsetX = -offsetX;
    mode.mTargetOffsetY = -offsetY;
    mode.mTargetScaleX = mode.mTargetScaleY = 1.0f;
    layout.mTargetDrawScaleX = usedWidth / areaWidth;
    layout.mTargetDrawScaleY = usedHeight / areaHeight;
    // Centring on the client leaves equal margins for the bars.
    layout.mTargetDrawCenterX = cw / 2.0f;
    layout.mTargetDrawCenterY = ch / 2.0f;
    return OE_OK;
  }

  mode.mUseRenderTarget = false;
  param.mOrthoProjection = false;
  mode.mTargetWidth = mode.mTargetHeight = 0;
  layout.mTargetDrawScaleX = layout.mTargetDrawScaleY = 1.0f;
  layout.mTargetDrawCenterX = layout.mTargetDrawCenterY = 0.0f;
  const float sx = usedWidth / areaWidth;
  const float sy = usedHeight / areaHeight;
  const float bx = (cw - usedWidth) / 2.0f;
  const float by = (ch - usedHeight) / 2.0f;
  math::Matrix4 ortho(true);
  OE_RETURN_IF_FAILED(render.SetOrthoProjection(cw, ch, false, &ortho));
  // Applied left to right: remove the design offset, scale to pixels, step past the bars, project.
  param.mProjection = Translation(-offsetX, -offsetY) * Scaling(sx, sy) * Translation(bx, by) * ortho;
  param.mScaleX = sx;
  param.mScaleY = sy;
  // The bar shift is divided by the scale, so (x + offset) * scale gives the same pixel as the
  // matrices.
  param.mOffsetX = bx / sx - offsetX;
  param.mOffsetY = by / sy - offsetY;
  if (layout.mBars) {
    for (math::RectF& bar : layout.mBarRects) {
      // Bars go through the inverse mapping, since this projection expects design coordinates. At
      // 800x640 the scale is 0.78125 and the bars are 20 pixels: they become 25.6 high, at y -25.6
      // and 768, just outside the design area.
      bar = math::RectF((bar.x - bx) / sx + offsetX, (bar.y - by) / sy + offsetY, bar.width / sx, bar.height / sy);
    }
  }
  return OE_OK;
}

} // namespace framework
