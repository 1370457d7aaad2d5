#pragma once
// One playing voice of the audio library and the mixing of it: linear
// resampling to the output rate, the volume with its slide, and the events
// (end, slide done) that its syncs answer. Callers hold the library's state
// lock around everything here.
#include "Platform/bass/Bass.h"
#include "Platform/bass/BassDecoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bass {

struct Sync {
  HSYNC handle = 0;
  DWORD type = 0;  // BASS_SYNC_END or BASS_SYNC_SLIDE, flags removed
  SYNCPROC* proc = nullptr;
  void* user = nullptr;
};

// A sync due to run once the state lock is released.
struct SyncEvent {
  HSYNC sync = 0;
  DWORD channel = 0;
  DWORD data = 0;
};

struct Slide {
  bool active = false;
  float target = 0.0f;
  uint64_t remaining = 0;  // output frames until the target is reached
};

// A sample channel (frames from shared decoded data) or a stream (frames
// decoded into a window as they are needed).
struct Channel {
  DWORD handle = 0;
  HSAMPLE sample = 0;  // 0 for a stream
  int channels = 0;
  uint64_t step = 0;  // source frames per output frame, 32.32 fixed point

  std::shared_ptr<const SampleData> data;

  std::unique_ptr<Decoder> decoder;
  UserFileSource* file = nullptr;  // owned by decoder
  std::vector<int16_t> window;
  size_t windowFrames = 0;
  bool sourceEnded = false;
  bool decoderAtStart = true;

  // Position in the frames of data, or of window for a stream.
  uint64_t position = 0;
  bool playing = false;
  bool atEnd = false;
  uint64_t playStamp = 0;

  float volume = 1.0f;
  Slide slide;
  std::vector<Sync> syncs;

  bool IsStream() const { return decoder != nullptr; }
  // Back to the first frame; false when a stream's file cannot be sought.
  bool Rewind();
};

// Frames a stream decodes ahead of its position.
constexpr size_t kStreamWindowFrames = 4096;

uint64_t ResampleStep(int sourceRate, int outputRate);

// Adds frames output frames of the channel to mix (interleaved stereo),
// advancing its slide whether or not it plays, and appends the events due.
void MixChannel(Channel& channel, float* mix, size_t frames, std::vector<SyncEvent>& events);

// Stereo float mix to 16-bit output, clipping.
void ConvertMix(const float* mix, int16_t* out, size_t frames);

} // namespace bass
