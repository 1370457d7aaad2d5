#pragma once
// The engine's application for games: start-up of files, the per-user
// folder, the log, input, window, screen mode, renderer and frames; the
// per-frame work; the switch between window and full screen; and input
// routed to the frames. A game derives its application object from it,
// sets its names and design sizes in its constructor and overrides the
// hooks below.
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/App/Win32/WindowWin32.h"
#include "Ostrane/Core/Base/DeferredDelete.h"
#include "Ostrane/Core/Base/Delegate.h"
#include "Ostrane/Core/Base/Math/Rect.h"
#include "Ostrane/Core/Base/SharedHandle.h"
#include "Ostrane/Core/Input/CoordConverter.h"
#include "Ostrane/Core/Input/InputListener.h"
#include "Ostrane/Framework/ScreenMode.h"

#include <tinyxml2.h>

#include <cstdint>
#include <map>
#include <string>

namespace input {
class InputWin32;
}
namespace base {
class ImageInfo;
}
namespace file {
class Container;
}
namespace layer {
class ImageLayer;
}
namespace render {
class Graphics;
class Image;
class Render;
class RenderTarget;
} // namespace render

namespace widget {
class BaseBoard;
class FrameManager;
} // namespace widget

namespace framework {

class GameWindow;

class GameApplication : public app::Application,
                        public input::InputListener,
                        public input::CoordConverter,
                        public base::DeferredDeleteManager {
 public:
  using ScreenModeListener = base::SharedHandle<base::Delegate1<bool, void>>;

  GameApplication();
  ~GameApplication() override;

  // The game application of the process (null before one is made).
  static GameApplication* Get() { return sGameApplication; }

  // Options, folders, log, the game's PreInit, input, window, screen mode,
  // renderer, frames, then the packer ("--pack") or "data/game.xml" and
  // InitGame. Stops at the first failure and returns it.
  OEResultEnum Init() override;

  // Hooks (the game overrides them).
  // Every frame while the mode has bars, after the frames: opaque black.
  virtual OEResultEnum DrawBars(render::Graphics& graphics);
  // One frame: input, UpdateGame, frames, deferred deletions, drawing.
  virtual OEResultEnum Frame(float dt);
  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  // To the other of window and full screen. A window-mode window that does
  // not fit is refused with success and nothing changed.
  virtual OEResultEnum SwitchScreenMode();
  virtual OEResultEnum InitGame() = 0;
  virtual OEResultEnum UpdateGame(float dt) = 0;
  // After the log file, before the window: mounts, title, windowed flag.
  virtual OEResultEnum PreInit() { return OE_OK; }

  // Queues the removal and deletion of the current root board, then sizes
  // and initialises `board` (owned from here on; deleted when its Init
  // fails) and queues its addition, activated.
  OEResultEnum SetRootBoard(widget::BaseBoard* board);

  // A new image owned by the caller, or none; with a container the path
  // names one of its images.
  render::Image* LoadImage(const std::wstring& path, file::Container* container = nullptr);
  // A new image layer owning the loaded image, owned by the caller; with
  // `placeAtDocumentPosition` it stands where the picture lies in its
  // document. Nothing is made when the image cannot be loaded.
  OEResultEnum CreateImageLayer(const std::wstring& path, file::Container* container, layer::ImageLayer** out,
                                bool placeAtDocumentPosition, base::ImageInfo* info = nullptr);

  OEResultEnum ComputeScreenMode(bool windowed, ScreenMode& mode);
  // Makes the design-size render target when the mode asks for one.
  OEResultEnum PostInit(const ScreenMode& mode);
  // The window-mode window is taller or wider than the monitor's work area.
  bool IsWindowTooLarge();

  input::Point2& ConvertPoint(input::Point2& out, const input::Point2& windowPoint) override;
  input::Point2& RotatePoint(input::Point2& out, const input::Point2& point, int orientation) override;

  void AddScreenModeListener(const void* key, ScreenModeListener listener) { mScreenModeListeners[key] = listener; }
  void RemoveScreenModeListener(const void* key) { mScreenModeListeners.erase(key); }
  void NotifyScreenModeListeners(bool windowed);

  // Input: to the frame manager.
  OEResultEnum OnMouseDown(const input::Point2& position, int button) override;
  OEResultEnum OnMouseUp(const input::Point2& position, int button) override;
  OEResultEnum OnMouseDoubleClick(const input::Point2& position, int button) override;
  OEResultEnum OnMouseMove(const input::Point2& position) override;
  OEResultEnum OnMouseDrag(const input::Point2& position) override;
  OEResultEnum OnMouseWheel(const input::Point2& position, int value) override;
  OEResultEnum OnMouseLeave(const input::Point2& position) override { return OE_OK; }
  OEResultEnum OnKeyDown(int keyCode) override;
  OEResultEnum OnKeyUp(int keyCode) override;
  OEResultEnum OnChar(wchar_t character) override;
  // The first touch of the list as the left button.
  OEResultEnum OnTouchBegin(input::Touch* const* touches, int count) override;
  OEResultEnum OnTouchMove(input::Touch* const* touches, int count) override;
  OEResultEnum OnTouchEnd(input::Touch* const* touches, int count) override;
  OEResultEnum OnTouchCancel(input::Touch* const* touches, int count) override;

  const std::wstring& MakerFolderName() const { return mMakerName; }
  const std::wstring& ProductFolderName() const { return mProductName; }
  const std::wstring& WindowTitle() const { return mWindowTitle; }
  uint32_t BaseWidth() const { return mSizes.mBaseWidth; }
  uint32_t DesignHeight() const { return mSizes.mHeight; }
  uint32_t MaxWidth() const { return mSizes.mMaxWidth; }
  bool Windowed() const { return mWindowed; }
  const math::RectF& RootRect() const { return mRootRect; }
  const ScreenLayout& Layout() const { return mLayout; }
  float DesignOffsetX() const { return mLayout.mDesignOffsetX; }
  float DesignOffsetY() const { return mLayout.mDesignOffsetY; }
  float DesignWidth() const { return mLayout.mDesignWidth; }
  float DesignHeightF() const { return mLayout.mDesignHeight; }
  bool HasBars() const { return mLayout.mBars; }
  bool BarsAreVertical() const { return mLayout.mBarsVertical; }

  GameWindow* Window() const { return mWindow; }
  render::Render* Renderer() const { return mRender; }
  render::RenderTarget* Target() const { return mRenderTarget; }
  widget::FrameManager* Frames() const { return mFrames; }
  input::InputWin32* Input() const { return mInput; }
  widget::BaseBoard* RootBoard() const { return mRootBoard; }
  const app::MonitorList& Monitors() const { return mMonitors; }
  // "data/game.xml"; empty when it is missing or broken.
  tinyxml2::XMLDocument& Settings() { return mSettings; }

 protected:
  void SetFolderNames(std::wstring maker, std::wstring product) {
    mMakerName = std::move(maker);
    mProductName = std::move(product);
  }
  void SetDesignSizes(uint32_t baseWidth, uint32_t designHeight, uint32_t maxWidth) {
    mSizes.mBaseWidth = baseWidth;
    mSizes.mHeight = designHeight;
    mSizes.mMaxWidth = maxWidth;
  }
  void SetWindowTitle(std::wstring title) { mWindowTitle = std::move(title); }
  void SetWindowed(bool windowed) { mWindowed = windowed; }
  // The renderer Init creates; tests hand in their own.
  virtual render::Render* CreateRender();

 private:
  OEResultEnum StartUp();
  void CloseWindowNow();
  OEResultEnum InitPack();
  OEResultEnum ReadSettings();
  OEResultEnum DrawFrames();

  static GameApplication* sGameApplication;

  GameWindow* mWindow = nullptr;
  render::Render* mRender = nullptr;
  widget::FrameManager* mFrames = nullptr;
  input::InputWin32* mInput = nullptr;
  std::wstring mMakerName;
  std::wstring mProductName;
  std::wstring mWindowTitle;
  DesignSizes mSizes;
  bool mWindowed = true;
  app::MonitorList mMonitors;
  tinyxml2::XMLDocument mSettings;
  render::RenderTarget* mRenderTarget = nullptr;
  ScreenLayout mLayout;
  math::RectF mRootRect;
  widget::BaseBoard* mRootBoard = nullptr;
  std::map<const void*, ScreenModeListener> mScreenModeListeners;
};

} // namespace framework
