#include "Platform/bass/BassMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bass {

namespace {

constexpr float kFromPcm = 1.0f / 32768.0f;
constexpr float kFraction = 1.0f / 4294967296.0f;

void Emit(Channel& channel, DWORD type, DWORD data, std::vector<SyncEvent>& events) {
  for (const Sync& sync : channel.syncs)
    if (sync.type == type) events.push_back({sync.handle, channel.handle, data});
}

// Makes the stream's window start at frame index of the current window and
// decodes behind what is kept. index may lie past the window's end when the
// step is larger than a frame; the frames in between are decoded and dropped.
void Refill(Channel& channel, size_t index) {
  const size_t width = size_t(channel.channels);
  if (channel.window.empty()) channel.window.resize(kStreamWindowFrames * width);
  int16_t* window = channel.window.data();
  size_t keep = 0;
  if (index < channel.windowFrames) {
    keep = channel.windowFrames - index;
    std::memmove(window, window + index * width, keep * width * sizeof(int16_t));
  } else {
    size_t skip = index - channel.windowFrames;
    while (skip > 0 && !channel.sourceEnded) {
      const size_t got = channel.decoder->Read(window, std::min(skip, kStreamWindowFrames));
      channel.decoderAtStart = false;
      if (got == 0) channel.sourceEnded = true;
      skip -= got;
    }
  }
  channel.position -= uint64_t(index) << 32;
  channel.windowFrames = keep;
  if (channel.sourceEnded) return;
  const size_t got = channel.decoder->Read(window + keep * width, kStreamWindowFrames - keep);
  channel.decoderAtStart = false;
  if (got == 0) channel.sourceEnded = true;
  channel.windowFrames += got;
}

void Finish(Channel& channel, std::vector<SyncEvent>& events) {
  channel.playing = false;
  channel.atEnd = true;
  Emit(channel, BASS_SYNC_END, 0, events);
}

// Mixes up to frames output frames at a volume ramp; stops the channel and
// emits its end in the pass that used its last frame, so the end falls on the
// exact output frame.
template <int Width>
void Render(Channel& channel, float* mix, size_t frames, float volume, float volumeStep,
            std::vector<SyncEvent>& events) {
  const bool stream = channel.IsStream();
  const int16_t* base = stream ? channel.window.data() : channel.data->pcm.data();
  size_t available = stream ? channel.windowFrames : channel.data->frames;
  uint64_t position = channel.position;
  const uint64_t step = channel.step;
  size_t i = 0;
  while (i < frames) {
    size_t index = size_t(position >> 32);
    if (index + 1 >= available) {
      while (stream && !channel.sourceEnded && index + 1 >= available) {
        channel.position = position;
        Refill(channel, index);
        base = channel.window.data();
        available = channel.windowFrames;
        position = channel.position;
        index = size_t(position >> 32);
      }
      if (index >= available) {
        channel.position = position;
        Finish(channel, events);
        return;
      }
    }
    // Frames whose right neighbour lies inside the data run without checks;
    // the last frame of the data (held, not interpolated) takes one pass.
    size_t run = 1;
    const size_t next = index + 1 < available ? Width : 0;
    if (next) {
      const uint64_t limit = uint64_t(available - 1) << 32;
      run = size_t(std::min<uint64_t>(frames - i, (limit - position + step - 1) / step));
    }
    const size_t end = i + run;
    for (; i < end; ++i) {
      const int16_t* f0 = base + size_t(position >> 32) * Width;
      const int16_t* f1 = f0 + next;
      const float fraction = float(uint32_t(position)) * kFraction;
      const float gain = (volume + volumeStep * float(i)) * kFromPcm;
      if (Width == 1) {
        const float s = (float(f0[0]) + float(f1[0] - f0[0]) * fraction) * gain;
        mix[2 * i] += s;
        mix[2 * i + 1] += s;
      } else {
        mix[2 * i] += (float(f0[0]) + float(f1[0] - f0[0]) * fraction) * gain;
        mix[2 * i + 1] += (float(f0[1]) + float(f1[1] - f0[1]) * fraction) * gain;
      }
      position += step;
    }
  }
  channel.position = position;
  size_t index = size_t(position >> 32);
  if (index >= available && stream && !channel.sourceEnded) {
    Refill(channel, index);
    available = channel.windowFrames;
    index = size_t(channel.position >> 32);
  }
  if (index >= available) Finish(channel, events);
}

} // namespace

bool Channel::Rewind() {
  position = 0;
  atEnd = false;
  if (!IsStream()) return true;
  if (!decoderAtStart) {
    if (!decoder->Rewind()) return false;
    decoderAtStart = true;
  }
  windowFrames = 0;
  sourceEnded = false;
  return true;
}

uint64_t ResampleStep(int sourceRate, int outputRate) {
  return (uint64_t(sourceRate) << 32) / uint64_t(outputRate);
}

void MixChannel(Channel& channel, float* mix, size_t frames, std::vector<SyncEvent>& events) {
  size_t done = 0;
  for (;;) {
    Slide& slide = channel.slide;
    if (slide.active && slide.remaining == 0) {
      channel.volume = slide.target;
      slide.active = false;
      Emit(channel, BASS_SYNC_SLIDE, BASS_ATTRIB_VOL, events);
    }
    if (done >= frames) break;
    size_t count = frames - done;
    float volumeStep = 0.0f;
    if (slide.active) {
      count = size_t(std::min<uint64_t>(count, slide.remaining));
      volumeStep = (slide.target - channel.volume) / float(slide.remaining);
    }
    if (channel.playing) {
      if (channel.channels == 1) Render<1>(channel, mix + 2 * done, count, channel.volume, volumeStep, events);
      else Render<2>(channel, mix + 2 * done, count, channel.volume, volumeStep, events);
    }
    if (slide.active) {
      slide.remaining -= count;
      const float next = channel.volume + volumeStep * float(count);
      // Rounding must not carry the volume past its target.
      channel.volume = volumeStep < 0 ? std::max(next, slide.target) : std::min(next, slide.target);
    }
    done += count;
  }
}

void ConvertMix(const float* mix, int16_t* out, size_t frames) {
  for (size_t i = 0; i < frames * 2; ++i) {
    // Clamped in float first, so the conversion cannot overflow; rounds half
    // away from zero without a library call.
    const float s = std::clamp(mix[i] * 32768.0f, -32768.0f, 32767.0f);
    out[i] = int16_t(s + (s >= 0.0f ? 0.5f : -0.5f));
  }
}

} // namespace bass
