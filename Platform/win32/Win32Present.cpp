#include "Platform/win32/Win32Present.h"

namespace win32 {

// Windows are not backed by the display yet; frames stay with the device.
bool PresentToWindow(HWND, const uint32_t*, int, int, int) { return false; }

} // namespace win32
