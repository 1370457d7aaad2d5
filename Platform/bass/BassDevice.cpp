#include "Platform/bass/BassDevice.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace bass {

void OutputDevice::Open(int device, int rate, MixFunction mix) {
  mMix = mix;
  mRate = rate;
  mPaused.store(false);
  mManual.store(false);
  mNull = true;
  if (device != 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    mSdlAudio = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL's dummy driver plays nothing; the null device keeps the same time
    // and can be driven by tests.
    if (driver && std::strcmp(driver, "dummy") != 0) {
      SDL_AudioSpec want{};
      want.freq = rate;
      want.format = AUDIO_S16SYS;
      want.channels = 2;
      want.samples = 1024;
      want.callback = &OutputDevice::SdlCallback;
      want.userdata = this;
      SDL_AudioSpec have{};
      // No changes allowed: SDL converts, so the mix runs at the rate asked.
      mSdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (mSdlDevice != 0) {
        mNull = false;
        SDL_PauseAudioDevice(mSdlDevice, 0);
      }
    }
    if (mNull) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      mSdlAudio = false;
    }
  }
  if (mNull) {
    mStop = false;
    mThread = std::thread(&OutputDevice::NullThread, this);
  }
}

void OutputDevice::Close() {
  if (mSdlDevice != 0) {
    SDL_CloseAudioDevice(mSdlDevice);
    mSdlDevice = 0;
  }
  if (mSdlAudio) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mSdlAudio = false;
  }
  if (mThread.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mStopMutex);
      mStop = true;
    }
    mStopSignal.notify_all();
    mThread.join();
  }
  mNull = false;
  mMix = nullptr;
}

void OutputDevice::SetPaused(bool paused) {
  mPaused.store(paused);
  if (mSdlDevice != 0) SDL_PauseAudioDevice(mSdlDevice, paused ? 1 : 0);
}

void OutputDevice::SdlCallback(void* self, Uint8* stream, int length) {
  auto* device = static_cast<OutputDevice*>(self);
  device->mMix(reinterpret_cast<int16_t*>(stream), size_t(length) / 4);
}

void OutputDevice::NullThread() {
  using Clock = std::chrono::steady_clock;
  constexpr size_t kChunk = 2048;
  std::vector<int16_t> scratch(kChunk * 2);
  Clock::time_point last = Clock::now();
  // Nanoseconds times rate not yet turned into whole frames, so the long-run
  // count matches the clock exactly.
  uint64_t pending = 0;
  std::unique_lock<std::mutex> lock(mStopMutex);
  while (!mStop) {
    mStopSignal.wait_for(lock, std::chrono::milliseconds(10));
    if (mStop) break;
    const Clock::time_point now = Clock::now();
    const uint64_t elapsed = uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count());
    last = now;
    if (mPaused.load() || mManual.load()) {
      pending = 0;
      continue;
    }
    pending += elapsed * uint64_t(mRate);
    size_t frames = size_t(pending / 1000000000u);
    pending %= 1000000000u;
    // After a stall (a suspended process) the output resumes instead of
    // racing through everything that would have played meanwhile.
    if (frames > size_t(mRate) / 4) frames = size_t(mRate) / 4;
    lock.unlock();
    while (frames > 0) {
      const size_t count = frames < kChunk ? frames : kChunk;
      mMix(scratch.data(), count);
      frames -= count;
    }
    lock.lock();
  }
}

} // namespace bass
