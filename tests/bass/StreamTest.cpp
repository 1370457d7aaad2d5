// Streams read through the caller's file callbacks on the null device.
#include "bass/BassFixtures.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace basstest {
namespace {

using namespace bass;

// Each test frees its streams before their CallbackFile goes away.
class StreamTest : public NullDeviceTest {
 protected:
  HSTREAM Create(CallbackFile& file) {
    const HSTREAM stream = BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &CallbackFile::kProcs, &file);
    EXPECT_NE(stream, 0u) << "error " << BASS_ErrorGetCode();
    return stream;
  }
};

// The stream decodes as it plays: most of the file is read after the first
// half second has been mixed, and the end sync comes on the frame the file's length gives.
TEST_F(StreamTest, ReadsOnDemandAndEndsOnTheLastFrame) {
  struct Case {
    const char* what;
    Bytes bytes;
    uint32_t outputFrames;
  };
  const int seconds = 3;
  const Case cases[] = {
      {"ogg", MakeOgg(2, kRate, Noise(2, kRate * seconds)), uint32_t(kRate * seconds)},
      {"wav at half rate", MakeWav(1, kRate / 2, 16, Constant(1, kRate / 2 * seconds, 900)),
       uint32_t(kRate * seconds)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallbackFile file{c.bytes};
    const HSTREAM stream = Create(file);
    SyncRecord end;
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, &SyncRecord::Proc, &end);
    ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
    Advance(kRate / 2);
    const uint64_t early = file.bytesRead;
    const std::vector<int16_t> tail = Advance(c.outputFrames - kRate / 2 - 1);
    EXPECT_NE(tail.back(), 0);
    EXPECT_EQ(end.calls, 0);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
    Advance(1);
    EXPECT_EQ(end.calls, 1);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    EXPECT_GT(file.bytesRead - early, file.bytes.size() / 2);

    // Played again from the start, it seeks back through the callbacks.
    ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
    Advance(c.outputFrames);
    EXPECT_EQ(end.calls, 2);
    EXPECT_EQ(file.closes, 0);
    EXPECT_EQ(BASS_StreamFree(stream), 1);
    EXPECT_EQ(file.closes, 1);
    EXPECT_EQ(BASS_ChannelIsActive(stream), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  }
}

TEST_F(StreamTest, StreamPlaysWhatTheFileHolds) {
  std::vector<int16_t> stereo;
  for (int i = 0; i < 10000; ++i) stereo.insert(stereo.end(), {int16_t(i), int16_t(-i)});
  CallbackFile file{MakeWav(2, kRate, 16, stereo)};
  const HSTREAM stream = Create(file);
  BASS_ChannelPlay(stream, 1);
  // Mixed in blocks that do not line up with the stream's decode window.
  std::vector<int16_t> all;
  for (uint32_t n : {1u, 999u, 4096u, 3000u, 1904u}) {
    const std::vector<int16_t> part = Advance(n);
    all.insert(all.end(), part.begin(), part.end());
  }
  ASSERT_EQ(all.size(), stereo.size());
  EXPECT_EQ(all, stereo);
  BASS_StreamFree(stream);
}

// A track change as the sound system makes it from a sync: the faded
// stream is freed and the next one created and started inside the callback.
TEST_F(StreamTest, SyncMayFreeItsStreamAndStartAnother) {
  CallbackFile first{MakeWav(1, kRate, 16, Constant(1, kRate, 1000))};
  CallbackFile second{MakeWav(1, kRate, 16, Constant(1, kRate, 2000))};
  struct Change {
    HSTREAM current = 0;
    CallbackFile* next = nullptr;
    int changes = 0;
  } change;
  change.current = Create(first);
  change.next = &second;
  BASS_ChannelPlay(change.current, 1);
  BASS_ChannelSlideAttribute(change.current, BASS_ATTRIB_VOL, 0.0f, 1000);
  BASS_ChannelSetSync(change.current, BASS_SYNC_MIXTIME | BASS_SYNC_SLIDE, 0,
                      [](HSYNC, DWORD channel, DWORD, void* user) {
                        auto* c = static_cast<Change*>(user);
                        ++c->changes;
                        BASS_ChannelStop(channel);
                        BASS_StreamFree(channel);
                        c->current = BASS_StreamCreateFileUser(1, 0, &CallbackFile::kProcs, c->next);
                        BASS_ChannelPlay(c->current, 1);
                      },
                      &change);
  Advance(kRate);
  EXPECT_EQ(change.changes, 1);
  EXPECT_EQ(first.closes, 1);
  EXPECT_EQ(Advance(1)[0], 2000);

  // A one-entry playlist: the end sync plays the stream again.
  BASS_ChannelSetSync(change.current, BASS_SYNC_END, 0,
                      [](HSYNC, DWORD channel, DWORD, void*) { BASS_ChannelPlay(channel, 1); }, nullptr);
  Advance(kRate * 3);
  EXPECT_EQ(BASS_ChannelIsActive(change.current), BASS_ACTIVE_PLAYING);
  EXPECT_EQ(Advance(1)[0], 2000);
  BASS_StreamFree(change.current);
}

TEST_F(StreamTest, FreeingTheDeviceClosesOpenStreams) {
  CallbackFile file{MakeWav(1, kRate, 16, Constant(1, 100, 1))};
  Create(file);
  ASSERT_EQ(BASS_Free(), 1);
  EXPECT_EQ(file.closes, 1);
  ASSERT_EQ(BASS_Init(0, kRate, 0, nullptr, nullptr), 1);
  ASSERT_EQ(Test_SetManualClock(1), 1);
}

// Rates far from the output's make the position skip whole decode windows.
TEST_F(StreamTest, HighSourceRateSkipsFramesWithoutLosingTime) {
  BASS_Free();
  ASSERT_EQ(BASS_Init(0, 8000, 0, nullptr, nullptr), 1);
  ASSERT_EQ(Test_SetManualClock(1), 1);
  CallbackFile file{MakeWav(1, 384000, 16, Constant(1, 384000, 300))};
  const HSTREAM stream = Create(file);
  SyncRecord end;
  BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, &SyncRecord::Proc, &end);
  BASS_ChannelPlay(stream, 1);
  std::vector<int16_t> out(7999 * 2);
  Test_AdvanceNullDevice(7999, out.data());
  EXPECT_EQ(out.back(), 300);
  EXPECT_EQ(end.calls, 0);
  Test_AdvanceNullDevice(1, out.data());
  EXPECT_EQ(end.calls, 1);
  BASS_StreamFree(stream);
}

} // namespace
} // namespace basstest

