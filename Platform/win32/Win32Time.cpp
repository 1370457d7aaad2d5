/*
 * Reads the monotonic clock in nanoseconds, which setting the system date does not move, and
 * sleeps for whole milliseconds.
 */
#include "Platform/win32/Win32Time.h"

#include <time.h>

namespace win32 {

BOOL QueryPerformanceFrequency(int64_t* frequency) {
  if (!frequency) return 0;
  *frequency = 1000000000;  // nanoseconds of CLOCK_MONOTONIC
  return 1;
}

BOOL QueryPerformanceCounter(int64_t* counter) {
  if (!counter) return 0;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  *counter = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  return 1;
}

void Sleep(DWORD milliseconds) {
  timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // An interrupted nanosleep writes the time left into wait, so the loop sleeps only for the
  // remainder.
  while (nanosleep(&wait, &wait) != 0) {
  }
}

} // namespace win32
