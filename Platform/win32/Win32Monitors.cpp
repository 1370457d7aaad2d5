/*
 * Answers monitor queries from SDL's current display list, keeping no copy of it.
 * EnumDisplayMonitors hands out handles that GetMonitorInfoA turns back into display indexes and
 * checks against the present display count.
 */
#include "Platform/win32/Win32Monitors.h"

#include <SDL.h>

namespace win32 {

namespace {

// Handles are display index + 1, so that no monitor is null.
int IndexOf(HMONITOR monitor) { return static_cast<int>(reinterpret_cast<intptr_t>(monitor)) - 1; }

// Right and bottom are exclusive: x 1920 and width 1280 give right 3200.
RECT ToRect(const SDL_Rect& r) { return RECT{r.x, r.y, r.x + r.w, r.y + r.h}; }

} // namespace

BOOL EnumDisplayMonitors(HDC, const RECT*, MONITORENUMPROC callback, LPARAM data) {
  if (!callback || !EnsureVideo()) return 0;
  const int count = SDL_GetNumVideoDisplays();
  if (count < 0) return 0;
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds;
    // A display whose bounds cannot be read is still reported, with an empty rectangle.
    if (SDL_GetDisplayBounds(i, &bounds) != 0) bounds = SDL_Rect{0, 0, 0, 0};
    RECT rect = ToRect(bounds);
    if (!callback(reinterpret_cast<HMONITOR>(static_cast<intptr_t>(i + 1)), nullptr, &rect, data)) break;
  }
  return 1;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
  if (!info || !EnsureVideo()) return 0;
  // A null handle gives index -1, which the range check refuses.
  const int index = IndexOf(monitor);
  if (index < 0 || index >= SDL_GetNumVideoDisplays()) return 0;
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(index, &bounds) != 0) return 0;
  SDL_Rect work;
  if (SDL_GetDisplayUsableBounds(index, &work) != 0) work = bounds;
  info->rcMonitor = ToRect(bounds);
  info->rcWork = ToRect(work);
  info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
  return 1;
}

} // namespace win32