namespace basstest {
namespace {

using namespace bass;

// The real-time null clock and a second mixing thread run while this thread
// creates, plays, slides and frees; syncs restart their channels from the
// mixing threads. Run under the sanitizers, this guards the locking.
TEST(StreamConcurrencyTest, CallsRaceTheMixingThreads) {
  ASSERT_EQ(BASS_Init(0, 44100, 0, nullptr, nullptr), 1);
  const Bytes sound = MakeWav(1, 22050, 16, Constant(1, 300, 700));
  const HSAMPLE sample = BASS_SampleLoad(1, sound.data(), 0, DWORD(sound.size()), 65535, 0);
  std::atomic<int> restarts{0};
  SYNCPROC* restart = [](HSYNC, DWORD channel, DWORD, void* user) {
    ++*static_cast<std::atomic<int>*>(user);
    BASS_ChannelPlay(channel, 1);
  };
  std::atomic<bool> stop{false};
  std::thread mixer([&] {
    while (!stop) Test_AdvanceNullDevice(512);
  });
  std::vector<CallbackFile> files(8, CallbackFile{MakeWav(2, 48000, 16, Constant(2, 500, 100))});
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < until) {
    std::vector<HSTREAM> streams;
    for (CallbackFile& file : files) {
      const HSTREAM stream = BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &CallbackFile::kProcs, &file);
      BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, restart, &restarts);
      BASS_ChannelPlay(stream, 1);
      BASS_ChannelSlideAttribute(stream, BASS_ATTRIB_VOL, 0.0f, 5);
      streams.push_back(stream);
    }
    const HCHANNEL channel = BASS_SampleGetChannel(sample, 1);
    BASS_ChannelPlay(channel, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (HSTREAM stream : streams) EXPECT_EQ(BASS_StreamFree(stream), 1);
  }
  stop = true;
  mixer.join();
  EXPECT_GT(restarts.load(), 0);
  for (const CallbackFile& file : files) EXPECT_GT(file.closes, 0);
  EXPECT_EQ(BASS_Free(), 1);
}

} // namespace
} // namespace basstest
