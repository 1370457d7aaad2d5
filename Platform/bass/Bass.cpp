/*
 * Keeps one process-wide set of samples, channels and syncs and mixes the channels into the output
 * device. BASS_Init opens the device with MixOutput as its callback; loading a sample or opening a
 * stream yields handles, and the channel calls look these up under the state lock and change
 * fields that the next mix picks up. MixOutput mixes under the same lock, collects sync events and
 * passes them to Dispatch once the lock is released, so that procedures can re-enter the library.
 * Handles exist only between a successful BASS_Init and BASS_Free, and results are reported
 * through a per-thread error code.
 */
#include "Platform/bass/Bass.h"

#include "Platform/bass/BassDecoder.h"
#include "Platform/bass/BassDevice.h"
#include "Platform/bass/BassMixer.h"
#include "Platform/bass/BassNullDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace bass {

namespace {

// Frames per mixing pass. BASS_Init sizes the mix buffer from it, so a pass must not be longer.
constexpr size_t kMixChunk = 1024;

struct SampleEntry {
  std::shared_ptr<const SampleData> data;
  DWORD max = 0;
  // Handles in order of creation, also keys of Library::channels; both are changed together under
  // the state lock.
  std::vector<DWORD> channels;
};

// Lock order: lifetime, then dispatch, then state. The mixer takes state
// alone while mixing and dispatch (then state briefly) while calling syncs,
// so a sync may call back into the library and a caller that removes a sync
// waits until no call of it is under way.
struct Library {
  // Held by BASS_Init and BASS_Free from start to end, so opening and closing the device cannot
  // overlap.
  std::mutex lifetime;
  // Recursive because a sync runs with it held and may itself free a stream or remove a sync,
  // which lock it again.
  std::recursive_mutex dispatch;
  std::mutex state;

  bool initialized = false;
  int rate = 0;
  OutputDevice device;
  // One counter serves samples, channels and syncs. BASS_Free does not reset it, so handles from
  // before a restart are not soon given out again.
  DWORD lastHandle = 0;
  uint64_t playCounter = 0;
  std::unordered_map<DWORD, SampleEntry> samples;
  std::unordered_map<DWORD, std::unique_ptr<Channel>> channels;
  std::unordered_map<DWORD, DWORD> configs;
  // Scratch for one pass, interleaved stereo: two floats per frame.
  std::vector<float> mix;

