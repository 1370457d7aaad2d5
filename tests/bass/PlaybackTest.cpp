// Sample channels on the null device: mixed values, resampling, exact end
// and slide timing, syncs, pause, and the errors of the calls.
#include "bass/BassFixtures.h"

#include <atomic>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace basstest {
namespace {

using namespace bass;

// Time moves in these tests only through Advance(n), which mixes n output frames and returns them
// as interleaved stereo: the left value of frame i is out[2 * i], and a mono source reaches both
// sides.
class PlaybackTest : public NullDeviceTest {};

TEST_F(PlaybackTest, MixesChannelsWithTheirVolumes) {
  std::vector<int16_t> stereo;
  for (int i = 0; i < 100; ++i) stereo.insert(stereo.end(), {int16_t(1000), int16_t(-3000)});
  const HCHANNEL a = ChannelOf(MakeWav(2, kRate, 16, stereo));
  const HCHANNEL b = ChannelOf(MakeWav(1, kRate, 16, Constant(1, 100, 8000)));
  // At volume 0.5 the mono 8000 adds 4000 to each side, giving 5000 on the left and 1000 on the
  // right in the checks below.
  ASSERT_EQ(BASS_ChannelSetAttribute(b, BASS_ATTRIB_VOL, 0.5f), 1);
  ASSERT_EQ(BASS_ChannelPlay(a, 1), 1);
  ASSERT_EQ(BASS_ChannelPlay(b, 1), 1);
  const std::vector<int16_t> out = Advance(10);
  EXPECT_EQ(out[0], 1000 + 4000);
  EXPECT_EQ(out[1], -3000 + 4000);

  // The sum clips instead of wrapping around.
  const HCHANNEL loud = ChannelOf(MakeWav(1, kRate, 16, Constant(1, 100, 30000)));
  // Both earlier channels have used only 10 of their 100 frames and still sound, so the left sum
  // is 5000 + 30000 = 35000, above the 16-bit limit.
  BASS_ChannelPlay(loud, 1);
  EXPECT_EQ(Advance(1)[0], 32767);
}

// At half the output rate each output frame moves the source position by 0.5. Output frame 1 falls
// between the values 0 and 1000 and must give 500. Six output frames end at position 2.5, well
// before the end of the ramp.
TEST_F(PlaybackTest, ResamplesByInterpolating) {
  std::vector<int16_t> ramp;
  for (int i = 0; i < 8; ++i) ramp.push_back(int16_t(i * 1000));
  const HCHANNEL channel = ChannelOf(MakeWav(1, kRate / 2, 16, ramp));
  BASS_ChannelPlay(channel, 1);
  const std::vector<int16_t> out = Advance(6);
  const int16_t want[6] = {0, 500, 1000, 1500, 2000, 2500};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[size_t(i) * 2], want[i]) << i;
}

// The end sync fires in the mix that consumes the last source frame.
TEST_F(PlaybackTest, EndSyncFiresOnTheExactFrame) {
  struct Case {
    int rate;
    uint32_t frames, outputFrames;
  };
  // outputFrames is frames * kRate / rate: 250 source frames at a quarter of the rate last 250 * 4
  // = 1000 output frames.
  for (const Case c : {Case{kRate, 1000, 1000}, Case{kRate / 2, 1000, 2000}, Case{kRate / 4, 250, 1000}}) {
    SCOPED_TRACE(c.rate);
    const HCHANNEL channel = ChannelOf(MakeWav(1, c.rate, 16, Constant(1, int(c.frames), 1234)));
    SyncRecord end;
    // The sync keeps the address of end, so the record has to stay in scope for as long as the
    // channel can still reach its end.
    const HSYNC sync = BASS_ChannelSetSync(channel, BASS_SYNC_END, 0, &SyncRecord::Proc, &end);
    ASSERT_NE(sync, 0u);
    BASS_ChannelPlay(channel, 1);
    const std::vector<int16_t> out = Advance(c.outputFrames - 1);
    EXPECT_EQ(out.back(), 1234);
    EXPECT_EQ(end.calls, 0);
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
    // At half rate this is output frame 1999, at source position 999.5 and so past the last source
    // frame, 999. The last value must be held there, not blended towards silence.
    EXPECT_EQ(Advance(1)[0], 1234);
    EXPECT_EQ(end.calls, 1);
    EXPECT_EQ(end.handle, sync);
    EXPECT_EQ(end.channel, channel);
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
    // One more mix shows that an ended channel adds nothing and that its sync does not fire a
    // second time.
    EXPECT_EQ(Advance(1)[0], 0);
    EXPECT_EQ(end.calls, 1);
  }
}

