#pragma once
// The thread's message queue. Window code (SDL2 events translated into
// window messages) feeds it; the engine takes one message at a time with
// PeekMessageW and hands it to the window procedure with DispatchMessageW.
#include "Platform/win32/Win32Types.h"

namespace win32 {

struct HWND__;
using HWND = HWND__*;
using UINT = unsigned;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_QUERYOPEN = 0x0013;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_USER = 0x0400;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Mouse-button and modifier flags of mouse messages' wParam.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

constexpr unsigned LOWORD(uintptr_t value) { return static_cast<unsigned>(value & 0xFFFF); }
constexpr unsigned HIWORD(uintptr_t value) { return static_cast<unsigned>((value >> 16) & 0xFFFF); }
// Packs two 16-bit values the way Win32 does: only the low 32 bits are used.
constexpr LPARAM MAKELPARAM(int low, int high) {
  return static_cast<LPARAM>((static_cast<uint32_t>(low) & 0xFFFFu) | ((static_cast<uint32_t>(high) & 0xFFFFu) << 16));
}
constexpr int GET_X_LPARAM(LPARAM value) { return static_cast<int16_t>(value & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }

// Takes the oldest message for `window` (any window of the thread when null)
// without waiting. Filters min/max as Win32 does (0, 0: every message).
BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Calls the window's procedure at once, bypassing the queue; 0 for a window
// without one.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Posts like PostMessageW, but when the newest queued message is the same
// message for the same window it is replaced instead, as Win32 folds mouse
// moves: a burst of events never outgrows the one-message-per-pass pump.
void PostCoalescedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// True when a message of this kind for this window (wParam included) waits.
bool IsMessageQueued(HWND window, UINT message, WPARAM wParam);
// The newest queued message for `window` in [first, last]; null when none.
// Valid until the queue changes.
MSG* FindNewestMessage(HWND window, UINT first, UINT last);
// Drops every queued message (tests start from a clean queue).
void ClearMessageQueue();

// Window procedures by handle, kept by the window code so that dispatching
// finds them. A message for an unknown window is dropped.
void SetWindowProcedure(HWND window, WNDPROC procedure);
void RemoveWindowProcedure(HWND window);
bool HasWindows();

// Hook through which the window code moves pending system events (SDL2's)
// into the queue; PeekMessageW calls it before looking at the queue.
using EventPump = void (*)();
void SetEventPump(EventPump pump);

// Called for every message PeekMessageW removes, before the caller sees it:
// the keyboard state follows the key messages as they are taken, as Win32's
// does, not as the events arrive.
using RemoveObserver = void (*)(const MSG& msg);
void SetRemoveObserver(RemoveObserver observer);

// SIGINT and SIGTERM become a close request: WM_CLOSE to every window, or
// WM_QUIT when there is none, delivered by the next PeekMessageW.
void InstallStopSignals();
// The same request made from code (tests, the second-copy handover).
void RequestStopFromOutside();

} // namespace win32
