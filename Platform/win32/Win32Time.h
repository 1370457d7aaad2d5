#pragma once
// Time services: the monotonic high-resolution counter and sleeping.
#include "Platform/win32/Win32Types.h"

namespace win32 {

BOOL QueryPerformanceFrequency(int64_t* frequency);
BOOL QueryPerformanceCounter(int64_t* counter);
void Sleep(DWORD milliseconds);

} // namespace win32
