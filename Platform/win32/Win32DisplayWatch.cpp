#include "Platform/win32/Win32Internal.h"
#include "Platform/win32/Win32Messages.h"
#include "Platform/win32/Win32Process.h"

// The X11 part of SDL's window information; only this file sees Xlib's
// declarations, whose macros would clash with the window code's names.
#define SDL_VIDEO_DRIVER_X11 1
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>

namespace win32 {

namespace {

std::atomic<bool> gDisplayLost{false};
std::atomic<bool> gLossReported{false};
bool gWatching = false;

void MarkLost() {
  if (gDisplayLost.exchange(true)) return;
  OutputDebugStringW(L"display connection lost\n");
  detail::DetachFromDisplay();
  // Every window is asked to close, as for a stop signal.
  RequestStopFromOutside();
}

// Called by Xlib when the connection fails. Xlib's default then calls
// exit() from inside whatever call noticed it (a present in the middle of a
// frame), which would run the exit-time teardown under that frame.
int OnIoError(Display*) {
  MarkLost();
  return 0;
}

// Replaces that exit: returning leaves the connection marked dead, so every
// later Xlib call on it returns at once, and the program ends by its own
// close road.
void OnIoErrorExit(Display*, void*) { MarkLost(); }

} // namespace

namespace detail {

void WatchDisplay(SDL_Window* window) {
  if (gWatching || !window) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return;
  gWatching = true;
  // SDL loads Xlib itself; its hooks are reached without linking to it.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
  using SetExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"))) set(&OnIoError);
  // Older Xlib has no exit hook: it then still exits, but the lost display
  // has been noted and the window code no longer reaches SDL on the way out.
  if (auto setExit = reinterpret_cast<SetExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"))) {
    setExit(info.info.x11.display, &OnIoErrorExit, nullptr);
  }
  dlclose(xlib);
}

} // namespace detail

bool IsDisplayLost() { return gDisplayLost.load(); }

bool TakeDisplayLoss() { return gDisplayLost.load() && !gLossReported.exchange(true); }

} // namespace win32