  // The mixing thread must stop before the tables it reads go away.
  ~Library() { device.Close(); }
};

Library& Lib() {
  static Library library;
  return library;
}

thread_local int tError = BASS_OK;
// Set while this thread mixes or runs syncs; BASS_Free cannot wait for
// itself.
thread_local bool tInMixer = false;
// Kept between mixes so that its capacity is reused instead of allocating in the audio callback.
thread_local std::vector<SyncEvent> tEvents;

// The 0 serves as false, as a null handle and as a zero value alike, so each entry point can
// return it directly.
int Fail(int code) {
  tError = code;
  return 0;
}

int Succeed(int value = 1) {
  tError = BASS_OK;
  return value;
}

// Call with the state lock held. 0 means failure to callers, so the counter steps over it: after
// 0xFFFFFFFF comes 1.
DWORD NewHandle(Library& lib) {
  if (++lib.lastHandle == 0) ++lib.lastHandle;
  return lib.lastHandle;
}

// The pointer is good only while the state lock is held; after that another thread may free the
// channel.
Channel* FindChannel(Library& lib, DWORD handle) {
  const auto it = lib.channels.find(handle);
  return it == lib.channels.end() ? nullptr : it->second.get();
}

// Under the state lock: the channel behind `handle`, or why there is none
// (the library's state is checked first).
int CheckChannel(Library& lib, DWORD handle, Channel*& channel) {
  if (!lib.initialized) return BASS_ERROR_INIT;
  channel = FindChannel(lib, handle);
  return channel ? BASS_OK : BASS_ERROR_HANDLE;
}

// Runs the syncs collected by a mix, skipping those removed in the meantime
// (also by an earlier sync of the same batch).
void Dispatch(Library& lib, std::vector<SyncEvent>& events) {
  // Held for the whole batch; the calls that remove syncs take it too, and this is what makes them
  // wait.
  std::lock_guard<std::recursive_mutex> dispatch(lib.dispatch);
  for (const SyncEvent& event : events) {
    SYNCPROC* proc = nullptr;
    void* user = nullptr;
    {
      // Looks the sync up by handle and copies what the call needs, then drops the lock: the
      // procedure may call back into the library, and this mutex is not recursive.
      std::lock_guard<std::mutex> lock(lib.state);
      Channel* channel = FindChannel(lib, event.channel);
      if (!channel) continue;
      for (const Sync& sync : channel->syncs)
        if (sync.handle == event.sync) {
          proc = sync.proc;
          user = sync.user;
        }
    }
    if (proc) proc(event.sync, event.channel, event.data, user);
  }
}

void MixOutput(int16_t* out, size_t frames) {
  Library& lib = Lib();
  // Remembered and put back at the end, so an inner mix does not clear the flag while the outer
  // sync is still running.
  const bool nested = tInMixer;
  tInMixer = true;
  // A sync that mixes (a test advancing the clock from inside one) gets its
  // own event list; the outer one is still being dispatched.
  std::vector<SyncEvent> local;
  std::vector<SyncEvent>& events = nested ? local : tEvents;
  {
    std::lock_guard<std::mutex> lock(lib.state);
    if (!lib.initialized) {
      // A frame is two 16-bit samples, hence 4 bytes.
      if (out) std::memset(out, 0, frames * 4);
      tInMixer = nested;
      return;
    }
    size_t done = 0;
    while (done < frames) {
      // 2500 frames are mixed as 1024, 1024 and 452.
      const size_t count = std::min(frames - done, kMixChunk);
      float* mix = lib.mix.data();
      std::fill(mix, mix + count * 2, 0.0f);
      // Stopped channels are visited too, since slides run on without playback. Events are only
      // gathered here, because procedures must not run under the state lock.
      for (auto& entry : lib.channels) MixChannel(*entry.second, mix, count, events);
      // Without an output buffer the channels still advance; only the converted result is dropped.
      if (out) ConvertMix(mix, out + done * 2, count);
      done += count;
    }
  }
  if (!events.empty()) {
    Dispatch(lib, events);
    events.clear();
  }
  tInMixer = nested;
}

// NaN compares false with both bounds, so ClampVolume would let it through. Infinities are
// accepted and clamp to 0 or 1.
bool ValidVolume(float value) { return !std::isnan(value); }

// Takes the state lock only for the look; callers that go on to touch the
// device (whose own lock must never be taken under ours) rely on that.
bool IsInitialized(Library& lib) {
  std::lock_guard<std::mutex> lock(lib.state);
  return lib.initialized;
}

float ClampVolume(float value) { return std::clamp(value, 0.0f, 1.0f); }

} // namespace

BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, const void* clsid) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lifetime(lib.lifetime);
  // Readable without the state lock, because the flag is written only by calls that hold the
  // lifetime lock.
  if (lib.initialized) return Fail(BASS_ERROR_ALREADY);
  if (device < -1 || device > 0) return Fail(BASS_ERROR_DEVICE);
  if (freq < 8000 || freq > 192000) return Fail(BASS_ERROR_ILLPARAM);
  {
    std::lock_guard<std::mutex> lock(lib.state);
    lib.rate = int(freq);
    lib.mix.assign(kMixChunk * 2, 0.0f);
    // Set before the device opens: the callback may start at once and would give silence while
    // this is false. The device is then opened with the state lock released, as the callback takes
    // it.
    lib.initialized = true;
  }
  lib.device.Open(device, int(freq), &MixOutput);
  return Succeed();
}

BOOL BASS_Free() {
  Library& lib = Lib();
  // Tested before the lifetime lock is taken: another thread's BASS_Free may hold that lock while
  // it waits for this mixing thread to stop.
  if (tInMixer) return Fail(BASS_ERROR_NOTAVAIL);
  std::lock_guard<std::mutex> lifetime(lib.lifetime);
  if (!IsInitialized(lib)) return Fail(BASS_ERROR_INIT);
  // Closed with neither dispatch nor state held, since a last callback may need both to finish.
  lib.device.Close();
  std::unordered_map<DWORD, std::unique_ptr<Channel>> channels;
  std::unordered_map<DWORD, SampleEntry> samples;
  {
    // Closing the device does not stop a mix driven by Test_AdvanceNullDevice on another thread;
    // this waits for its syncs.
    std::lock_guard<std::recursive_mutex> dispatch(lib.dispatch);
    std::lock_guard<std::mutex> lock(lib.state);
    lib.initialized = false;
    // The tables are swapped out so that the close callbacks and destructors run after the state
    // lock is released.
    channels.swap(lib.channels);
    samples.swap(lib.samples);
  }
  for (auto& entry : channels)
    if (entry.second->file) entry.second->file->Close();
  return Succeed();
}

