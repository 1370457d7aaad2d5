/*
 * Measures frame times as counter differences divided by the counter frequency; Start must come
 * first, since it supplies both.
 */
#include "Ostrane/Core/App/Timer.h"

#include "Platform/win32/Win32Time.h"

namespace app {

void TimerLocalWin32::Start() {
  win32::QueryPerformanceFrequency(&mFrequency);
  if (mFrequency <= 0) mFrequency = 1;
  win32::QueryPerformanceCounter(&mLastCounter);
}

float TimerLocalWin32::Tick() {
  int64_t now = 0;
  win32::QueryPerformanceCounter(&now);
  // At 10000000 counts a second, a difference of 166667 gives about 0.0167.
  mFrameTime = static_cast<float>(static_cast<long double>(now - mLastCounter) / static_cast<long double>(mFrequency));
  mLastCounter = now;
  return mFrameTime;
}

} // namespace app
