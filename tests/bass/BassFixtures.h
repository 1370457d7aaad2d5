#pragma once
// Sound files made by code for the audio tests, a file served through stream
// callbacks, and a fixture that runs the library on the hand-driven null
// device.
#include "Platform/bass/Bass.h"
#include "Platform/bass/BassNullDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace basstest {

using Bytes = std::vector<uint8_t>;

// A RIFF WAVE file of interleaved 16-bit samples, stored at 8 or 16 bits
// (8-bit keeps the high byte). extraChunk puts an odd-sized unknown chunk
// before the data; extensible writes the extensible format header.
Bytes MakeWav(int channels, int rate, int bits, const std::vector<int16_t>& samples, bool extraChunk = false,
              bool extensible = false);

// An Ogg Vorbis file of interleaved float samples in -1..1.
Bytes MakeOgg(int channels, int rate, const std::vector<float>& samples);

// frames of a sine at hz, the same on every channel.
std::vector<float> Sine(int channels, int rate, int frames, float hz, float amplitude = 0.5f);
// White noise, which compresses poorly, so an Ogg file of it is large.
std::vector<float> Noise(int channels, int frames, float amplitude = 0.3f);
std::vector<int16_t> Constant(int channels, int frames, int16_t value);

// A file read through BASS_FILEPROCS, recording how it is read.
struct CallbackFile {
  Bytes bytes;
  uint64_t position = 0;
  uint64_t bytesRead = 0;
  int reads = 0;
  int closes = 0;
  bool failSeeks = false;
  static const bass::BASS_FILEPROCS kProcs;
};

// Counts the syncs a test arms; the last call's arguments are kept.
struct SyncRecord {
  int calls = 0;
  bass::HSYNC handle = 0;
  bass::DWORD channel = 0;
  bass::DWORD data = 0;
  static void Proc(bass::HSYNC handle, bass::DWORD channel, bass::DWORD data, void* user);
};

// BASS_Init on the null device at 44100 Hz with the manual clock.
class NullDeviceTest : public ::testing::Test {
 protected:
  static constexpr int kRate = 44100;
  void SetUp() override;
  void TearDown() override;

  // A loaded sample and one channel of it; fails the test when refused.
  bass::HCHANNEL ChannelOf(const Bytes& file);
  // The next frames of the mix.
  std::vector<int16_t> Advance(uint32_t frames);
};

} // namespace basstest