TEST_F(PlaybackTest, VolumeSlideRampsAndSignalsOnTime) {
  const HCHANNEL channel = ChannelOf(MakeWav(1, kRate, 16, Constant(1, kRate, 16000)));
  SyncRecord slide;
  ASSERT_NE(BASS_ChannelSetSync(channel, BASS_SYNC_MIXTIME | BASS_SYNC_SLIDE, 0, &SyncRecord::Proc, &slide), 0u);
  BASS_ChannelPlay(channel, 1);
  ASSERT_EQ(BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.0f, 100), 1);
  const std::vector<int16_t> out = Advance(4409);  // 100 ms is 4410 frames
  // The ramp starts from full volume on the first frame. Frame 2205 is halfway through 4410, so
  // 16000 * 0.5 = 8000. The volume drops by about 3.6 per frame at this level, so the tolerance of
  // 4 allows for roughly one frame.
  EXPECT_EQ(out[0], 16000);
  EXPECT_NEAR(out[2205 * 2], 8000, 4);
  for (size_t i = 2; i < out.size(); i += 2) ASSERT_LE(out[i], out[i - 2]);
  EXPECT_EQ(slide.calls, 0);
  // This is frame 4410, the last of the slide. The sync must come in this mix and pass the
  // attribute that was slid as its data.
  Advance(1);
  EXPECT_EQ(slide.calls, 1);
  EXPECT_EQ(slide.data, BASS_ATTRIB_VOL);
  float volume = -1;
  ASSERT_EQ(BASS_ChannelGetAttribute(channel, BASS_ATTRIB_VOL, &volume), 1);
  EXPECT_EQ(volume, 0.0f);
  // Reaching volume zero silences the channel but does not stop it; it keeps using up its one
  // second of sound.
  EXPECT_EQ(Advance(1)[0], 0);
  EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
}

// A volume set during a fade (the music volume applied right after the fade
// starts) must not cancel the fade or its sync.
TEST_F(PlaybackTest, SettingTheVolumeKeepsTheSlideSchedule) {
  const HCHANNEL channel = ChannelOf(MakeWav(1, kRate, 16, Constant(1, kRate, 16000)));
  SyncRecord slide;
  BASS_ChannelSetSync(channel, BASS_SYNC_MIXTIME | BASS_SYNC_SLIDE, 0, &SyncRecord::Proc, &slide);
  BASS_ChannelPlay(channel, 1);
  BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.0f, 100);
  Advance(2205);
  // The slide has come down to 0.5 here. Setting 1.0 lifts the current level but leaves the end at
  // frame 4410, so the remaining 2205 frames must fall from 1.0 to 0.
  ASSERT_EQ(BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 1.0f), 1);
  const std::vector<int16_t> out = Advance(2204);
  EXPECT_EQ(out[0], 16000);
  // Frame 1102 of the 2205 left gives 16000 * (1 - 1102 / 2205), about 8004. The ramp is now twice
  // as steep, about 7.3 per frame, hence the wider tolerance.
  EXPECT_NEAR(out[1102 * 2], 8000, 8);
  EXPECT_EQ(slide.calls, 0);
  Advance(1);
  EXPECT_EQ(slide.calls, 1);
}

TEST_F(PlaybackTest, SlidesRunOnStoppedChannelsAndZeroTimeEndsAtNextMix) {
  const HCHANNEL channel = ChannelOf(MakeWav(1, kRate, 16, Constant(1, 10, 100)));
  SyncRecord slide;
  BASS_ChannelSetSync(channel, BASS_SYNC_SLIDE, 0, &SyncRecord::Proc, &slide);
  // The channel is never played in this test. Even with a time of 0 the call itself must not run
  // the sync; that waits for the next mix.
  BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.25f, 0);
  EXPECT_EQ(slide.calls, 0);
  Advance(1);
  EXPECT_EQ(slide.calls, 1);
  // 10 ms is 441 frames, so 440 must leave the slide unfinished and one more must end it exactly
  // on 0.75.
  BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.75f, 10);
  Advance(440);
  EXPECT_EQ(slide.calls, 1);
  Advance(1);
  EXPECT_EQ(slide.calls, 2);
  float volume = 0;
  BASS_ChannelGetAttribute(channel, BASS_ATTRIB_VOL, &volume);
  EXPECT_EQ(volume, 0.75f);
}

