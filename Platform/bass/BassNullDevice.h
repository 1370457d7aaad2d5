#pragma once
// Test hooks of the null device, for deterministic timing of slides, ends and
// syncs. They act only while the null device is the output (device 0, SDL's
// "dummy" driver, or no usable audio device).
#include "Platform/bass/Bass.h"

#include <cstdint>

namespace bass {

// 1 when BASS_Init succeeded and the output is the null device.
BOOL Test_IsNullDevice();

// Stops (manual 1) or restarts the null device's own real-time clock. Call it
// right after BASS_Init so that no frame is consumed behind the test's back;
// every BASS_Init starts with the real-time clock.
BOOL Test_SetManualClock(BOOL manual);

// Mixes frames output frames on the calling thread, exactly as the device
// would, and writes them to out (interleaved 16-bit stereo) unless out is
// null. Syncs due within these frames run on the calling thread before it
// returns. While output is paused, out receives silence and time stands still.
BOOL Test_AdvanceNullDevice(DWORD frames, int16_t* out = nullptr);

} // namespace bass
