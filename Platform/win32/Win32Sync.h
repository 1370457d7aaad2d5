#pragma once
// Locks and threads of the Win32 stand-in.
#include "Platform/win32/Win32Types.h"

#include <memory>

namespace win32 {

// A recursive lock, as a Win32 critical section is.
struct CRITICAL_SECTION {
  void* impl = nullptr;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

using THREAD_START_ROUTINE = DWORD (*)(void* parameter);

// Starts a detached operating-system thread; null on failure.
HANDLE CreateThread(THREAD_START_ROUTINE routine, void* parameter);

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// Priorities are advisory here: recorded, and applied where the system lets
// an unprivileged process change them.
BOOL SetThreadPriority(HANDLE thread, int priority);
BOOL CloseHandle(HANDLE handle);

} // namespace win32
