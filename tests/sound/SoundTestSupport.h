#pragma once
// The sound system over the hand-driven null device, with a scratch data
// folder per test. One sound system serves the whole test program (it is a
// singleton); each test starts with no music, both volumes at 1 and output
// running.
#include "Ostrane/Core/Sound/SoundSystem.h"
#include "bass/BassFixtures.h"
#include "files/FileTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

using basstest::Bytes;

constexpr int kRate = 44100;

std::string AsString(const Bytes& bytes);
// A mono Ogg track of seconds of a sine at amplitude.
Bytes OggTone(double seconds, float amplitude, float hz = 440.0f);
// A mono WAV of a constant sample value, which the mix reproduces exactly.
Bytes WavLevel(double seconds, int16_t level);

// Everything written to the log since the last Clear.
struct LogCapture {
  static void Install();
  static void Clear();
  static const std::wstring& Text();
};

class SoundTest : public filetest::DataFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static SoundSystem* Sounds() { return SoundSystem::Instance(); }
  static void Write(const std::string& path, const Bytes& bytes) {
    filetest::WriteBytes(filetest::fs::u8path(path), AsString(bytes));
  }

  // seconds of output in 10 ms steps, each followed by the sound system's
  // per-frame update unless update is false. Returns the left channel.
  std::vector<int16_t> Run(double seconds, bool update = true);
  // Largest magnitude of the samples in [from, to) seconds of a Run result.
  static int Peak(const std::vector<int16_t>& left, double from, double to);
  static float MusicAttribute();
};

} // namespace soundtest
