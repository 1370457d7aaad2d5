// Decoding of WAVE and Ogg Vorbis files made by the test, read straight from
// the decoders.
#include "bass/BassFixtures.h"

#include "Platform/bass/BassDecoder.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace basstest {
namespace {

// The decoder reads the bytes in place: file must outlive it.
std::unique_ptr<bass::Decoder> Open(const Bytes& file) {
  int error = bass::BASS_OK;
  auto decoder = bass::OpenDecoder(std::make_unique<bass::MemorySource>(file.data(), file.size()), &error);
  EXPECT_NE(decoder, nullptr) << "error " << error;
  return decoder;
}

Bytes ReadFile(const std::string& relative) {
  std::ifstream in(std::string(OSTRANE_TEST_DATA) + "/" + relative, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every frame the decoder delivers from where it stands.
std::vector<int16_t> ReadAll(bass::Decoder& decoder) {
  std::vector<int16_t> all;
  std::vector<int16_t> block(size_t(777) * size_t(decoder.Channels()));
  while (size_t n = decoder.Read(block.data(), 777))
    all.insert(all.end(), block.begin(), block.begin() + long(n) * decoder.Channels());
  return all;
}

std::vector<int16_t> Ramp(int channels, int frames) {
  std::vector<int16_t> out;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) out.push_back(int16_t((i * 97 + c * 5000) % 60000 - 30000));
  return out;
}

struct WavCase {
  int channels, rate, bits;
  bool extraChunk, extensible;
};

class WavDecodeTest : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavDecodeTest, DeliversEveryFrameAtItsRate) {
  const WavCase c = GetParam();
  const int frames = 3001;
  const std::vector<int16_t> samples = Ramp(c.channels, frames);
  const Bytes file = MakeWav(c.channels, c.rate, c.bits, samples, c.extraChunk, c.extensible);
  auto decoder = Open(file);
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->Channels(), c.channels);
  EXPECT_EQ(decoder->Rate(), c.rate);
  EXPECT_EQ(decoder->TotalFrames(), uint64_t(frames));

  // Odd-sized reads cross every boundary; a second pass after Rewind must
  // give the same frames.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int16_t> got;
    std::vector<int16_t> block(size_t(777) * size_t(c.channels));
    while (size_t n = decoder->Read(block.data(), 777)) got.insert(got.end(), block.begin(), block.begin() + long(n) * c.channels);
    ASSERT_EQ(got.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
      const int16_t want = c.bits == 8 ? int16_t((samples[i] >> 8) * 256) : samples[i];
      ASSERT_EQ(got[i], want) << "sample " << i << " pass " << pass;
    }
    ASSERT_TRUE(decoder->Rewind());
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, WavDecodeTest,
                         ::testing::Values(WavCase{1, 22050, 8, false, false}, WavCase{2, 44100, 16, false, false},
                                           WavCase{1, 48000, 16, true, false}, WavCase{2, 11025, 8, true, false},
                                           WavCase{2, 32000, 16, false, true}),
                         [](const ::testing::TestParamInfo<WavCase>& info) {
                           const WavCase& c = info.param;
                           return std::to_string(c.channels) + "ch" + std::to_string(c.rate) + "Hz" +
                                  std::to_string(c.bits) + "bit" + (c.extraChunk ? "ExtraChunk" : "") +
                                  (c.extensible ? "Extensible" : "");
                         });

double Rms(const std::vector<float>& a) {
  double sum = 0;
  for (float v : a) sum += double(v) * v;
  return std::sqrt(sum / double(a.size()));
}

TEST(OggDecodeTest, KeepsLengthLayoutAndSignal) {
  struct Case {
    int channels, rate, frames;
  };
  for (const Case c : {Case{1, 22050, 11025}, Case{2, 44100, 30000}}) {
    SCOPED_TRACE(testing::Message() << c.channels << " x " << c.rate);
    const std::vector<float> sine = Sine(c.channels, c.rate, c.frames, 440.0f);
    const Bytes file = MakeOgg(c.channels, c.rate, sine);
    auto decoder = Open(file);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->Channels(), c.channels);
    EXPECT_EQ(decoder->Rate(), c.rate);
    EXPECT_EQ(decoder->TotalFrames(), uint64_t(c.frames));
    std::vector<int16_t> pcm(sine.size() + 4096);
    size_t frames = 0;
    while (size_t n = decoder->Read(pcm.data() + frames * size_t(c.channels), 1000)) frames += n;
    ASSERT_EQ(frames, size_t(c.frames));
    std::vector<float> error(sine.size());
    for (size_t i = 0; i < sine.size(); ++i) error[i] = float(pcm[i]) / 32768.0f - sine[i];
    // Lossy, but far closer to the signal than the signal is to silence.
    EXPECT_LT(Rms(error), 0.05 * Rms(sine));
  }
}

TEST(OggDecodeTest, RewindRepeatsTheStart) {
  const Bytes file = MakeOgg(2, 44100, Sine(2, 44100, 8000, 300.0f));
  auto decoder = Open(file);
  ASSERT_NE(decoder, nullptr);
  std::vector<int16_t> first(2000), again(2000);
  ASSERT_EQ(decoder->Read(first.data(), 1000), 1000u);
  std::vector<int16_t> skip(20000);
  decoder->Read(skip.data(), 5000);
  ASSERT_TRUE(decoder->Rewind());
  ASSERT_EQ(decoder->Read(again.data(), 1000), 1000u);
  EXPECT_EQ(first, again);
}

TEST(OggDecodeTest, RewindsAnyNumberOfTimes) {
  // The damaged file made vorbisfile's own seek to the start corrupt memory
  // once it had been read to its end.
  const Bytes damaged = ReadFile("../fuzz/corpus/ogg/regress-rewind-after-end.ogg");
  ASSERT_FALSE(damaged.empty());
  const Bytes good = MakeOgg(1, 22050, Sine(1, 22050, 5000, 300.0f));
  for (const Bytes* file : {&damaged, &good}) {
    auto decoder = Open(*file);
    ASSERT_NE(decoder, nullptr);
    const std::vector<int16_t> first = ReadAll(*decoder);
    for (int pass = 0; pass < 4; ++pass) {
      ASSERT_TRUE(decoder->Rewind()) << pass;
      EXPECT_EQ(ReadAll(*decoder), first) << pass;
    }
  }
}

TEST(OggDecodeTest, FailedOpenIsRefused) {
  // The second link's headers are broken. vorbisfile clears its own state
  // when an open fails, but loses the 8-byte serial-number list of that
  // link on the way out; the leak is the library's, so it is not reported.
  const Bytes file = ReadFile("files/chained-link-headers-fail.ogg");
  ASSERT_FALSE(file.empty());
  int error = bass::BASS_OK;
  {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler libraryLeak;
#endif
    EXPECT_EQ(bass::OpenDecoder(std::make_unique<bass::MemorySource>(file.data(), file.size()), &error), nullptr);
  }
  EXPECT_EQ(error, bass::BASS_ERROR_FILEFORM);
}

TEST(DecodeWholeTest, RefusesFileWithoutFrames) {
  const Bytes empty = MakeWav(2, 44100, 16, {});
  int error = bass::BASS_OK;
  EXPECT_EQ(bass::OpenDecoder(std::make_unique<bass::MemorySource>(empty.data(), empty.size()), &error), nullptr);
  EXPECT_EQ(error, bass::BASS_ERROR_FILEFORM);
}

} // namespace
} // namespace basstest
