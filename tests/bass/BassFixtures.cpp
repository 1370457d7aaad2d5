/*
 * Builds sound files in memory and runs the audio library without a real device or clock. The
 * generators produce samples, which MakeWav or MakeOgg wraps into file bytes; a test loads these
 * directly or serves them through the callbacks, which keep their position and counters in a
 * CallbackFile. The fixture starts the null device and switches it to the manual clock, after
 * which playback moves only when Advance is called. Input and timing are thus the same on every
 * run.
 */
#include "bass/BassFixtures.h"

#include "tools/datagen/OggVorbisWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace basstest {

namespace {

// Writes the lowest byte first, as RIFF requires, whatever the byte order of the host.
void Put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void Put16(Bytes& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void PutTag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

void CloseProc(void* user) { ++static_cast<CallbackFile*>(user)->closes; }

bass::QWORD LengthProc(void* user) { return static_cast<CallbackFile*>(user)->bytes.size(); }

bass::DWORD ReadProc(void* buffer, bass::DWORD length, void* user) {
  auto* file = static_cast<CallbackFile*>(user);
  // Seeks past the end are refused and reads stop at it, so the position never exceeds the size
  // and this cannot wrap.
  const uint64_t left = file->bytes.size() - file->position;
  const bass::DWORD count = bass::DWORD(std::min<uint64_t>(left, length));
  if (count) std::memcpy(buffer, file->bytes.data() + file->position, count);
  file->position += count;
  file->bytesRead += count;
  ++file->reads;
  return count;
}

bass::BOOL SeekProc(bass::QWORD offset, void* user) {
  auto* file = static_cast<CallbackFile*>(user);
  // An offset equal to the size is allowed, and the next read then returns 0. A refused seek
  // leaves the position unchanged.
  if (file->failSeeks || offset > file->bytes.size()) return 0;
  file->position = offset;
  return 1;
}

} // namespace

// The entries are matched by position: close, length, read, seek. Each callback casts its user
// pointer to CallbackFile, so that is what must be passed when the stream is created.
const bass::BASS_FILEPROCS CallbackFile::kProcs = {CloseProc, LengthProc, ReadProc, SeekProc};

Bytes MakeWav(int channels, int rate, int bits, const std::vector<int16_t>& samples, bool extraChunk,
              bool extensible) {
  Bytes data;
  for (int16_t s : samples) {
    // 8-bit WAVE samples are unsigned with silence at 128: -32768 becomes 0, 0 becomes 128 and
    // 32767 becomes 255.
    if (bits == 8) data.push_back(uint8_t((s >> 8) + 128));
    else Put16(data, uint16_t(s));
  }
  const uint16_t blockAlign = uint16_t(channels * bits / 8);
  Bytes out;
  PutTag(out, "RIFF");
  Put32(out, 0);  // patched below
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  // The extensible header adds a 2-byte size field and the 22 bytes it announces: 16 + 2 + 22 =
  // 40.
  Put32(out, extensible ? 40 : 16);
  Put16(out, extensible ? 0xFFFE : 1);
  Put16(out, uint16_t(channels));
  Put32(out, uint32_t(rate));
  Put32(out, uint32_t(rate) * blockAlign);
  Put16(out, blockAlign);
  Put16(out, uint16_t(bits));
  if (extensible) {
    Put16(out, 22);
    Put16(out, uint16_t(bits));
    // The speaker mask: front centre for mono, front left and right otherwise.
    Put32(out, channels == 1 ? 4 : 3);
    const uint8_t pcmGuid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    out.insert(out.end(), pcmGuid, pcmGuid + 16);
  }
  if (extraChunk) {
    PutTag(out, "LIST");
    // The pad byte keeps the next chunk on an even offset but is not part of the declared size.
    Put32(out, 5);
    out.insert(out.end(), {'a', 'b', 'c', 'd', 'e', 0});  // 5 bytes and the pad byte
  }
  PutTag(out, "data");
  Put32(out, uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // The size leaves out the tag and the size field itself. 100 stereo frames at 16 bits make 44 +
  // 400 bytes, so 436 is stored.
  const uint32_t riffSize = uint32_t(out.size() - 8);
  std::memcpy(out.data() + 4, &riffSize, 4);
  return out;
}

Bytes MakeOgg(int channels, int rate, const std::vector<float>& samples) {
  Bytes out;
  if (!datagen::EncodeOggVorbis(samples, channels, rate, 0.4f, 77, out))
    ADD_FAILURE() << "vorbis encoder refused " << channels << " x " << rate;
  return out;
}

std::vector<float> Sine(int channels, int rate, int frames, float hz, float amplitude) {
  std::vector<float> out;
  out.reserve(size_t(frames) * size_t(channels));
  for (int i = 0; i < frames; ++i) {
    const float v = amplitude * std::sin(2.0f * float(M_PI) * hz * float(i) / float(rate));
    for (int c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

std::vector<float> Noise(int channels, int frames, float amplitude) {
  std::vector<float> out(size_t(frames) * size_t(channels));
  // The seed is fixed so that each run gets the same noise. It must not be 0, because the shifts
  // and XORs below would then yield 0 forever.
  uint32_t state = 2463534242u;
  for (float& v : out) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Dividing by 2^31 and subtracting 1 maps the state to -1..1; a state of 2^31 gives 0.
    v = amplitude * (float(state) / 2147483648.0f - 1.0f);
  }
  return out;
}

std::vector<int16_t> Constant(int channels, int frames, int16_t value) {
  return std::vector<int16_t>(size_t(channels) * size_t(frames), value);
}

void SyncRecord::Proc(bass::HSYNC handle, bass::DWORD channel, bass::DWORD data, void* user) {
  auto* record = static_cast<SyncRecord*>(user);
  ++record->calls;
  record->handle = handle;
  record->channel = channel;
  record->data = data;
}

void NullDeviceTest::SetUp() {
  // A fatal failure here makes the test framework skip the test body, so no test runs without a
  // device.
  ASSERT_EQ(bass::BASS_Init(0, kRate, 0, nullptr, nullptr), 1) << bass::BASS_ErrorGetCode();
  ASSERT_EQ(bass::Test_SetManualClock(1), 1);
}

void NullDeviceTest::TearDown() { bass::BASS_Free(); }

bass::HCHANNEL NullDeviceTest::ChannelOf(const Bytes& file) {
  const bass::HSAMPLE sample = bass::BASS_SampleLoad(1, file.data(), 0, bass::DWORD(file.size()), 65535, 0);
  EXPECT_NE(sample, 0u) << "error " << bass::BASS_ErrorGetCode();
  const bass::HCHANNEL channel = bass::BASS_SampleGetChannel(sample, 1);
  EXPECT_NE(channel, 0u) << "error " << bass::BASS_ErrorGetCode();
  return channel;
}

std::vector<int16_t> NullDeviceTest::Advance(uint32_t frames) {
  // The mix is stereo, with two values per frame: Advance(10) returns 20.
  std::vector<int16_t> out(size_t(frames) * 2);
  EXPECT_EQ(bass::Test_AdvanceNullDevice(frames, out.data()), 1);
  return out;
}

} // namespace basstest
