#pragma once
// The main window: a task whose update handles at most one message of its
// window, and the window procedure that turns messages into input calls,
// activation changes and the close. Also the monitors with their work areas
// and the reduced aspect ratio the screen modes use.
#include "Ostrane/Core/Base/Task.h"
#include "Platform/win32/Win32Window.h"

#include <string>
#include <vector>

namespace input {
class InputWin32;
}

namespace app {

struct IntPoint {
  int x = 0;
  int y = 0;
};

struct IntSize {
  int width = 0;
  int height = 0;
};

inline bool operator==(const IntSize& a, const IntSize& b) { return a.width == b.width && a.height == b.height; }
inline bool operator!=(const IntSize& a, const IntSize& b) { return !(a == b); }

class WindowWin32 : public base::Task {
 public:
  static constexpr win32::DWORD kWindowedStyle =
      win32::WS_POPUP | win32::WS_CAPTION | win32::WS_SYSMENU | win32::WS_MINIMIZEBOX | win32::WS_CLIPCHILDREN;
  static constexpr win32::DWORD kFullScreenStyle = win32::WS_POPUP;
  static constexpr win32::UINT_PTR kCursorTimer = 100;
  static constexpr win32::WPARAM kDestroyCommand = 105;

  // `input` is not owned and may be null (no input events then).
  WindowWin32(input::InputWin32* input, bool deleteWhenFinished, bool finishWhenNotKeptAlive, bool keepsParentAlive);
  ~WindowWin32() override;

  // Opens the window, or, when a copy of the program already shows a window
  // of this class and title, restores that one and finishes the application
  // (0 without a window). 1 when the window cannot be made.
  OEResultEnum Create(const IntPoint& position, const IntSize& windowSize, const IntSize& clientSize, bool windowed,
                      const std::wstring& title);
  OEResultEnum SwitchWindowMode(const IntSize& windowSize, bool windowed);
  OEResultEnum SetWindowedSize(const IntSize& windowSize);
  // Outer size of a window-mode window with this client size.
  IntSize GetWindowSizeForClient(const IntSize& clientSize) const;
  win32::HWND GetHandle() const { return mHandle; }

  // The window's share of the task update: the pending close, then at most
  // one message. The task tree reaches it through base::Task::Update, which
  // this name hides on window pointers.
  OEResultEnum Update(float dt);

  virtual bool CanClose() { return true; }

  bool IsCreated() const { return mCreated; }
  bool IsDestroyed() const { return mDestroyed || mNativeGone; }
  bool IsWindowed() const { return mWindowed; }
  bool IsActive() const { return mActive; }
  bool IsApplicationActive() const { return mApplicationActive; }
  bool IsMinimized() const { return mMinimized; }
  bool IsAltHeld() const { return mAltHeld; }
  bool IsCloseRequested() const { return mCloseRequested; }
  bool IsModeSwitchRequested() const { return mAltEnterRequested; }
  bool IsCursorInside() const { return mCursorInside; }
  const IntPoint& WindowPosition() const { return mPosition; }
  const IntSize& WindowSize() const { return mWindowSize; }
  const IntSize& ClientSize() const { return mClientSize; }
  const std::wstring& Title() const { return mTitle; }
  const std::wstring& ClassName() const { return mClassName; }

 protected:
  OEResultEnum OnUpdate(float dt) override { return Update(dt); }
  // Finishing the window task closes the window.
  void Stop() override { RequestClose(); }
  void RequestClose() { mCloseRequested = true; }

  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  virtual void OnCreated() {}

  // True once per Alt+Enter press; clears the request.
  bool TakeModeSwitchRequest();

  win32::LRESULT HandleMessage(win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam);

 private:
  static win32::LRESULT WindowProcedure(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                        win32::LPARAM lParam);
  bool CreateNativeWindow();
  bool IsMainWindow() const;
  void UpdateActiveState();
  void CheckCursorLeave();

  win32::HWND mHandle = nullptr;
  std::wstring mTitle;
  std::wstring mClassName;
  win32::HINSTANCE mInstance = nullptr;
  bool mCreated = false;
  bool mApplicationActive = true;
  bool mAltHeld = false;
  bool mMinimized = false;
  bool mMainMinimized = false;
  bool mDisabled = false;
  bool mActive = true;
  bool mWindowed = true;
  IntPoint mPosition;
  IntSize mWindowSize{800, 600};
  IntSize mClientSize{800, 600};
  bool mCloseRequested = false;
  bool mDestroyed = false;
  bool mAltEnterRequested = false;
  bool mCursorInside = false;
  // The native window is gone (WM_DESTROY came), whoever destroyed it: the
  // handle must not be used again.
  bool mNativeGone = false;
  input::InputWin32* mInput;
};

struct MonitorInfo {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int workX = 0;
  int workY = 0;
  int workWidth = 0;
  int workHeight = 0;
  bool primary = false;
};

class MonitorList {
 public:
  // Refills the list in the system's order. A monitor whose information
  // cannot be read ends the list there; one without an area is left out.
  // The result tells whether the enumeration itself ran.
  bool Enumerate();
  size_t Count() const { return mMonitors.size(); }
  // Null when out of range.
  const MonitorInfo* At(size_t index) const { return index < mMonitors.size() ? &mMonitors[index] : nullptr; }

 private:
  static win32::BOOL AddMonitor(void* monitor, win32::HDC dc, win32::RECT* rect, win32::LPARAM data);

  std::vector<MonitorInfo> mMonitors;
};

// Width and height reduced by their greatest common divisor.
class AspectRatio {
 public:
  // A 0 x 0 size has no divisor and reads as 1:1.
  void Set(unsigned width, unsigned height);
  unsigned Width() const { return mWidth; }
  unsigned Height() const { return mHeight; }

 private:
  unsigned mWidth = 1;
  unsigned mHeight = 1;
};

} // namespace app
