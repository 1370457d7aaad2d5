/*
 * Provides the Win32 window calls on top of SDL2. Windows are records kept in one shared list, and
 * handles from callers are looked up there before they are dereferenced. EnsureVideo starts SDL
 * once and installs PumpEvents, which drains SDL's events, updates the records and posts the
 * matching messages to the queue. WM_CREATE and WM_DESTROY are instead sent directly during
 * creation and destruction. When video is shut down at exit or the display is lost, the records
 * live on with a null SDL pointer.
 */
#include "Platform/win32/Win32Window.h"

#include "Platform/win32/Win32Internal.h"
#include "Platform/win32/Win32Process.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace win32 {

namespace {

struct WindowClass {
  std::wstring name;
  UINT style = 0;
  WNDPROC procedure = nullptr;
};

struct WindowSystem {
  std::map<std::wstring, WindowClass> classes;
  std::vector<HWND> windows;  // creation order
  // Set before the first attempt, so a failed start of video is not repeated; EnsureVideo just
  // returns videoReady from then on.
  bool videoTried = false;
  bool videoReady = false;
  bool globalMouse = false;
  // Starts true, so the first focus gain posts no WM_ACTIVATEAPP; only a change from this value
  // does.
  bool applicationActive = true;
  bool focusChanged = false;
  POINT cursor;
  HCURSOR cursorShown = nullptr;
  SDL_Cursor* arrow = nullptr;
};

// Never destroyed: windows still open at exit are closed by exit-time
// destructors (the singletons' teardown) that may run after any static here.
WindowSystem& System() {
  static WindowSystem* system = new WindowSystem;
  return *system;
}

// Only the addresses matter: they serve as distinct non-null handles for the arrow cursor and the
// icon, and the integers themselves are not read.
int gArrowToken;
int gIconToken;

// Searches by pointer value without dereferencing the handle, so null, a destroyed window's handle
// or a remote one can be passed. Callers must do this before touching a field.
bool IsLocal(HWND window) {
  const auto& windows = System().windows;
  return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

// Largest side a caller can ask for. It fits the 16-bit halves into which MAKELPARAM packs width
// and height, even when they are read as signed. ClampSide turns 20000 into 16384 and -5 into 1.
constexpr int kMaxSide = 16384;

int ClampSide(int value) { return std::clamp(value, 1, kMaxSide); }

WPARAM ButtonFlags(uint32_t buttons) {
  WPARAM flags = 0;
  if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
  return flags;
}

// Keeps the rectangle that GetWindowPlacement reports as the normal position. The state flags must
// be up to date by now, since a minimized, maximized or full-screen geometry must not replace it.
void RememberNormal(HWND window) {
  if (window->minimized || window->maximized || window->fullscreen) return;
  window->normal = RECT{window->x, window->y, window->x + window->width, window->y + window->height};
}

void PostSize(HWND window) {
  const WPARAM type = window->minimized ? SIZE_MINIMIZED : window->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
  const LPARAM size = window->minimized ? 0 : MAKELPARAM(window->width, window->height);
  PostMessageW(window, WM_SIZE, type, size);
}

// Converts client to screen coordinates: a pointer at 10,20 in a window at 100,50 is stored as
// 110,70.
void MovePointer(HWND window, int x, int y) {
  window->hasPointer = true;
  System().cursor = POINT{window->x + x, window->y + y};
}

UINT ButtonMessage(uint8_t button, bool down, bool doubleClick) {
  switch (button) {
    case SDL_BUTTON_LEFT: return down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    case SDL_BUTTON_RIGHT: return down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    case SDL_BUTTON_MIDDLE: return down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    default: return 0;
  }
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
  HWND window = WindowFromSdlId(event.windowID);
  if (!window) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: PostMessageW(window, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      window->focused = true;
      System().focusChanged = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      window->focused = false;
      System().focusChanged = true;
      break;
    case SDL_WINDOWEVENT_MOVED:
      window->x = event.data1;
      window->y = event.data2;
      RememberNormal(window);
      PostMessageW(window, WM_MOVE, 0, MAKELPARAM(window->x, window->y));
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      window->width = event.data1;
      window->height = event.data2;
      RememberNormal(window);
      PostSize(window);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      window->minimized = true;
      PostSize(window);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      window->minimized = false;
      window->maximized = true;
      PostSize(window);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      window->minimized = false;
      window->maximized = false;
      PostSize(window);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // One queued WM_PAINT covers any number of exposures, because BeginPaint reports the whole
      // client area.
      if (!IsMessageQueued(window, WM_PAINT, 0)) PostMessageW(window, WM_PAINT, 0, 0);
      break;
    case SDL_WINDOWEVENT_ENTER: window->hasPointer = true; break;
    case SDL_WINDOWEVENT_LEAVE: window->hasPointer = false; break;
    case SDL_WINDOWEVENT_SHOWN: window->visible = true; break;
    case SDL_WINDOWEVENT_HIDDEN: window->visible = false; break;
    default: break;
  }
}

void TranslateEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: RequestStopFromOutside(); break;
    case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
    case SDL_MOUSEMOTION: {
      HWND window = WindowFromSdlId(event.motion.windowID);
      if (!window) break;
      MovePointer(window, event.motion.x, event.motion.y);
      PostCoalescedMessage(window, WM_MOUSEMOVE, ButtonFlags(window->buttons),
                           MAKELPARAM(event.motion.x, event.motion.y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      HWND window = WindowFromSdlId(event.button.windowID);
      if (!window) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // Win32 reports every second press of a series as the double click.
      const bool doubleClick = down && (window->classStyle & CS_DBLCLKS) && event.button.clicks >= 2 &&
                               event.button.clicks % 2 == 0;
      // With CS_DBLCLKS set, click counts 1, 2, 3 and 4 give down, double, down, double. Buttons
      // other than left, right and middle yield 0 and are dropped.
      const UINT message = ButtonMessage(event.button.button, down, doubleClick);
      if (!message) break;
      const uint32_t mask = SDL_BUTTON(event.button.button);
      // Updated before the flags are built: a press message includes its own button and a release
      // message no longer does.
      window->buttons = down ? (window->buttons | mask) : (window->buttons & ~mask);
      MovePointer(window, event.button.x, event.button.y);
      PostMessageW(window, message, ButtonFlags(window->buttons), MAKELPARAM(event.button.x, event.button.y));
      break;
    }
    case SDL_MOUSEWHEEL: {
      HWND window = WindowFromSdlId(event.wheel.windowID);
      if (!window) break;
      int notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) break;
      // One notch is 120. The clamp keeps the value within a signed 16-bit word: 300 notches would
      // be 36000 and become 32767.
      const int delta = std::clamp(notches * 120, -32768, 32767);
      MovePointer(window, event.wheel.mouseX, event.wheel.mouseY);
      // The delta goes in the high word. Passing through uint16_t keeps a negative value from
      // filling the bits above: -120 becomes 0xFF88, and the button flags stay intact in the low
      // word.
      const WPARAM wParam = (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | ButtonFlags(window->buttons);
      // The wheel message carries screen coordinates.
      PostMessageW(window, WM_MOUSEWHEEL, wParam, MAKELPARAM(System().cursor.x, System().cursor.y));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      HWND window = WindowFromSdlId(event.key.windowID);
      if (window) detail::TranslateKeyEvent(window, event.key);
      break;
    }
    case SDL_TEXTINPUT: {
      HWND window = WindowFromSdlId(event.text.windowID);
      if (window) detail::TranslateTextEvent(window, event.text);
      break;
    }
    case SDL_DISPLAYEVENT:
      for (HWND window : System().windows) PostMessageW(window, WM_DISPLAYCHANGE, 0, 0);
      break;
    default: break;
  }
}

// The next tick counts from now, so missed periods are not made up: with a 10 ms period, due at
// 100 and checked at 135, one message is posted and the next is due at 145.
void PostDueTimers() {
  const uint64_t now = SDL_GetTicks64();
  for (HWND window : System().windows) {
    for (auto& [id, timer] : window->timers) {
      if (now < timer.nextTick) continue;
      timer.nextTick = now + timer.periodMs;
      if (!IsMessageQueued(window, WM_TIMER, id)) PostMessageW(window, WM_TIMER, id, 0);
    }
  }
}

// WM_ACTIVATEAPP follows the program as a whole: focus moving between two of
// its windows is no change.
void UpdateApplicationActivation() {
  // Judged once per pump, after all its events. A loss and a gain of focus in the same batch
  // therefore cancel out and no message is posted.
  WindowSystem& system = System();
  if (!system.focusChanged) return;
  system.focusChanged = false;
  const bool active = std::any_of(system.windows.begin(), system.windows.end(), [](HWND w) { return w->focused; });
  if (active == system.applicationActive) return;
  system.applicationActive = active;
  if (!active) detail::ResetKeyboard();
  for (HWND window : system.windows) PostMessageW(window, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

// The order counts: activation needs the focus flags left by the whole batch of events, and timers
// come last, behind the input that was already waiting.
void PumpEvents() {
  if (!System().videoReady) return;
  SDL_PumpEvents();
  SDL_Event events[64];
  int count = 0;
  while ((count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
    for (int i = 0; i < count; ++i) TranslateEvent(events[i]);
  }
  UpdateApplicationActivation();
  detail::PollInstanceRequests();
  PostDueTimers();
}

// Display index whose bounds equal the rectangle exactly; -1 when none.
int DisplayCovered(int x, int y, int width, int height) {
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    if (bounds.x == x && bounds.y == y && bounds.w == width && bounds.h == height) return i;
  }
  return -1;
}

// Brings the SDL window in line with the style and rectangle in its record, which callers must set
// first. A window with no caption bits that exactly covers a display goes full screen; one with a
// caption does not, whatever its size.
void ApplyFrameAndPlacement(HWND window) {
  const bool popupOnly = !(window->style & WS_CAPTION);
  const bool fullscreen = popupOnly && DisplayCovered(window->x, window->y, window->width, window->height) >= 0;
  // SDL keeps a full-screen window at the display's size, so the mode has to be left before the
  // new rectangle can take effect.
  if (window->fullscreen && !fullscreen) SDL_SetWindowFullscreen(window->sdl, 0);
  SDL_SetWindowBordered(window->sdl, popupOnly ? SDL_FALSE : SDL_TRUE);
  if (!fullscreen) {
    SDL_SetWindowSize(window->sdl, window->width, window->height);
    SDL_SetWindowPosition(window->sdl, window->x, window->y);
  } else if (!window->fullscreen) {
    // Position comes first so that the window is already on the right display when SDL picks the
    // one to fill.
    SDL_SetWindowPosition(window->sdl, window->x, window->y);
    SDL_SetWindowSize(window->sdl, window->width, window->height);
    SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  window->fullscreen = fullscreen;
}

void Show(HWND window) {
  SDL_ShowWindow(window->sdl);
  window->visible = true;
}

// Runs at process exit. The null SDL pointers it leaves tell a later DestroyWindow not to hand SDL
// a window that went down with the subsystem.
void ShutdownVideo() {
  WindowSystem& system = System();
  // A lost display must not be asked anything on the way out.
  if (!system.videoReady || IsDisplayLost()) return;
  system.videoReady = false;
  SetEventPump(nullptr);
  if (system.arrow) SDL_FreeCursor(system.arrow);
  system.arrow = nullptr;
  for (HWND window : system.windows) window->sdl = nullptr;
  // Only video: audio and the rest belong to other parts of the platform.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace

// Drops the SDL pointers without any SDL call. videoTried stays set, so video is not started again
// and later window creations fail with ERROR_NO_DISPLAY.
void detail::DetachFromDisplay() {
  WindowSystem& system = System();
  system.videoReady = false;
  for (HWND window : system.windows) window->sdl = nullptr;
}

bool EnsureVideo() {
  WindowSystem& system = System();
  if (system.videoTried) return system.videoReady;
  system.videoTried = true;
  // The stop signals belong to Win32Messages; SDL must not take them, nor
  // turn closing the last window into a quit of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Frames arrive as finished pixels; the window surface stays a plain
  // software framebuffer, with no GL context behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The signal hint has to be set before this call, because SDL installs its handlers while it
  // starts.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const std::wstring text = L"video unavailable: " + Utf8ToWide(SDL_GetError()) + L"\n";
    OutputDebugStringW(text.c_str());
    return false;
  }
  system.videoReady = true;
  // Windows still open at exit are released with SDL; what is destroyed
  // after this no longer reaches SDL.
  std::atexit(&ShutdownVideo);
  const char* driver = SDL_GetCurrentVideoDriver();
  system.globalMouse = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
  SetEventPump(&PumpEvents);
  SetRemoveObserver(&detail::OnMessageRemoved);
  return true;
}

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpszClassName[0] || !windowClass->lpfnWndProc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  WindowSystem& system = System();
  const std::wstring name = windowClass->lpszClassName;
  if (system.classes.count(name)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  system.classes[name] = WindowClass{name, windowClass->style, windowClass->lpfnWndProc};
  // The first class registered gives 0xC001. The mask keeps the sum within 16 bits, and the result
  // cannot be 0, the value that means failure.
  return static_cast<ATOM>(0xC000 + (system.classes.size() & 0x3FFF));
}

// Existing windows keep working, since they hold their own copy of the procedure and style.
BOOL UnregisterClassW(const wchar_t* className, HINSTANCE) {
  if (!className) return 0;
  return System().classes.erase(className) ? 1 : 0;
}

// The SDL window starts hidden; WS_VISIBLE is honoured only after WM_CREATE has succeeded and the
// frame is settled. The extended style, menu, instance and parameter are ignored, and WM_CREATE
// carries no creation data.
HWND CreateWindowExW(DWORD, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU, HINSTANCE, void*) {
  WindowSystem& system = System();
  auto found = className ? system.classes.find(className) : system.classes.end();
  if (found == system.classes.end()) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (!EnsureVideo()) {
    SetLastError(ERROR_NO_DISPLAY);
    return nullptr;
  }
  auto* window = new HWND__;
  window->className = found->second.name;
  window->title = title ? title : L"";
  window->procedure = found->second.procedure;
  window->classStyle = found->second.style;
  window->style = style;
  window->x = x;
  window->y = y;
  window->width = ClampSide(width);
  window->height = ClampSide(height);
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (!(style & WS_CAPTION)) flags |= SDL_WINDOW_BORDERLESS;
  window->sdl = SDL_CreateWindow(WideToUtf8(window->title).c_str(), x, y, window->width, window->height, flags);
  // A display lost during the creation leaves a window SDL can never end.
  if (IsDisplayLost()) window->sdl = nullptr;
  if (!window->sdl) {
    const std::wstring text = L"window creation failed: " + Utf8ToWide(SDL_GetError()) + L"\n";
    OutputDebugStringW(text.c_str());
    delete window;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  window->sdlId = SDL_GetWindowID(window->sdl);
  detail::WatchDisplay(window->sdl);
  RememberNormal(window);
  // Listed before WM_CREATE goes out, because the procedure may already call functions with this
  // handle, and they turn away handles that are not in the list.
  system.windows.push_back(window);
  SetWindowProcedure(window, window->procedure);
  if (SendMessageW(window, WM_CREATE, 0, 0) == -1) {
    // The refusing procedure still receives WM_DESTROY from this call. The error is set afterwards
    // so that nothing in the teardown can overwrite it.
    DestroyWindow(window);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (!(style & WS_CAPTION)) ApplyFrameAndPlacement(window);
  if (style & WS_VISIBLE) Show(window);
  if (!parent) detail::PublishWindow(window, window->className, window->title);
  return window;
}

// The handle is invalid once this returns 1. The window stays in the list while WM_DESTROY is
// handled, so the procedure can still use it; a nested DestroyWindow returns 0 because of the
// destroying flag.
BOOL DestroyWindow(HWND window) {
  if (!IsLocal(window) || window->destroying) return 0;
  window->destroying = true;
  SendMessageW(window, WM_DESTROY, 0, 0);
  detail::UnpublishWindow(window);
  RemoveWindowProcedure(window);
  auto& windows = System().windows;
  // Searched only now, since the procedure may have opened or closed other windows during
  // WM_DESTROY and moved the entries.
  windows.erase(std::find(windows.begin(), windows.end(), window));
  if (window->sdl) SDL_DestroyWindow(window->sdl);
  delete window;
  return 1;
}

BOOL IsWindow(HWND window) { return IsLocal(window) || detail::IsRemoteWindow(window) ? 1 : 0; }

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM) {
  switch (message) {
    // This deletes the window, so the caller must not use the handle afterwards.
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_QUERYOPEN:
    case WM_ERASEBKGND: return 1;
    default: return 0;
  }
}

// A null class or title matches anything among local windows, and the oldest match wins. The
// search in other processes needs both, so it is skipped when one is missing.
HWND FindWindowW(const wchar_t* className, const wchar_t* title) {
  for (HWND window : System().windows) {
    if (className && window->className != className) continue;
    if (title && window->title != title) continue;
    return window;
  }
  if (!className || !title) return nullptr;
  return detail::FindRemoteWindow(className, title);
}

// For a local window the result says whether it was visible before, not whether the call worked.
BOOL ShowWindow(HWND window, int command) {
  if (detail::IsRemoteWindow(window)) {
    return detail::SendRemoteCommand(window, command == SW_RESTORE ? "restore" : "show") ? 1 : 0;
  }
  if (!IsLocal(window)) return 0;
  const BOOL wasVisible = window->visible ? 1 : 0;
  switch (command) {
    case SW_HIDE:
      SDL_HideWindow(window->sdl);
      window->visible = false;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      SDL_MinimizeWindow(window->sdl);
      if (!window->minimized) {
        // Drivers without window states report nothing; Win32 sends WM_SIZE.
        window->minimized = true;
        PostSize(window);
      }
      break;
    case SW_RESTORE:
      Show(window);
      if (window->minimized || window->maximized) {
        SDL_RestoreWindow(window->sdl);
        window->minimized = false;
        window->maximized = false;
        PostSize(window);
      }
      break;
    default: Show(window); break;
  }
  return wasVisible;
}

BOOL UpdateWindow(HWND window) { return IsLocal(window) ? 1 : 0; }

BOOL SetForegroundWindow(HWND window) {
  if (detail::IsRemoteWindow(window)) return detail::SendRemoteCommand(window, "foreground") ? 1 : 0;
  if (!IsLocal(window)) return 0;
  SDL_RaiseWindow(window->sdl);
  WindowSystem& system = System();
  // Activation is announced without waiting for a focus event. When that event arrives it finds
  // applicationActive already true, so WM_ACTIVATEAPP is not posted twice.
  if (!system.applicationActive) {
    system.applicationActive = true;
    for (HWND each : system.windows) PostMessageW(each, WM_ACTIVATEAPP, 1, 0);
  }
  return 1;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  if (!IsLocal(window)) return 0;
  const int oldX = window->x;
  const int oldY = window->y;
  if (!(flags & SWP_NOMOVE)) {
    window->x = x;
    window->y = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    window->width = ClampSide(width);
    window->height = ClampSide(height);
  }
  if (!(flags & SWP_NOZORDER)) {
    // These two values are markers, not windows, so they are only compared and must not be
    // dereferenced. Any other insertAfter leaves the stacking as it is.
    if (insertAfter == HWND_TOPMOST()) SDL_SetWindowAlwaysOnTop(window->sdl, SDL_TRUE);
    if (insertAfter == HWND_NOTOPMOST()) SDL_SetWindowAlwaysOnTop(window->sdl, SDL_FALSE);
  }
  ApplyFrameAndPlacement(window);
  // Has to follow ApplyFrameAndPlacement, which decides the fullscreen flag: a window that has
  // just gone full screen keeps its earlier normal rectangle.
  RememberNormal(window);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  if (flags & SWP_SHOWWINDOW) Show(window);
  // Not every driver reports moves; Win32 sends WM_MOVE from here.
  if (window->x != oldX || window->y != oldY) PostMessageW(window, WM_MOVE, 0, MAKELPARAM(window->x, window->y));
  return 1;
}

// A new style is only recorded; the frame follows at the next SetWindowPos. A return of 0 can be a
// genuine previous value, so only the last error tells an unknown handle apart.
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value) {
  if (!IsLocal(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR previous = 0;
  if (index == GWL_STYLE) {
    previous = static_cast<LONG_PTR>(window->style);
    window->style = static_cast<DWORD>(value);
  } else if (index == GWL_USERDATA) {
    previous = window->userData;
    window->userData = value;
  }
  return previous;
}

LONG_PTR GetWindowLongW(HWND window, int index) {
  if (!IsLocal(window)) return 0;
  if (index == GWL_STYLE) return static_cast<LONG_PTR>(window->style);
  if (index == GWL_USERDATA) return window->userData;
  return 0;
}

// Minimized is reported ahead of maximized when both are set. The length and the min and max
// points are left as the caller had them.
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  if (!IsLocal(window) || !placement) return 0;
  placement->flags = 0;
  placement->showCmd = window->minimized ? SW_SHOWMINIMIZED : window->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  placement->rcNormalPosition = window->normal;
  return 1;
}

BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL) { return rect ? 1 : 0; }

BOOL GetClientRect(HWND window, RECT* rect) {
  if (!IsLocal(window) || !rect) return 0;
  *rect = RECT{0, 0, window->width, window->height};
  return 1;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  if (!IsLocal(window) || !point) return 0;
  point->x += window->x;
  point->y += window->y;
  return 1;
}

// The device context is the window handle itself, and rcPaint is the whole client area, whatever
// part was exposed.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!IsLocal(window) || !paint) return nullptr;
  paint->hdc = window;
  paint->fErase = 0;
  paint->rcPaint = RECT{0, 0, window->width, window->height};
  return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT*) { return IsLocal(window) ? 1 : 0; }

// An existing timer with the same id is replaced and starts over. A period of 0 is raised to 1 ms,
// and the callback is ignored: the tick arrives as WM_TIMER.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, void*) {
  if (!IsLocal(window)) return 0;
  const UINT period = std::max<UINT>(milliseconds, 1);
  window->timers[id] = detail::Timer{period, SDL_GetTicks64() + period};
  return id;
}

// Stops further ticks; a WM_TIMER already in the queue is not taken back.
BOOL KillTimer(HWND window, UINT_PTR id) {
  if (!IsLocal(window)) return 0;
  return window->timers.erase(id) ? 1 : 0;
}

HICON LoadIconA(HINSTANCE, const char*) { return &gIconToken; }

// The name is an integer from MAKEINTRESOURCEA dressed as a pointer, so it is compared and not
// read as text. Other ids give null, which SetCursor takes as hiding the pointer.
HCURSOR LoadCursorA(HINSTANCE, const char* name) {
  return reinterpret_cast<uintptr_t>(name) == IDC_ARROW ? &gArrowToken : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  WindowSystem& system = System();
  HCURSOR previous = system.cursorShown;
  if (cursor == previous) return previous;
  system.cursorShown = cursor;
  if (!system.videoReady) return previous;
  if (cursor == &gArrowToken) {
    if (!system.arrow) system.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (system.arrow) SDL_SetCursor(system.arrow);
    SDL_ShowCursor(SDL_ENABLE);
  } else if (!cursor) {
    SDL_ShowCursor(SDL_DISABLE);
  }
  return previous;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return 0;
  WindowSystem& system = System();
  if (system.videoReady && system.globalMouse) {
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    system.cursor = POINT{x, y};
  }
  *point = system.cursor;
  return 1;
}

// Walks from the newest window to the oldest, so the later one wins where two overlap. Right and
// bottom edges are outside: a window at x 100 with width 50 holds 100 to 149.
HWND WindowFromPoint(POINT point) {
  const auto& windows = System().windows;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    HWND window = *it;
    if (!window->hasPointer || !window->visible) continue;
    if (point.x >= window->x && point.x < window->x + window->width && point.y >= window->y &&
        point.y < window->y + window->height) {
      return window;
    }
  }
  return nullptr;
}

BOOL ReleaseCapture() {
  if (System().videoReady) SDL_CaptureMouse(SDL_FALSE);
  return 1;
}

// Also null for our own windows once video has been shut down or the display lost, so callers must
// check.
SDL_Window* WindowToSdl(HWND window) { return IsLocal(window) ? window->sdl : nullptr; }

HWND WindowFromSdlId(uint32_t id) {
  for (HWND window : System().windows) {
    if (window->sdlId == id) return window;
  }
  return nullptr;
}

} // namespace win32

#if defined(__SANITIZE_ADDRESS__)
// SDL's X11 driver opens a D-Bus connection whose library keeps a buffer to
// the end of the process; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