// Works without BASS_Init, and the options outlast BASS_Free.
BOOL BASS_SetConfig(DWORD option, DWORD value) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.state);
  lib.configs[option] = value;
  return Succeed();
}

DWORD BASS_GetConfig(DWORD option) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.state);
  const auto it = lib.configs.find(option);
  // An option that was never set reads as 0 with BASS_OK.
  return Succeed(it == lib.configs.end() ? 0 : it->second);
}

BOOL BASS_Start() {
  Library& lib = Lib();
  if (!IsInitialized(lib)) return Fail(BASS_ERROR_INIT);
  // SDL's own device lock is taken here; never while holding ours.
  lib.device.SetPaused(false);
  return Succeed();
}

BOOL BASS_Pause() {
  Library& lib = Lib();
  if (!IsInitialized(lib)) return Fail(BASS_ERROR_INIT);
  lib.device.SetPaused(true);
  return Succeed();
}

// Reading the code does not reset it; it stays until this thread's next call that sets one.
int BASS_ErrorGetCode() { return tError; }

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags) {
  Library& lib = Lib();
  if (!mem) return Fail(BASS_ERROR_NOTAVAIL);
  if (!file || length == 0 || max < 1 || max > 65535) return Fail(BASS_ERROR_ILLPARAM);
  if (!IsInitialized(lib)) return Fail(BASS_ERROR_INIT);
  // Decoding happens outside the lock, so the mixer runs on meanwhile.
  int error = BASS_OK;
  // The source reads the caller's bytes in place, so they must stay valid until DecodeWhole has
  // made its own PCM copy.
  auto source = std::make_unique<MemorySource>(static_cast<const uint8_t*>(file) + offset, length);
  std::unique_ptr<Decoder> decoder = OpenDecoder(std::move(source), &error);
  if (!decoder) return Fail(error);
  std::shared_ptr<const SampleData> data = DecodeWhole(*decoder, &error);
  if (!data) return Fail(error);
  std::lock_guard<std::mutex> lock(lib.state);
  // Asked again because BASS_Free may have run on another thread during decoding.
  if (!lib.initialized) return Fail(BASS_ERROR_INIT);
  const HSAMPLE handle = NewHandle(lib);
  SampleEntry& entry = lib.samples[handle];
  entry.data = std::move(data);
  entry.max = max;
  tError = BASS_OK;
  return handle;
}

BOOL BASS_SampleFree(HSAMPLE sample) {
  Library& lib = Lib();
  // Taken although nothing is dispatched here: it waits for a sync under way on one of the
  // channels about to go.
  std::lock_guard<std::recursive_mutex> dispatch(lib.dispatch);
  std::lock_guard<std::mutex> lock(lib.state);
  if (!lib.initialized) return Fail(BASS_ERROR_INIT);
  const auto it = lib.samples.find(sample);
  if (it == lib.samples.end()) return Fail(BASS_ERROR_HANDLE);
  for (DWORD channel : it->second.channels) lib.channels.erase(channel);
  lib.samples.erase(it);
  return Succeed();
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE sample, BOOL onlynew) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.state);
  if (!lib.initialized) return Fail(BASS_ERROR_INIT);
  const auto it = lib.samples.find(sample);
  if (it == lib.samples.end()) return Fail(BASS_ERROR_HANDLE);
  SampleEntry& entry = it->second;
  // With max 2, the first two calls make channels and the third goes on to reuse one, or fails if
  // onlynew is set.
  if (entry.channels.size() < entry.max) {
    auto channel = std::make_unique<Channel>();
    channel->handle = NewHandle(lib);
    channel->sample = sample;
    channel->channels = entry.data->channels;
    channel->step = ResampleStep(entry.data->rate, lib.rate);
    // Shares the decoded PCM rather than copying it, so the sample's channels all read the same
    // data.
    channel->data = entry.data;
    const DWORD handle = channel->handle;
    entry.channels.push_back(handle);
    lib.channels.emplace(handle, std::move(channel));
    tError = BASS_OK;
    return handle;
  }
  if (onlynew) return Fail(BASS_ERROR_NOCHAN);
  Channel* reuse = nullptr;
  // The first stopped channel wins; if all are playing, the lowest stamp does. Stamps 7, 4 and 9
  // give the channel with 4.
  for (DWORD handle : entry.channels) {
    Channel* channel = FindChannel(lib, handle);
    if (!channel->playing) {
      reuse = channel;
      break;
    }
    if (!reuse || channel->playStamp < reuse->playStamp) reuse = channel;
  }
  reuse->playing = false;
  reuse->Rewind();
  tError = BASS_OK;
  // This is the handle given out before, so an earlier holder now controls the same channel.
  return reuse->handle;
}

