#pragma once
// Hands a finished frame to a window: the software device's present calls
// this with its back buffer.
#include "Platform/win32/Win32Messages.h"

#include <cstdint>

namespace win32 {

// Shows `pixels` (0xAARRGGBB, rows from the top, `pitch` pixels apart) in the
// client area of `window`, scaled to it. False when the window is unknown or
// cannot show pictures (no display).
bool PresentToWindow(HWND window, const uint32_t* pixels, int width, int height, int pitch);

} // namespace win32
