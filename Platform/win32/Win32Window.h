#pragma once
// Windows of the Win32 stand-in, backed by SDL2 windows: window classes,
// creation and destruction, styles and placement, timers, the cursor and
// the pointer, and finding a running copy's window (also in another
// process, see Win32Instance.h).
//
// SDL events become queued window messages (Win32Messages.h) whenever the
// queue is looked at: window close, focus (WM_ACTIVATEAPP), move, size,
// exposure, mouse moves, buttons and double clicks, the wheel, keys
// (WM_SYSKEYDOWN while Alt is held) and typed text (WM_CHAR).
//
// The window manager draws the frame outside the client area on this
// platform, so a window's outer size is its client size and AdjustWindowRect
// leaves rectangles as they are.
#include "Platform/win32/Win32Messages.h"

#include <cstdint>

struct SDL_Window;

namespace win32 {

using LONG = int32_t;
using LONG_PTR = intptr_t;
using ATOM = uint16_t;
using UINT_PTR = uintptr_t;
using HINSTANCE = void*;
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HMENU = void*;
using HDC = void*;

struct POINT {
  LONG x = 0;
  LONG y = 0;
};

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

struct WNDCLASSEXW {
  UINT cbSize = sizeof(WNDCLASSEXW);
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  const wchar_t* lpszMenuName = nullptr;
  const wchar_t* lpszClassName = nullptr;
  HICON hIconSm = nullptr;
};

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = 0;
  RECT rcPaint;
};

struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD WS_THICKFRAME = 0x00040000u;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000u;

constexpr int GWL_STYLE = -16;
constexpr int GWL_USERDATA = -21;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

inline HWND HWND_TOP() { return nullptr; }
inline HWND HWND_TOPMOST() { return reinterpret_cast<HWND>(static_cast<intptr_t>(-1)); }
inline HWND HWND_NOTOPMOST() { return reinterpret_cast<HWND>(static_cast<intptr_t>(-2)); }

// wParam of WM_SIZE.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

constexpr int COLOR_WINDOW = 5;
constexpr uintptr_t IDC_ARROW = 32512;
constexpr uintptr_t IDI_APPLICATION = 32512;
inline const char* MAKEINTRESOURCEA(uintptr_t id) { return reinterpret_cast<const char*>(id); }

constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_NO_DISPLAY = 1801;

// Classes. RegisterClassExW copies the class; 0 (with the last error set)
// when the name is taken or missing.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
BOOL UnregisterClassW(const wchar_t* className, HINSTANCE instance);

// Makes an SDL window of the class. `width` x `height` is the outer size.
// The class procedure receives WM_CREATE before this returns; a procedure
// that answers -1 fails the creation. Null, with the last error set, when
// the class is unknown or SDL cannot make a window.
HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* parameter);
// Sends WM_DESTROY, then releases the window; its queued messages go too.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A top-level window of this class and title: first among this process's
// windows, then a running copy's (a stand-in handle through which
// ShowWindow and SetForegroundWindow reach that process). Null when none.
HWND FindWindowW(const wchar_t* className, const wchar_t* title);

BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL SetForegroundWindow(HWND window);
// Position and outer size. A pop-up without caption that covers a whole
// display becomes a desktop full-screen window.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// Takes and returns pointer-sized values (user data holds an object pointer).
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongW(HWND window, int index);
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);

HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Posts WM_TIMER (wParam = id) every `milliseconds`, never more than one
// pending per timer; timers are checked whenever the queue is looked at.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, void* callback);
BOOL KillTimer(HWND window, UINT_PTR id);

HICON LoadIconA(HINSTANCE instance, const char* name);
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
HCURSOR SetCursor(HCURSOR cursor);

// The pointer in screen coordinates: the display's own where the video
// driver reports it, otherwise the last position the events gave.
BOOL GetCursorPos(POINT* point);
// The window whose client area holds the point and that has the pointer.
HWND WindowFromPoint(POINT point);
BOOL ReleaseCapture();

// The SDL window behind a handle (for the present path); null for unknown
// handles and for a running copy's.
::SDL_Window* WindowToSdl(HWND window);
// The handle of an SDL window id; null when it is not one of ours.
HWND WindowFromSdlId(uint32_t id);

// Starts SDL's video (and event) subsystem once. False when there is no
// usable video driver.
bool EnsureVideo();

// The display connection went away (the X server ended): every window has
// been asked to close and nothing reaches the display any more.
bool IsDisplayLost();
// True once, at the first call after the loss, so that it is reported once.
bool TakeDisplayLoss();

} // namespace win32