TEST_F(PlaybackTest, PlayRestartsStopResumesAndEndedChannelStartsOver) {
  std::vector<int16_t> ramp;
  for (int i = 0; i < 100; ++i) ramp.push_back(int16_t(i));
  const HCHANNEL channel = ChannelOf(MakeWav(1, kRate, 16, ramp));
  BASS_ChannelPlay(channel, 1);
  Advance(10);
  BASS_ChannelPlay(channel, 1);  // a playing channel restarts
  EXPECT_EQ(Advance(1)[0], 0);
  // One frame has been used since the restart. Stopping keeps that position and the five silent
  // frames do not move it, so playing without restart goes on with the value 1.
  BASS_ChannelStop(channel);
  EXPECT_EQ(Advance(5)[0], 0);
  BASS_ChannelPlay(channel, 0);
  EXPECT_EQ(Advance(1)[0], 1);
  // 200 frames run past the end of the 100-frame ramp. After that even a play without restart
  // begins at frame 0, because there is nothing left to resume.
  Advance(200);
  EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
  BASS_ChannelPlay(channel, 0);
  EXPECT_EQ(Advance(1)[0], 0);
}

TEST_F(PlaybackTest, PauseStopsTheClock) {
  const HCHANNEL channel = ChannelOf(MakeWav(1, kRate, 16, Constant(1, 100, 500)));
  SyncRecord end;
  BASS_ChannelSetSync(channel, BASS_SYNC_END, 0, &SyncRecord::Proc, &end);
  BASS_ChannelPlay(channel, 1);
  Advance(50);
  // The pause acts on the device, not the channel: the mix is silent and uses no source frames,
  // yet the channel still counts as playing. Of its 100 frames 50 remain, so after BASS_Start the
  // end comes on the 50th, not during the 1000 paused ones.
  ASSERT_EQ(BASS_Pause(), 1);
  EXPECT_EQ(Advance(1000)[0], 0);
  EXPECT_EQ(end.calls, 0);
  EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
  ASSERT_EQ(BASS_Start(), 1);
  EXPECT_EQ(Advance(49)[0], 500);
  EXPECT_EQ(end.calls, 0);
  Advance(1);
  EXPECT_EQ(end.calls, 1);
}