HSTREAM BASS_StreamCreateFileUser(DWORD system, DWORD flags, const BASS_FILEPROCS* procs, void* user) {
  Library& lib = Lib();
  if (system != STREAMFILE_NOBUFFER && system != STREAMFILE_BUFFER) return Fail(BASS_ERROR_NOTAVAIL);
  if (!procs || !procs->read || !procs->seek) return Fail(BASS_ERROR_ILLPARAM);
  int rate = 0;
  {
    // Only the rate is fetched under the lock. Opening the decoder calls the caller's file
    // functions, which should not hold up the mixer.
    std::lock_guard<std::mutex> lock(lib.state);
    if (!lib.initialized) return Fail(BASS_ERROR_INIT);
    rate = lib.rate;
  }
  auto source = std::make_unique<UserFileSource>(*procs, user);
  // Taken before the source moves into the decoder, which owns it from then on. The pointer is
  // kept for Close and is valid only as long as the channel's decoder.
  UserFileSource* file = source.get();
  int error = BASS_OK;
  std::unique_ptr<Decoder> decoder = OpenDecoder(std::move(source), &error);
  if (!decoder) return Fail(error);
  auto channel = std::make_unique<Channel>();
  channel->channels = decoder->Channels();
  channel->step = ResampleStep(decoder->Rate(), rate);
  channel->decoder = std::move(decoder);
  channel->file = file;
  std::lock_guard<std::mutex> lock(lib.state);
  if (!lib.initialized) return Fail(BASS_ERROR_INIT);
  const DWORD handle = NewHandle(lib);
  channel->handle = handle;
  lib.channels.emplace(handle, std::move(channel));
  tError = BASS_OK;
  return handle;
}

BOOL BASS_StreamFree(HSTREAM stream) {
  Library& lib = Lib();
  std::lock_guard<std::recursive_mutex> dispatch(lib.dispatch);
  std::unique_ptr<Channel> channel;
  {
    std::lock_guard<std::mutex> lock(lib.state);
    if (!lib.initialized) return Fail(BASS_ERROR_INIT);
    const auto it = lib.channels.find(stream);
    if (it == lib.channels.end() || !it->second->IsStream()) return Fail(BASS_ERROR_HANDLE);
    // Out of the table the mixer no longer sees the channel. It is destroyed on return, after
    // Close, with the state lock already released.
    channel = std::move(it->second);
    lib.channels.erase(it);
  }
  // Outside the state lock: the close callback may take the caller's locks.
  channel->file->Close();
  return Succeed();
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.state);
  Channel* channel = nullptr;
  if (const int error = CheckChannel(lib, handle, channel)) return Fail(error);
  // A channel that played to its end has nothing left to resume, so it rewinds even with restart
  // 0. If rewinding fails it is left stopped.
  if ((restart || channel->atEnd) && !channel->Rewind()) {
    channel->playing = false;
    return Fail(BASS_ERROR_FILEOPEN);
  }
  channel->playing = true;
  // Also renewed for a channel that is already playing, which makes it the last choice for reuse
  // in BASS_SampleGetChannel.
  channel->playStamp = ++lib.playCounter;
  return Succeed();
}

BOOL BASS_ChannelStop(DWORD handle) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.state);
  Channel* channel = nullptr;
  if (const int error = CheckChannel(lib, handle, channel)) return Fail(error);
  // The position is untouched, so BASS_ChannelPlay can resume here, and no end sync is raised.
  channel->playing = false;
  return Succeed();
}

