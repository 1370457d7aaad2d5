#pragma once
// Links between the stand-in's window, keyboard and running-copy files;
// nothing outside Platform/win32 includes this.
#include "Platform/win32/Win32Window.h"

#include <SDL.h>
#include <map>
#include <string>

namespace win32 {
namespace detail {

struct Timer {
  UINT periodMs = 0;
  uint64_t nextTick = 0;
};

} // namespace detail

// One window of this process, or the stand-in for a running copy's window
// (remote set: no SDL window, requests go through the copy's socket).
struct HWND__ {
  SDL_Window* sdl = nullptr;
  uint32_t sdlId = 0;
  std::wstring className;
  std::wstring title;
  WNDPROC procedure = nullptr;
  UINT classStyle = 0;
  DWORD style = 0;
  LONG_PTR userData = 0;
  // Client origin in screen coordinates and client size.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // The last placement while neither minimised nor maximised.
  RECT normal;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool fullscreen = false;
  bool focused = false;
  bool hasPointer = false;
  bool destroying = false;
  uint32_t buttons = 0;
  std::map<UINT_PTR, detail::Timer> timers;
  bool remote = false;
  std::string remoteSocket;
};

namespace detail {

// Keyboard (Win32Input.cpp).
void TranslateKeyEvent(HWND window, const SDL_KeyboardEvent& event);
void TranslateTextEvent(HWND window, const SDL_TextInputEvent& event);
void OnMessageRemoved(const MSG& msg);
// Focus left the program: keys held now will not report their release.
void ResetKeyboard();

// Display connection (Win32DisplayWatch.cpp): notes the loss of the X
// display behind `window` instead of letting Xlib end the process.
void WatchDisplay(SDL_Window* window);
// Cuts every window off SDL once the display is gone: SDL would wait for
// ever for the dead display's answers (a window's destruction waits for
// its unmapping), so nothing may reach it any more.
void DetachFromDisplay();

// Running copies (Win32Instance.cpp).
void PublishWindow(HWND window, const std::wstring& className, const std::wstring& title);
void UnpublishWindow(HWND window);
void PollInstanceRequests();
// A handle standing for a running copy's window; null when there is none.
HWND FindRemoteWindow(const std::wstring& className, const std::wstring& title);
bool IsRemoteWindow(HWND window);
bool SendRemoteCommand(HWND window, const char* command);
// What a running copy's request does to the local window.
void ApplyRemoteCommand(HWND window, const std::string& command);

} // namespace detail
} // namespace win32
