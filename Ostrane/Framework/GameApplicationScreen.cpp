/*
 * Moves the application between window and full screen and maps input points to design
 * coordinates. Both ComputeScreenMode and SwitchScreenMode choose a monitor and let the free
 * ComputeScreenMode fill a mode and a layout; mLayout then holds the layout that ConvertPoint
 * reads. PostInit follows once the renderer is in the new mode, because it creates the render
 * target there.
 */
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/RenderTarget.h"
#include "Ostrane/Core/Render/Texture.h"
#include "Ostrane/Framework/GameApplication.h"
#include "Ostrane/Framework/GameWindow.h"

namespace framework {

namespace {

app::IntSize WindowModeOuterSize(const GameWindow& window, const DesignSizes& sizes) {
  return window.GetWindowSizeForClient(
      app::IntSize{static_cast<int>(sizes.mMaxWidth), static_cast<int>(sizes.mHeight)});
}

} // namespace

// The layout is stored only on success. A window that does not fit still succeeds, with a
// full-screen layout, so the caller has to look at mode.mDoesNotFit.
OEResultEnum GameApplication::ComputeScreenMode(bool windowed, ScreenMode& mode) {
  const app::MonitorInfo* monitor = ChooseMonitor(mMonitors);
  if (!monitor || !mWindow || !mRender) return OE_FAIL;
  ScreenLayout layout;
  OE_RETURN_IF_FAILED(framework::ComputeScreenMode(*monitor, WindowModeOuterSize(*mWindow, mSizes), windowed,
                                                   mSizes, *mRender, mode, layout));
  mLayout = layout;
  return OE_OK;
}

OEResultEnum GameApplication::PostInit(const ScreenMode& mode) {
  // Without a target in the mode an existing one stays; SwitchScreenMode has already deleted its
  // own by this point.
  if (!mode.mUseRenderTarget) return OE_OK;
  render::RenderTarget* target = nullptr;
  OE_RETURN_IF_FAILED(mRender->CreateRenderTarget(mode.mTargetWidth, mode.mTargetHeight, &target, false));
  if (!target) return OE_FAIL;
  target->mProjection = mode.mTargetProjection;
  target->mScaleX = mode.mTargetScaleX;
  target->mScaleY = mode.mTargetScaleY;
  target->mOffsetX = mode.mTargetOffsetX;
  target->mOffsetY = mode.mTargetOffsetY;
  // The old target goes only after the new one exists, so a failed creation leaves it in use.
  delete mRenderTarget;
  mRenderTarget = target;
  return OE_OK;
}

OEResultEnum GameApplication::SwitchScreenMode() {
  if (!mWindow || !mRender) return OE_FAIL;
  const bool wasWindowed = mWindow->IsWindowed();
  ScreenMode mode;
  const app::MonitorInfo* monitor = ChooseMonitor(mMonitors);
  if (!monitor) return OE_FAIL;
  // Computed aside: a refused switch must leave the current layout alone.
  ScreenLayout layout;
  OE_RETURN_IF_FAILED(framework::ComputeScreenMode(*monitor, WindowModeOuterSize(*mWindow, mSizes), !wasWindowed,
                                                   mSizes, *mRender, mode, layout));
  if (mode.mDoesNotFit) return OE_OK;
  mLayout = layout;

  delete mRenderTarget;
  mRenderTarget = nullptr;
  const app::IntSize outer{static_cast<int>(mode.mWidth), static_cast<int>(mode.mHeight)};
  OE_LOG(L"mRender->PrepareSwitchScreenMode()\n");
  OE_RETURN_IF_FAILED(mRender->PrepareSwitchScreenMode());
  // The order differs by direction: leaving window mode changes the window before the renderer,
  // while returning sets the windowed size, takes the renderer out of full screen and changes the
  // window last.
  if (wasWindowed) {
    OE_LOG(L"SwitchWindowMode(false)\n");
    OE_RETURN_IF_FAILED(mWindow->SwitchWindowMode(outer, false));
    OE_LOG(L"mRender->SwitchScreenMode()\n");
    OE_RETURN_IF_FAILED(mRender->SwitchScreenMode(mode.mRenderParam));
  } else {
    OE_LOG(L"mWindow->SetWindowedSize()\n");
    mWindow->SetWindowedSize(outer);
    OE_LOG(L"mRender->SwitchScreenMode()\n");
    OE_RETURN_IF_FAILED(mRender->SwitchScreenMode(mode.mRenderParam));
    OE_LOG(L"SwitchWindowMode(true)\n");
    OE_RETURN_IF_FAILED(mWindow->SwitchWindowMode(outer, true));
  }
  OE_RETURN_IF_FAILED(PostInit(mode));
  if (mWindow->IsWindowed() != wasWindowed) NotifyScreenModeListeners(mWindow->IsWindowed());
  return OE_OK;
}

// Strict comparisons match the fit test in ComputeScreenMode: a window exactly as large as the
// work area fits. No monitor or no window counts as too large.
bool GameApplication::IsWindowTooLarge() {
  const app::MonitorInfo* monitor = ChooseMonitor(mMonitors);
  if (!monitor || !mWindow) return true;
  const app::IntSize outer = WindowModeOuterSize(*mWindow, mSizes);
  return outer.height > monitor->workHeight || outer.width > monitor->workWidth;
}

// The offset is in client pixels, so it is added before scaling. Each line reads only its own
// coordinate, so `out` may be `p` itself.
input::Point2& GameApplication::ConvertPoint(input::Point2& out, const input::Point2& p) {
  out.x = (mLayout.mConvertOffsetX + p.x) * mLayout.mConvertScaleX;
  out.y = (mLayout.mConvertOffsetY + p.y) * mLayout.mConvertScaleY;
  return out;
}

input::Point2& GameApplication::RotatePoint(input::Point2& out, const input::Point2& p, int orientation) {
  const input::Point2 in = p;
  // Quarter turns swap the axes: in a window 800 wide and 600 high, (10, 20) becomes (780, 10) for
  // 1 and (20, 590) for 3. Other values leave the point unchanged.
  if (orientation == 1 && mWindow) {
    out = input::Point2(static_cast<float>(mWindow->GetWidth()) - in.y, in.x);
  } else if (orientation == 3 && mWindow) {
    out = input::Point2(in.y, static_cast<float>(mWindow->GetHeight()) - in.x);
  } else {
    out = in;
  }
  return out;
}

void GameApplication::NotifyScreenModeListeners(bool windowed) {
  // A copy: a listener may add or remove listeners.
  const std::map<const void*, ScreenModeListener> listeners = mScreenModeListeners;
  // A listener removed during this loop is still called this time; one added waits for the next
  // switch.
  for (const auto& entry : listeners) {
    if (!entry.second.IsEmpty()) entry.second->Invoke(windowed);
  }
}

} // namespace framework
