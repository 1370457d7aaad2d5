#pragma once
// Monitors of the Win32 stand-in: SDL's displays, in SDL's order. Display 0
// is the primary one; the work area is SDL's usable bounds.
#include "Platform/win32/Win32Window.h"

namespace win32 {

using HMONITOR = void*;

struct MONITORINFO {
  DWORD cbSize = sizeof(MONITORINFO);
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags = 0;
};

constexpr DWORD MONITORINFOF_PRIMARY = 0x1;

using MONITORENUMPROC = BOOL (*)(HMONITOR monitor, HDC dc, RECT* rect, LPARAM data);

// Calls `callback` for every display until it answers 0. 0 when there is no
// video driver (the enumeration itself failed).
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM data);
// 0 for a handle that names no display (any more).
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);

} // namespace win32