TEST_F(PlaybackTest, RemovedSyncAndFreedSampleAreGone) {
  const Bytes file = MakeWav(1, kRate, 16, Constant(1, 10, 500));
  const HSAMPLE sample = BASS_SampleLoad(1, file.data(), 0, DWORD(file.size()), 2, 0);
  const HCHANNEL channel = BASS_SampleGetChannel(sample, 1);
  SyncRecord end;
  const HSYNC sync = BASS_ChannelSetSync(channel, BASS_SYNC_END, 0, &SyncRecord::Proc, &end);
  EXPECT_EQ(BASS_ChannelRemoveSync(channel, sync), 1);
  EXPECT_EQ(BASS_ChannelRemoveSync(channel, sync), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  BASS_ChannelPlay(channel, 1);
  // 20 frames take the 10-frame sound past its end, which would have run the sync had it not been
  // removed. It also leaves the channel stopped, ready to be handed out again below.
  Advance(20);
  EXPECT_EQ(end.calls, 0);

  // max 2: a third new channel is refused; without onlynew the stopped one
  // is handed out again.
  const HCHANNEL second = BASS_SampleGetChannel(sample, 1);
  EXPECT_NE(second, 0u);
  EXPECT_EQ(BASS_SampleGetChannel(sample, 1), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOCHAN);
  EXPECT_EQ(BASS_SampleGetChannel(sample, 0), channel);

  // Freeing the sample takes its channels with it, so a channel handle obtained earlier is refused
  // from then on, as is a second free.
  EXPECT_EQ(BASS_SampleFree(sample), 1);
  EXPECT_EQ(BASS_ChannelPlay(channel, 1), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  EXPECT_EQ(BASS_SampleFree(sample), 0);
}

TEST_F(PlaybackTest, RefusesBadArguments) {
  const HCHANNEL channel = ChannelOf(MakeWav(1, kRate, 16, Constant(1, 10, 500)));
  float volume = 0;
  struct Case {
    const char* what;
    // The calls return either an int or an unsigned handle; int64_t holds both, so one check for 0
    // covers every row.
    std::function<int64_t()> call;
    int error;
  };
  const Case cases[] = {
      {"second init", [] { return BASS_Init(0, kRate, 0, nullptr, nullptr); }, BASS_ERROR_ALREADY},
      {"channel of sample 0 (a rejected file)", [] { return BASS_SampleGetChannel(0, 1); }, BASS_ERROR_HANDLE},
      {"play of channel 0", [] { return BASS_ChannelPlay(0, 1); }, BASS_ERROR_HANDLE},
      {"unknown attribute", [&] { return BASS_ChannelSetAttribute(channel, 1, 0.5f); }, BASS_ERROR_ILLTYPE},
      {"volume NaN", [&] { return BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, std::nanf("")); }, BASS_ERROR_ILLPARAM},
      {"unknown sync", [&] { return BASS_ChannelSetSync(channel, 9, 0, &SyncRecord::Proc, nullptr); },
       BASS_ERROR_ILLTYPE},
      {"sync without proc", [&] { return BASS_ChannelSetSync(channel, BASS_SYNC_END, 0, nullptr, nullptr); },
       BASS_ERROR_ILLPARAM},
      {"sample of no bytes", [&] { return BASS_SampleLoad(1, &volume, 0, 0, 1, 0); }, BASS_ERROR_ILLPARAM},
      {"sample max 0", [&] { return BASS_SampleLoad(1, &volume, 0, 4, 0, 0); }, BASS_ERROR_ILLPARAM},
      {"stream free of a sample channel", [&] { return BASS_StreamFree(channel); }, BASS_ERROR_HANDLE},
      {"stream without procs", [] { return BASS_StreamCreateFileUser(1, 0, nullptr, nullptr); }, BASS_ERROR_ILLPARAM},
      {"push stream", [] { return BASS_StreamCreateFileUser(2, 0, &CallbackFile::kProcs, nullptr); },
       BASS_ERROR_NOTAVAIL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_EQ(BASS_ErrorGetCode(), c.error) << c.what;
  }
  // Volumes beyond the range are clamped, not refused.
  EXPECT_EQ(BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 2.0f), 1);
  // The last row left BASS_ERROR_NOTAVAIL behind, so BASS_OK here shows that a successful call
  // resets the error code.
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
  BASS_ChannelGetAttribute(channel, BASS_ATTRIB_VOL, &volume);
  EXPECT_EQ(volume, 1.0f);
}

// This is a plain TEST without the fixture, as it needs a process in which no device is open. The
// two failing BASS_Init calls must not open one either, while the options work without a device.
TEST(BassLifetimeTest, CallsBeforeInitFailAndOptionsAreKept) {
  EXPECT_EQ(BASS_ChannelPlay(1, 1), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
  EXPECT_EQ(BASS_Start(), 0);
  EXPECT_EQ(BASS_Free(), 0);
  EXPECT_EQ(BASS_Init(3, 44100, 0, nullptr, nullptr), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
  EXPECT_EQ(BASS_Init(-1, 100, 0, nullptr, nullptr), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
  EXPECT_EQ(BASS_SetConfig(34, 4), 1);
  EXPECT_EQ(BASS_GetConfig(34), 4u);
}

// The default device under SDL's dummy driver is the null device, running on
// its own clock; the end sync arrives on the mixing thread.
TEST(BassLifetimeTest, NullDeviceKeepsRealTime) {
  ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr, nullptr), 1);
  // A failed ASSERT returns from the test at once; the destructor still frees the device then, so
  // later tests can call BASS_Init.
  struct FreeAtExit {
    ~FreeAtExit() { BASS_Free(); }
  } freeAtExit;
  EXPECT_EQ(Test_IsNullDevice(), 1);
  const Bytes file = MakeWav(1, 44100, 16, Constant(1, 2205, 100));
  const HCHANNEL channel = BASS_SampleGetChannel(BASS_SampleLoad(1, file.data(), 0, DWORD(file.size()), 1, 0), 1);
  // The mixing thread fills this in and the test thread waits on it, so the mutex guards done and
  // thread. Because done is tested under the lock, a sync that arrives before the wait begins is
  // not missed.
  struct Waiter {
    std::mutex mutex;
    std::condition_variable signal;
    bool done = false;
    std::thread::id thread;
  } waiter;
  BASS_ChannelSetSync(channel, BASS_SYNC_END, 0,
                      [](HSYNC, DWORD, DWORD, void* user) {
                        auto* w = static_cast<Waiter*>(user);
                        std::lock_guard<std::mutex> lock(w->mutex);
                        w->done = true;
                        w->thread = std::this_thread::get_id();
                        w->signal.notify_all();
                      },
                      &waiter);
  const auto start = std::chrono::steady_clock::now();
  BASS_ChannelPlay(channel, 1);
  {
    std::unique_lock<std::mutex> lock(waiter.mutex);
    // Ten seconds is only a ceiling, so that a sync that never comes fails the test instead of
    // hanging it.
    ASSERT_TRUE(waiter.signal.wait_for(lock, std::chrono::seconds(10), [&] { return waiter.done; }));
  }
  // 50 ms of sound; the clock's 10 ms ticks may count up to one tick from
  // before the play call.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(35));
  EXPECT_NE(waiter.thread, std::this_thread::get_id());
}

} // namespace
} // namespace basstest
