/*
 * Ties a critical section to the lifetime of its object, which cannot be copied because the system
 * structure must stay at one address; each Enter needs a Leave on the same thread.
 */
#pragma once
#include "Platform/win32/Win32Sync.h"

namespace app {

// Recursive lock over a Win32 critical section.
class CriticalSectionWin32 {
 public:
  CriticalSectionWin32() { win32::InitializeCriticalSection(&mSection); }
  virtual ~CriticalSectionWin32() { win32::DeleteCriticalSection(&mSection); }
  CriticalSectionWin32(const CriticalSectionWin32&) = delete;
  CriticalSectionWin32& operator=(const CriticalSectionWin32&) = delete;

  virtual void Enter() { win32::EnterCriticalSection(&mSection); }
  virtual void Leave() { win32::LeaveCriticalSection(&mSection); }

 private:
  win32::CRITICAL_SECTION mSection;
};

} // namespace app
