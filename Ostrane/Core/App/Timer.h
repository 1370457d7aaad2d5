#pragma once
// Frame timer over the high-resolution counter. Frame times are neither
// smoothed nor clamped.
#include <cstdint>

namespace app {

class TimerBase {
 public:
  float LastFrameTime() const { return mFrameTime; }

 protected:
  float mFrameTime = 0.0f;
};

class TimerLocalWin32 : public TimerBase {
 public:
  // Reads the counter frequency and the current counter value.
  void Start();
  // Frame time since the previous tick (the first: since Start), in seconds.
  float Tick();

 private:
  int64_t mFrequency = 1;
  int64_t mLastCounter = 0;
};

class TimerLocal : public TimerLocalWin32 {};

} // namespace app