DWORD BASS_ChannelIsActive(DWORD handle) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.state);
  Channel* channel = nullptr;
  if (const int error = CheckChannel(lib, handle, channel)) return Fail(error);
  // BASS_ACTIVE_STOPPED is 0, the same as failure; only BASS_ErrorGetCode tells them apart.
  return Succeed(channel->playing ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED);
}

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.state);
  Channel* channel = nullptr;
  if (const int error = CheckChannel(lib, handle, channel)) return Fail(error);
  if (attrib != BASS_ATTRIB_VOL) return Fail(BASS_ERROR_ILLTYPE);
  if (!ValidVolume(value)) return Fail(BASS_ERROR_ILLPARAM);
  channel->volume = ClampVolume(value);
  return Succeed();
}

BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attrib, float* value) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.state);
  Channel* channel = nullptr;
  if (const int error = CheckChannel(lib, handle, channel)) return Fail(error);
  if (attrib != BASS_ATTRIB_VOL) return Fail(BASS_ERROR_ILLTYPE);
  if (!value) return Fail(BASS_ERROR_ILLPARAM);
  *value = channel->volume;
  return Succeed();
}

BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD attrib, float value, DWORD time) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.state);
  Channel* channel = nullptr;
  if (const int error = CheckChannel(lib, handle, channel)) return Fail(error);
  if (attrib != BASS_ATTRIB_VOL) return Fail(BASS_ERROR_ILLTYPE);
  if (!ValidVolume(value)) return Fail(BASS_ERROR_ILLPARAM);
  channel->slide.active = true;
  channel->slide.target = ClampVolume(value);
  // Milliseconds to output frames, rounded down: 500 ms at 44100 Hz is 22050. In 32 bits the
  // product would overflow after about 97 seconds at that rate.
  channel->slide.remaining = uint64_t(time) * uint64_t(lib.rate) / 1000u;
  return Succeed();
}

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, void* user) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.state);
  Channel* channel = nullptr;
  if (const int error = CheckChannel(lib, handle, channel)) return Fail(error);
  // The flag is dropped before the check and is not stored, so a sync behaves the same with or
  // without it.
  const DWORD base = type & ~BASS_SYNC_MIXTIME;
  if (base != BASS_SYNC_END && base != BASS_SYNC_SLIDE) return Fail(BASS_ERROR_ILLTYPE);
  if (!proc) return Fail(BASS_ERROR_ILLPARAM);
  const HSYNC sync = NewHandle(lib);
  channel->syncs.push_back({sync, base, proc, user});
  tError = BASS_OK;
  return sync;
}

BOOL BASS_ChannelRemoveSync(DWORD handle, HSYNC sync) {
  Library& lib = Lib();
  // Waits for a procedure under way on another thread; a sync removing itself passes, as its
  // thread already holds the lock.
  std::lock_guard<std::recursive_mutex> dispatch(lib.dispatch);
  std::lock_guard<std::mutex> lock(lib.state);
  Channel* channel = nullptr;
  if (const int error = CheckChannel(lib, handle, channel)) return Fail(error);
  auto& syncs = channel->syncs;
  const auto it = std::find_if(syncs.begin(), syncs.end(), [sync](const Sync& s) { return s.handle == sync; });
  // Also the answer for a sync that belongs to a different channel.
  if (it == syncs.end()) return Fail(BASS_ERROR_HANDLE);
  syncs.erase(it);
  return Succeed();
}

BOOL Test_IsNullDevice() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.state);
  return lib.initialized && lib.device.IsNull() ? 1 : 0;
}

BOOL Test_SetManualClock(BOOL manual) {
  if (!Test_IsNullDevice()) return Fail(BASS_ERROR_NOTAVAIL);
  Lib().device.SetManualClock(manual != 0);
  return Succeed();
}

BOOL Test_AdvanceNullDevice(DWORD frames, int16_t* out) {
  Library& lib = Lib();
  if (!Test_IsNullDevice()) return Fail(BASS_ERROR_NOTAVAIL);
  // A paused clock gives silence and advances nothing: no positions, slides or syncs.
  if (lib.device.IsPaused()) {
    if (out) std::memset(out, 0, size_t(frames) * 4);
    return Succeed();
  }
  // Mixes on the calling thread with no lock held, so the syncs it raises have run by the time
  // this returns.
  MixOutput(out, frames);
  return Succeed();
}

} // namespace bass
