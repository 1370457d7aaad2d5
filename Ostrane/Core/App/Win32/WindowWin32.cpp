/*
 * Owns a native window as a task and turns its messages into input calls and state changes. The
 * window procedure finds the object through the window's user data, or through sCreating while
 * creation is still running, and hands the message to HandleMessage. Closing goes in stages:
 * WM_CLOSE calls Finish, Stop records the request, a later Update destroys the native window, and
 * WM_DESTROY marks the task finished. The monitor list and the aspect ratio at the end work
 * independently of the window.
 */
#include "Ostrane/Core/App/Win32/WindowWin32.h"

#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/App/CriticalSection.h"
#include "Ostrane/Core/Input/Win32/InputWin32.h"
#include "Platform/win32/Win32Input.h"
#include "Platform/win32/Win32Monitors.h"
#include "Platform/win32/Win32Process.h"

#include "Ostrane/Core/Base/Log.h"

namespace app {

namespace {

constexpr wchar_t kClassName[] = L"ApplicationWindow";
constexpr uintptr_t kIconResource = 109;
constexpr uintptr_t kSmallIconResource = 108;

// The window being made: messages sent while CreateWindowExW runs arrive
// before the user data points at the object.
WindowWin32* sCreating = nullptr;
// The first window created; activation and placement follow it alone.
const WindowWin32* sMainWindow = nullptr;

// The coordinates are signed, so a point left of or above the client area comes out negative
// instead of near 65535.
math::Point2 PointOf(win32::LPARAM lParam) {
  return math::Point2{static_cast<float>(win32::GET_X_LPARAM(lParam)),
                       static_cast<float>(win32::GET_Y_LPARAM(lParam))};
}

void ShowArrow() { win32::SetCursor(win32::LoadCursorA(nullptr, win32::MAKEINTRESOURCEA(win32::IDC_ARROW))); }

} // namespace

WindowWin32::WindowWin32(input::InputWin32* input, bool deleteWhenFinished, bool finishWhenNotKeptAlive,
                         bool keepsParentAlive)
    : base::Task(deleteWhenFinished, finishWhenNotKeptAlive, keepsParentAlive, true), mInput(input) {}

WindowWin32::~WindowWin32() {
  if (mHandle && !mDestroyed && !mNativeGone) {
    // The object is half gone: its procedure must not be reached any more.
    win32::SetWindowLongW(mHandle, win32::GWL_USERDATA, 0);
    win32::DestroyWindow(mHandle);
  }
  // No pointer to a dead object may stay behind. With no main window recorded, the next Create
  // that succeeds takes the role.
  if (sMainWindow == this) sMainWindow = nullptr;
  if (sCreating == this) sCreating = nullptr;
}

OEResultEnum WindowWin32::Create(const IntPoint& position, const IntSize& windowSize, const IntSize& clientSize,
                                 bool windowed, const std::wstring& title) {
  mTitle = title;
  mClassName = kClassName;

  // Only the two names are stored by now, so when a window is found this object stays uncreated
  // and Update does nothing for it.
  win32::HWND running = win32::FindWindowW(mClassName.c_str(), mTitle.c_str());
  if (running) {
    win32::ShowWindow(running, win32::SW_RESTORE);
    Application::Instance()->Finish();
    return OE_OK;
  }

  mPosition = position;
  mWindowSize = windowSize;
  mClientSize = clientSize;
  mWindowed = windowed;
  mInstance = win32::GetModuleHandleW(nullptr);

  win32::WNDCLASSEXW windowClass;
  // Without CS_DBLCLKS the system would send plain button-downs in place of the double-click
  // messages handled below.
  windowClass.style = win32::CS_BYTEALIGNWINDOW | win32::CS_BYTEALIGNCLIENT | win32::CS_DBLCLKS |
                      win32::CS_HREDRAW | win32::CS_VREDRAW;
  windowClass.lpfnWndProc = &WindowWin32::WindowProcedure;
  windowClass.hInstance = mInstance;
  windowClass.hIcon = win32::LoadIconA(mInstance, win32::MAKEINTRESOURCEA(kIconResource));
  windowClass.hIconSm = win32::LoadIconA(mInstance, win32::MAKEINTRESOURCEA(kSmallIconResource));
  windowClass.hCursor = win32::LoadCursorA(nullptr, win32::MAKEINTRESOURCEA(win32::IDC_ARROW));
  // A system colour stands in for a brush when passed as its index plus one, which keeps colour 0
  // apart from a null brush.
  windowClass.hbrBackground = reinterpret_cast<win32::HBRUSH>(static_cast<uintptr_t>(win32::COLOR_WINDOW + 1));
  windowClass.lpszClassName = mClassName.c_str();
  // Registered by an earlier window of this process: the same class.
  if (!win32::RegisterClassExW(&windowClass) && win32::GetLastError() != win32::ERROR_CLASS_ALREADY_EXISTS) {
    OE_LOG(L"RegisterClassExW failed: %u\n", static_cast<unsigned>(win32::GetLastError()));
    return OE_FAIL;
  }

  if (!CreateNativeWindow()) {
    OE_LOG(L"CreateWindowExW failed: %u\n", static_cast<unsigned>(win32::GetLastError()));
    return OE_FAIL;
  }
  win32::ShowWindow(mHandle, win32::SW_SHOW);
  if (!sMainWindow) sMainWindow = this;
  // From here on Update works on the window; the flag is set before the hook so that OnCreated
  // sees a created window.
  mCreated = true;
  OnCreated();
  return OE_OK;
}

bool WindowWin32::CreateNativeWindow() {
  {
    // All windows share sCreating, so without the lock two threads creating at once could receive
    // each other's early messages.
    ScopedLock lock(&GlobalCriticalSection());
    sCreating = this;
    mHandle = win32::CreateWindowExW(0, mClassName.c_str(), mTitle.c_str(), mWindowed ? kWindowedStyle : kFullScreenStyle,
                                     mPosition.x, mPosition.y, mWindowSize.width, mWindowSize.height, nullptr,
                                     nullptr, mInstance, nullptr);
    if (!mHandle) {
      sCreating = nullptr;
      return false;
    }
    // The user data must be in place before sCreating is cleared. In the opposite order, a message
    // arriving in between would find no object and get only the default handling.
    win32::SetWindowLongW(mHandle, win32::GWL_USERDATA, reinterpret_cast<win32::LONG_PTR>(this));
    sCreating = nullptr;
    // Asks for a tick every 10 milliseconds, which HandleMessage answers with CheckCursorLeave.
    // Polling is needed because a pointer that has left the window sends it no further mouse
    // moves.
    win32::SetTimer(mHandle, kCursorTimer, 10, nullptr);
  }
  win32::ShowWindow(mHandle, win32::SW_SHOW);
  win32::UpdateWindow(mHandle);
  return true;
}

OEResultEnum WindowWin32::SwitchWindowMode(const IntSize& windowSize, bool windowed) {
  if (windowed == mWindowed && windowSize == mWindowSize) return OE_OK;
  if (!mHandle || IsDestroyed()) return OE_FAIL;
  mWindowSize = windowSize;
  // Stored before the native calls because moving the window sends WM_MOVE, which saves the
  // position only in window mode. Going full screen moves the window to 0, 0; with mWindowed
  // already false, mPosition keeps the old place for the way back.
  mWindowed = windowed;
  win32::ShowWindow(mHandle, win32::SW_HIDE);
  // The system caches frame data, so the new border takes effect only with the SWP_FRAMECHANGED of
  // the SetWindowPos call below.
  win32::SetWindowLongW(mHandle, win32::GWL_STYLE, windowed ? kWindowedStyle : kFullScreenStyle);
  if (windowed) {
    win32::SetWindowPos(mHandle, win32::HWND_NOTOPMOST(), mPosition.x, mPosition.y, windowSize.width,
                        windowSize.height, win32::SWP_FRAMECHANGED | win32::SWP_SHOWWINDOW);
  } else {
    win32::SetWindowPos(mHandle, win32::HWND_NOTOPMOST(), 0, 0, windowSize.width, windowSize.height,
                        win32::SWP_FRAMECHANGED | win32::SWP_SHOWWINDOW | win32::SWP_NOZORDER);
  }
  win32::ShowWindow(mHandle, win32::SW_SHOW);
  win32::SetForegroundWindow(mHandle);
  return OE_OK;
}

OEResultEnum WindowWin32::SetWindowedSize(const IntSize& windowSize) {
  mWindowSize = windowSize;
  if (!mHandle || IsDestroyed()) return OE_OK;
  win32::SetWindowPos(mHandle, nullptr, mPosition.x, mPosition.y, windowSize.width, windowSize.height,
                      win32::SWP_NOZORDER | win32::SWP_FRAMECHANGED);
  return OE_OK;
}

// The frame grows the rectangle outwards, so left and top turn negative and have to be subtracted.
// For an 800 by 600 client, edges of -3, -25, 803 and 603 would give 806 by 628. The window-mode
// style is used even while the window is full screen.
IntSize WindowWin32::GetWindowSizeForClient(const IntSize& clientSize) const {
  win32::RECT rect{0, 0, clientSize.width, clientSize.height};
  win32::AdjustWindowRect(&rect, kWindowedStyle, 0);
  return IntSize{rect.right - rect.left, rect.bottom - rect.top};
}

OEResultEnum WindowWin32::Update(float) {
  if (!mCreated || (IsFinished() && HasNoChildren())) return OE_OK;
  if (mCloseRequested && !mDestroyed) {
    mDestroyed = true;
    // DestroyWindow sends WM_DESTROY before it returns, so HandleMessage has set mNativeGone by
    // the time of the test below and the dead handle is not polled.
    if (!mNativeGone) win32::DestroyWindow(mHandle);
  }
  // The handle of a destroyed window may name a new one by now.
  if (mNativeGone) return OE_OK;
  win32::MSG msg;
  if (win32::PeekMessageW(&msg, mHandle, 0, 0, win32::PM_REMOVE)) {
    win32::TranslateMessage(&msg);
    win32::DispatchMessageW(&msg);
  }
  return OE_OK;
}

bool WindowWin32::TakeModeSwitchRequest() {
  if (!mAltEnterRequested) return false;
  mAltEnterRequested = false;
  return true;
}

// While no main window is recorded, as during the first Create, any window counts as main, so its
// early size and activation messages still take effect.
bool WindowWin32::IsMainWindow() const { return sMainWindow == this || !sMainWindow; }

// Active means that the application has the focus and the main window is not minimised. Two
// messages can report the same change, so the hooks run only when the combined value flips:
// minimising calls OnDeactivate, and the loss of focus that follows finds mActive already false
// and returns.
void WindowWin32::UpdateActiveState() {
  const bool active = mApplicationActive && !mMainMinimized;
  if (active == mActive) return;
  mActive = active;
  if (active) {
    OnActivate();
  } else {
    OnDeactivate();
    win32::ReleaseCapture();
  }
}

void WindowWin32::CheckCursorLeave() {
  win32::POINT origin;
  win32::ClientToScreen(mHandle, &origin);
  win32::POINT cursor;
  win32::GetCursorPos(&cursor);
  // The bounds alone are not enough, since another window may cover this spot. The right and
  // bottom edges are exclusive: with an origin of 100 and a width of 800, x 899 is inside and 900
  // is not.
  const bool inside = win32::WindowFromPoint(cursor) == mHandle && cursor.x >= origin.x &&
                      cursor.x < origin.x + mClientSize.width && cursor.y >= origin.y &&
                      cursor.y < origin.y + mClientSize.height;
  if (inside == mCursorInside) return;
  // On leaving, the input code first gets the current position and then the leave, both in client
  // coordinates that may be negative or beyond the client size. Entering needs no call here,
  // because WM_MOUSEMOVE reports it.
  if (!inside && mInput) {
    const math::Point2 point{static_cast<float>(cursor.x - origin.x), static_cast<float>(cursor.y - origin.y)};
    mInput->HandleMouseMove(point);
    mInput->HandleMouseLeave(point);
  }
  mCursorInside = inside;
  ShowArrow();
}

win32::LRESULT WindowWin32::WindowProcedure(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                            win32::LPARAM lParam) {
  auto* self = reinterpret_cast<WindowWin32*>(win32::GetWindowLongW(window, win32::GWL_USERDATA));
  if (!self) self = sCreating;
  if (!self) return win32::DefWindowProcW(window, message, wParam, lParam);
  return self->HandleMessage(message, wParam, lParam);
}

// Cases that return 0 replace the system's handling. Those that return the result of
// DefWindowProcW keep it as well, which is how Alt+F4 passes through the key and system-command
// cases and comes back as WM_CLOSE.
win32::LRESULT WindowWin32::HandleMessage(win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam) {
  using namespace win32;
  // During creation mHandle is not stored yet; the default procedure needs
  // no handle for what it is asked here.
  HWND window = mHandle;
  switch (message) {
    case WM_CREATE:
    case WM_SYSCOLORCHANGE:
    case WM_ENDSESSION:
    case WM_DISPLAYCHANGE: return 0;
    case WM_DESTROY:
      mNativeGone = true;
      SetFinished(true);
      return 0;
    case WM_MOVE:
      if (IsMainWindow() && mWindowed) {
        WINDOWPLACEMENT placement;
        // Only a window in its normal state updates the position, so minimising does not overwrite
        // the place that SwitchWindowMode and SetWindowedSize use.
        if (GetWindowPlacement(window, &placement) &&
            (placement.showCmd == SW_SHOWNORMAL || placement.showCmd == SW_SHOW)) {
          mPosition = IntPoint{placement.rcNormalPosition.left, placement.rcNormalPosition.top};
        }
      }
      return 0;
    case WM_SIZE:
      mMinimized = wParam == SIZE_MINIMIZED;
      if (IsMainWindow()) mMainMinimized = mMinimized;
      // The cursor check needs the client size of the mode in use, which
      // the mode switches change.
      if (!mMinimized && LOWORD(lParam) > 0 && HIWORD(lParam) > 0) {
        // The low word is the width and the high word the height: 0x02580320 gives 800 by 600.
        mClientSize = IntSize{static_cast<int>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam))};
      }
      UpdateActiveState();
      return 0;
    case WM_ENABLE: mDisabled = wParam == 0; return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // The pair marks the window as painted although nothing is drawn here; without it the system
      // would keep sending WM_PAINT.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_CLOSE:
      // The default procedure would destroy the window at once. Leaving it out lets CanClose
      // refuse and leaves the destruction to Update.
      if (CanClose()) Finish();
      return 0;
    case WM_QUERYOPEN:
      // Zero refuses the restore, so a minimised window stays minimised while it is disabled.
      if (mDisabled) return 0;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_ERASEBKGND:
    case WM_SYSCOMMAND: return DefWindowProcW(window, message, wParam, lParam);
    case WM_ACTIVATEAPP:
      mApplicationActive = wParam != 0;
      // Keys released while another program had the focus never report
      // their release; an Alt left held would turn a plain Return into a
      // mode switch.
      if (!mApplicationActive) mAltHeld = false;
      if (IsMainWindow()) UpdateActiveState();
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wParam == VK_MENU) mAltHeld = true;
      if (mAltHeld && wParam == VK_RETURN) {
        mAltEnterRequested = true;
        // Cleared along with the request, so the auto-repeat of a held Return does not ask for
        // another switch; a new Alt key-down has to come first. This Return reaches neither the
        // input code nor the default procedure.
        mAltHeld = false;
        return 0;
      }
      if (mInput) mInput->HandleKeyDown(static_cast<unsigned>(wParam), lParam);
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (wParam == VK_MENU) mAltHeld = false;
      if (mInput) mInput->HandleKeyUp(static_cast<unsigned>(wParam), lParam);
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_CHAR:
    case WM_SYSCHAR: return 0;  // characters come with the key-downs
    case WM_TIMER: CheckCursorLeave(); return 0;
    case WM_SETCURSOR: ShowArrow(); return 0;
    case WM_MOUSEMOVE:
      if (mInput) mInput->HandleMouseMove(PointOf(lParam));
      return 0;
    case WM_LBUTTONDOWN:
      if (mInput) mInput->HandleMouseDown(PointOf(lParam), 1);
      return 0;
    case WM_LBUTTONUP:
      if (mInput) mInput->HandleMouseUp(PointOf(lParam), 1);
      return 0;
    case WM_LBUTTONDBLCLK:
      // The second press arrives as this message instead of a button-down, so the input code gets
      // down, up, double click, up.
      if (mInput) mInput->HandleMouseDoubleClick(PointOf(lParam), 1);
      return 0;
    case WM_RBUTTONDOWN:
      if (mInput) mInput->HandleMouseDown(PointOf(lParam), 3);
      return 0;
    case WM_RBUTTONUP:
      if (mInput) mInput->HandleMouseUp(PointOf(lParam), 3);
      return 0;
    case WM_RBUTTONDBLCLK:
      if (mInput) mInput->HandleMouseDoubleClick(PointOf(lParam), 3);
      return 0;
    case WM_MOUSEWHEEL: {
      // The wheel message gives the pointer in screen coordinates.
      POINT origin;
      ClientToScreen(window, &origin);
      const math::Point2 point{static_cast<float>(GET_X_LPARAM(lParam) - origin.x),
                                static_cast<float>(GET_Y_LPARAM(lParam) - origin.y)};
      if (mInput) mInput->HandleMouseWheel(point, static_cast<int>(HIWORD(wParam)));
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kDestroyCommand) {
        // A window can be destroyed only by the thread that created it, and its messages are
        // handled on that thread. This way skips CanClose and the close request; WM_DESTROY still
        // finishes the task.
        DestroyWindow(window);
        return 0;
      }
      return DefWindowProcW(window, message, wParam, lParam);
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

