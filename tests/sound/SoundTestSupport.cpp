/*
 * Drives the shared sound system through a test by hand: setup resets it, a run advances the null
 * device's clock and collects the mix, and a peak search measures a slice of the result. Log text
 * gathers in one process-wide string, which setup empties so that a test sees just its own
 * messages.
 */
#include "sound/SoundTestSupport.h"

#include "Ostrane/Core/Base/Log.h"
#include "Platform/bass/BassNullDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace soundtest {

namespace {

std::wstring gLogText;

class CaptureOutput : public base::LogOutput {
 public:
  void Write(const std::wstring& text) override { gLogText += text; }
};

} // namespace

std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

Bytes OggTone(double seconds, float amplitude, float hz) {
  return basstest::MakeOgg(1, kRate, basstest::Sine(1, kRate, int(seconds * kRate), hz, amplitude));
}

Bytes WavLevel(double seconds, int16_t level) {
  return basstest::MakeWav(1, kRate, 16, basstest::Constant(1, int(seconds * kRate), level));
}

void LogCapture::Install() {
  // The log outlives a single test, so a second output would append every message twice.
  static bool installed = false;
  if (installed) return;
  installed = true;
  base::MainLog::Instance()->AddDebugOutput(new CaptureOutput());
}

void LogCapture::Clear() { gLogText.clear(); }

const std::wstring& LogCapture::Text() { return gLogText; }

void SoundTest::SetUp() {
  DataFolderTest::SetUp();
  LogCapture::Install();
  Sounds();
  ASSERT_EQ(bass::Test_IsNullDevice(), 1) << "the tests need SDL_AUDIODRIVER=dummy";
  ASSERT_EQ(bass::Test_SetManualClock(1), 1);
  Sounds()->Resume();
  Sounds()->PlayMusic("");
  Sounds()->SetMusicVolume(1.0f);
  Sounds()->SetSoundVolume(1.0f);
  // Comes last, so messages logged during the setup itself are dropped too.
  LogCapture::Clear();
}

void SoundTest::TearDown() {
  Sounds()->Resume();
  Sounds()->PlayMusic("");
  // Reports of the last test's streams are stale from now on; drop them.
  Sounds()->Update();
  DataFolderTest::TearDown();
}

std::vector<int16_t> SoundTest::Run(double seconds, bool update) {
  // Rounds to whole 10 ms steps: 0.29 * 100.0 lands just below 29, and truncation would lose a
  // step.
  const int steps = int(std::lround(seconds * 100.0));
  const uint32_t frames = kRate / 100;
  std::vector<int16_t> left;
  left.reserve(size_t(steps) * frames);
  std::vector<int16_t> out(size_t(frames) * 2);
  for (int i = 0; i < steps; ++i) {
    EXPECT_EQ(bass::Test_AdvanceNullDevice(frames, out.data()), 1);
    // The device writes interleaved stereo, so even indices are the left channel.
    for (uint32_t f = 0; f < frames; ++f) left.push_back(out[2 * f]);
    if (update) Sounds()->Update();
  }
  return left;
}


int SoundTest::Peak(const std::vector<int16_t>& left, double from, double to) {
  // Both bounds are clamped to the recording; a slice wholly past its end gives a peak of 0.
  const size_t begin = std::min(left.size(), size_t(from * kRate));
  const size_t end = std::min(left.size(), size_t(to * kRate));
  int peak = 0;
  // Widened to int first, so -32768 yields 32768.
  for (size_t i = begin; i < end; ++i) peak = std::max(peak, std::abs(int(left[i])));
  return peak;
}

float SoundTest::MusicAttribute() {
  // No valid volume, so a read that stores nothing stands out.
  float value = -1.0f;
  bass::BASS_ChannelGetAttribute(Sounds()->MusicStream(), bass::BASS_ATTRIB_VOL, &value);
  return value;
}

} // namespace soundtest
