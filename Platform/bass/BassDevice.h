#pragma once
// The output behind the audio library: an SDL audio device whose callback
// pulls the mix, or the null device, whose thread pulls and discards the mix
// at the same rate in real time.
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace bass {

class OutputDevice {
 public:
  // Fills frames interleaved stereo frames; out may be null (discard).
  using MixFunction = void (*)(int16_t* out, size_t frames);

  ~OutputDevice() { Close(); }

  // device -1 tries SDL's default output and falls back to the null device;
  // 0 is the null device. Output starts running at once.
  void Open(int device, int rate, MixFunction mix);
  // Waits for the mixing thread to leave; must not be called from it.
  void Close();
  void SetPaused(bool paused);
  bool IsPaused() const { return mPaused.load(); }
  bool IsNull() const { return mNull; }
  // With the manual clock the null device's thread stops consuming the mix;
  // time advances only when the caller mixes.
  void SetManualClock(bool manual) { mManual.store(manual); }
  bool IsManualClock() const { return mManual.load(); }

 private:
  static void SdlCallback(void* self, Uint8* stream, int length);
  void NullThread();

  MixFunction mMix = nullptr;
  int mRate = 0;
  bool mNull = false;
  bool mSdlAudio = false;  // the SDL audio subsystem is ours to quit
  SDL_AudioDeviceID mSdlDevice = 0;
  std::atomic<bool> mPaused{false};
  std::atomic<bool> mManual{false};

  std::thread mThread;
  std::mutex mStopMutex;
  std::condition_variable mStopSignal;
  bool mStop = false;
};

} // namespace bass