bool MonitorList::Enumerate() {
  mMonitors.clear();
  // The callback is static, so the list travels to it as the data parameter. It runs for the
  // monitors before this call returns, so the pointer is not needed afterwards.
  return win32::EnumDisplayMonitors(nullptr, nullptr, &MonitorList::AddMonitor, reinterpret_cast<win32::LPARAM>(this)) !=
         0;
}

win32::BOOL MonitorList::AddMonitor(void* monitor, win32::HDC, win32::RECT*, win32::LPARAM data) {
  auto* list = reinterpret_cast<MonitorList*>(data);
  win32::MONITORINFO info;
  if (!win32::GetMonitorInfoA(monitor, &info)) return 0;
  MonitorInfo record;
  // Monitors share one desktop coordinate space, so x or y can be negative for one left of or
  // above the primary. Sizes are differences of edges: from -1920 to 0 is 1920 wide.
  record.x = info.rcMonitor.left;
  record.y = info.rcMonitor.top;
  record.width = info.rcMonitor.right - info.rcMonitor.left;
  record.height = info.rcMonitor.bottom - info.rcMonitor.top;
  record.workX = info.rcWork.left;
  record.workY = info.rcWork.top;
  record.workWidth = info.rcWork.right - info.rcWork.left;
  record.workHeight = info.rcWork.bottom - info.rcWork.top;
  record.primary = (info.dwFlags & win32::MONITORINFOF_PRIMARY) != 0;
  // Screen modes divide by a monitor's sides.
  if (record.width <= 0 || record.height <= 0) {
    OE_LOG(L"monitor %d x %d left out: it has no area\n", record.width, record.height);
    // A non-zero result goes on to the next monitor; 0 would stop the enumeration and lose the
    // rest.
    return 1;
  }
  list->mMonitors.push_back(record);
  return 1;
}

void AspectRatio::Set(unsigned width, unsigned height) {
  unsigned a = width;
  unsigned b = height;
  // Euclid's algorithm leaves the greatest common divisor in a. For 1920 by 1080 the remainders
  // are 840, 240, 120 and 0, so a ends as 120 and the ratio as 16:9. With one side zero the
  // divisor is the other side: 800 by 0 becomes 1:0.
  while (b != 0) {
    const unsigned r = a % b;
    a = b;
    b = r;
  }
  if (a == 0) {
    mWidth = 1;
    mHeight = 1;
    return;
  }
  mWidth = width / a;
  mHeight = height / a;
}

} // namespace app
