#pragma once
// Audio output of the engine: one output device, samples decoded into memory
// with channels to play them, streams decoded while they play from the
// caller's file callbacks, volume attributes and slides, and syncs.
//
// Decoding: RIFF WAVE (PCM, 8 or 16 bits, mono or stereo, any rate from 1000
// to 384000 Hz) and Ogg Vorbis (mono or stereo). Every source is resampled to
// the output rate given to BASS_Init and mixed into 16-bit stereo.
//
// Output: the system's SDL audio device, or the null device when there is
// none (device 0, SDL's "dummy" driver, or no device could be opened). The
// null device consumes the mix in real time on its own thread, so slides end
// and syncs fire exactly as they would with a sound card; tests can stop that
// clock and advance it by hand (BassNullDevice.h).
//
// Threads: every call may be made from any thread. Syncs and the file
// callbacks of streams run on the mixing thread (SDL's audio thread, the null
// device's thread, or the caller of Test_AdvanceNullDevice); a caller whose
// state is owned by another thread must queue the event there. A sync
// procedure may call back into this library (free its stream, create
// another) but not BASS_Init or BASS_Free. Once BASS_ChannelRemoveSync,
// BASS_StreamFree, BASS_SampleFree or BASS_Free has returned, the removed
// syncs are not called any more: those calls wait for a procedure under way,
// so a procedure must not wait for the thread that makes them. File
// callbacks must not call into this library.
//
// Failures return 0 and set the calling thread's error code,
// which BASS_ErrorGetCode reads; success sets BASS_OK.
#include <cstdint>

namespace bass {

using BOOL = int;
using DWORD = uint32_t;
using QWORD = uint64_t;

using HSAMPLE = DWORD;
using HCHANNEL = DWORD;
using HSTREAM = DWORD;
using HSYNC = DWORD;

// Error codes of BASS_ErrorGetCode.
enum : int {
  BASS_OK = 0,
  BASS_ERROR_MEM = 1,       // a decoded sample would exceed the size limit
  BASS_ERROR_INIT = 2,      // BASS_Init has not succeeded
  BASS_ERROR_ALREADY = 3,   // BASS_Init called twice
  BASS_ERROR_DEVICE = 4,    // no such device number
  BASS_ERROR_DRIVER = 5,    // the device could not be opened
  BASS_ERROR_HANDLE = 6,    // not a live handle of the expected kind
  BASS_ERROR_ILLPARAM = 7,  // an argument is out of range
  BASS_ERROR_ILLTYPE = 8,   // unknown attribute or sync type
  BASS_ERROR_FILEFORM = 9,  // not a WAVE or Ogg Vorbis file, or a damaged one
  BASS_ERROR_FORMAT = 10,   // a sample format this library does not play
  BASS_ERROR_FILEOPEN = 11, // the file callbacks failed to read or seek
  BASS_ERROR_NOCHAN = 12,   // the sample has its maximum number of channels
  BASS_ERROR_NOTAVAIL = 13, // the requested kind of source is not available
};

// BASS_ChannelGetAttribute / SetAttribute / SlideAttribute.
constexpr DWORD BASS_ATTRIB_VOL = 2;  // 0..1, default 1

// BASS_ChannelIsActive.
constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;

// BASS_ChannelSetSync types. Syncs stay set until removed or their channel is
// freed, and fire each time their event happens.
constexpr DWORD BASS_SYNC_END = 2;           // the channel played to its end; data 0
constexpr DWORD BASS_SYNC_SLIDE = 5;         // a slide reached its target; data = attribute
constexpr DWORD BASS_SYNC_MIXTIME = 0x40000000;  // flag; every sync here runs at mix time

// BASS_StreamCreateFileUser systems. Both read on demand on the mixing thread.
constexpr DWORD STREAMFILE_NOBUFFER = 0;
constexpr DWORD STREAMFILE_BUFFER = 1;

// The caller's file, read on demand by a stream. length returns the file's
// size (0 if unknown); read returns the number of bytes it placed in buffer;
// seek moves to an offset from the start and returns 0 when it could
// not. close is called once, when the stream is freed (never when creation
// fails).
struct BASS_FILEPROCS {
  void (*close)(void* user);
  QWORD (*length)(void* user);
  DWORD (*read)(void* buffer, DWORD length, void* user);
  BOOL (*seek)(QWORD offset, void* user);
};

using SYNCPROC = void(HSYNC handle, DWORD channel, DWORD data, void* user);

// device -1 is the default output, 0 the null device; freq is the output
// rate (8000..192000). flags, win and clsid are accepted and ignored.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, const void* clsid);
// Closes the device and frees every sample, channel, stream and sync.
BOOL BASS_Free();
// Options are stored and read back; none of them changes behaviour here.
BOOL BASS_SetConfig(DWORD option, DWORD value);
DWORD BASS_GetConfig(DWORD option);
// Pause stops the output clock: nothing advances, channels keep their state
// and positions (a playing channel still reports BASS_ACTIVE_PLAYING).
BOOL BASS_Start();
BOOL BASS_Pause();
int BASS_ErrorGetCode();

// Decodes a whole WAVE or Ogg Vorbis file from memory (mem must be 1;
// file + offset points at length bytes, which are copied). max (1..65535)
// limits the channels BASS_SampleGetChannel makes. flags are ignored.
HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags);
// Stops and frees the sample's channels, then the sample.
BOOL BASS_SampleFree(HSAMPLE sample);
// A channel of the sample, stopped at its start with volume 1. With onlynew
// 0 and the sample at its maximum, an existing channel is handed out
// again (a stopped one, else the one playing longest, which is stopped).
HCHANNEL BASS_SampleGetChannel(HSAMPLE sample, BOOL onlynew);

// A stream over the caller's file, decoded while it plays. The header is
// read here, on the calling thread. flags are ignored.
HSTREAM BASS_StreamCreateFileUser(DWORD system, DWORD flags, const BASS_FILEPROCS* procs, void* user);
BOOL BASS_StreamFree(HSTREAM stream);

// Channel calls take a sample channel or a stream.
// restart 1 plays from the start; 0 resumes a stopped channel where it
// stopped, or from the start when it had played to its end.
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelStop(DWORD handle);
DWORD BASS_ChannelIsActive(DWORD handle);
// Setting an attribute that is sliding moves the slide's starting point: the
// slide still reaches its target at its planned time.
BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value);
BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attrib, float* value);
// Slides the attribute linearly from its current value to value over time
// milliseconds of output, replacing any slide of it in progress; slides run
// whether or not the channel plays. time 0 completes at the next mix.
BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD attrib, float value, DWORD time);
// type is BASS_SYNC_END or BASS_SYNC_SLIDE, optionally with
// BASS_SYNC_MIXTIME; param is unused.
HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, void* user);
BOOL BASS_ChannelRemoveSync(DWORD handle, HSYNC sync);

} // namespace bass
