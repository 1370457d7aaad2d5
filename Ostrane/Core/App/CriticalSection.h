#pragma once
#include "Ostrane/Core/App/Win32/CriticalSectionWin32.h"

namespace app {

class CriticalSection : public CriticalSectionWin32 {};

// Holds a lock for a scope; a null lock is no lock.
class ScopedLock {
 public:
  explicit ScopedLock(CriticalSection* lock) : mLock(lock) {
    if (mLock) mLock->Enter();
  }
  ~ScopedLock() {
    if (mLock) mLock->Leave();
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  CriticalSection* mLock;
};

// The global lock the window code takes around window creation.
CriticalSection& GlobalCriticalSection();

} // namespace app
