// Broken, truncated and damaged files, as samples and as streams: refused
// with an error code or played to a clean end, never read out of bounds.
#include "bass/BassFixtures.h"

#include <cstring>
#include <random>

namespace basstest {
namespace {

using namespace bass;

class DamagedFileTest : public NullDeviceTest {
 protected:
  // The error of loading bytes as a sample (BASS_OK when accepted, in which
  // case the sample is played to its end and freed).
  int LoadSample(const Bytes& bytes) {
    const HSAMPLE sample = BASS_SampleLoad(1, bytes.data(), 0, DWORD(bytes.size()), 1, 0);
    if (!sample) {
      EXPECT_NE(BASS_ErrorGetCode(), BASS_OK);
      return BASS_ErrorGetCode();
    }
    const HCHANNEL channel = BASS_SampleGetChannel(sample, 1);
    BASS_ChannelPlay(channel, 1);
    PlayOut(channel);
    BASS_SampleFree(sample);
    return BASS_OK;
  }

  // The same through stream callbacks.
  int OpenStream(const Bytes& bytes) {
    CallbackFile file{bytes};
    const HSTREAM stream = BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &CallbackFile::kProcs, &file);
    if (!stream) {
      EXPECT_NE(BASS_ErrorGetCode(), BASS_OK);
      EXPECT_EQ(file.closes, 0);
      return BASS_ErrorGetCode();
    }
    BASS_ChannelPlay(stream, 1);
    PlayOut(stream);
    BASS_StreamFree(stream);
    EXPECT_EQ(file.closes, 1);
    return BASS_OK;
  }

  void PlayOut(DWORD channel) {
    for (int i = 0; i < 400 && BASS_ChannelIsActive(channel) == BASS_ACTIVE_PLAYING; ++i)
      Test_AdvanceNullDevice(4096);
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
  }
};

void Patch32(Bytes& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void Patch16(Bytes& b, size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); }

TEST_F(DamagedFileTest, BrokenWaveHeadersAreRefused) {
  const Bytes good = MakeWav(2, kRate, 16, Constant(2, 100, 7));
  ASSERT_EQ(LoadSample(good), BASS_OK);
  struct Case {
    const char* what;
    void (*damage)(Bytes&);
    int error;
  };
  // Offsets of the plain 44-byte header MakeWav writes.
  const Case cases[] = {
      {"not RIFF", [](Bytes& b) { b[0] = 'X'; }, BASS_ERROR_FILEFORM},
      {"not WAVE", [](Bytes& b) { b[8] = 'X'; }, BASS_ERROR_FILEFORM},
      {"format chunk too short", [](Bytes& b) { Patch32(b, 16, 8); }, BASS_ERROR_FILEFORM},
      {"float samples", [](Bytes& b) { Patch16(b, 20, 3); }, BASS_ERROR_FORMAT},
      {"no channels", [](Bytes& b) { Patch16(b, 22, 0); }, BASS_ERROR_FORMAT},
      {"six channels", [](Bytes& b) { Patch16(b, 22, 6); }, BASS_ERROR_FORMAT},
      {"rate 0", [](Bytes& b) { Patch32(b, 24, 0); }, BASS_ERROR_FORMAT},
      {"rate 4 GHz", [](Bytes& b) { Patch32(b, 24, 0xFFFFFFFF); }, BASS_ERROR_FORMAT},
      {"block align", [](Bytes& b) { Patch16(b, 32, 3); }, BASS_ERROR_FILEFORM},
      {"24 bits", [](Bytes& b) { Patch16(b, 34, 24); }, BASS_ERROR_FORMAT},
      {"chunk size past the end", [](Bytes& b) { Patch32(b, 16, 0xFFFFFFF0); }, BASS_ERROR_FILEFORM},
      {"data longer than the file", [](Bytes& b) { Patch32(b, 40, 401); }, BASS_ERROR_FILEFORM},
      {"data of 4 GB", [](Bytes& b) { Patch32(b, 40, 0xFFFFFFFF); }, BASS_ERROR_FILEFORM},
      {"no data chunk", [](Bytes& b) { std::memcpy(b.data() + 36, "junk", 4); }, BASS_ERROR_FILEFORM},
      {"data before format", [](Bytes& b) { std::memcpy(b.data() + 12, "xxxx", 4); }, BASS_ERROR_FILEFORM},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    c.damage(bad);
    EXPECT_EQ(LoadSample(bad), c.error) << c.what;
    EXPECT_EQ(OpenStream(bad), c.error) << c.what;
  }
}

TEST_F(DamagedFileTest, TruncatedWaveIsRefused) {
  const Bytes good = MakeWav(1, 22050, 16, Constant(1, 300, 5), true);
  for (size_t size = 1; size < good.size(); size += 7) {
    const Bytes cut(good.begin(), good.begin() + long(size));
    EXPECT_EQ(LoadSample(cut), BASS_ERROR_FILEFORM) << size;
    EXPECT_EQ(OpenStream(cut), BASS_ERROR_FILEFORM) << size;
  }
}

TEST_F(DamagedFileTest, TruncatedOggFailsOrEndsEarly) {
  const Bytes good = MakeOgg(1, 22050, Sine(1, 22050, 11025, 500.0f));
  ASSERT_EQ(LoadSample(good), BASS_OK);
  for (size_t size = 0; size < good.size(); size += good.size() / 40 + 1) {
    const Bytes cut(good.begin(), good.begin() + long(size));
    // The first bytes hold the stream's headers: without them there is
    // nothing to decode. Later cuts may still play what came before them.
    const int sampleError = size ? LoadSample(cut) : BASS_ERROR_ILLPARAM;
    const int streamError = OpenStream(cut);
    if (size < 200) {
      EXPECT_NE(sampleError, BASS_OK) << size;
      EXPECT_NE(streamError, BASS_OK) << size;
    }
  }
}

TEST_F(DamagedFileTest, DamagedOggNeverCrashes) {
  const Bytes good = MakeOgg(2, 22050, Sine(2, 22050, 8000, 700.0f));
  std::mt19937 random(12345);
  for (int round = 0; round < 60; ++round) {
    Bytes bad = good;
    const int flips = 1 + int(random() % 8);
    for (int i = 0; i < flips; ++i) bad[random() % bad.size()] ^= uint8_t(1 + random() % 255);
    SCOPED_TRACE(round);
    LoadSample(bad);
    OpenStream(bad);
  }
  // Noise behind a valid signature.
  for (const char* magic : {"OggS", "RIFF"}) {
    Bytes noise(3000);
    for (auto& b : noise) b = uint8_t(random());
    std::memcpy(noise.data(), magic, 4);
    EXPECT_NE(LoadSample(noise), BASS_OK) << magic;
    EXPECT_NE(OpenStream(noise), BASS_OK) << magic;
  }
}

TEST_F(DamagedFileTest, FailingSeekIsReported) {
  CallbackFile file{MakeWav(1, kRate, 16, Constant(1, 100, 1))};
  file.failSeeks = true;
  EXPECT_EQ(BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &CallbackFile::kProcs, &file), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
  EXPECT_EQ(file.closes, 0);

  // A file whose seeks fail after opening cannot be played from the start
  // again; the play call says so.
  file.failSeeks = false;
  const HSTREAM stream = BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &CallbackFile::kProcs, &file);
  ASSERT_NE(stream, 0u);
  BASS_ChannelPlay(stream, 1);
  Test_AdvanceNullDevice(10);
  file.failSeeks = true;
  EXPECT_EQ(BASS_ChannelPlay(stream, 1), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
  BASS_StreamFree(stream);
}

} // namespace
} // namespace basstest
