/*
 * Runs a task subtree on its own operating-system thread. Start registers the object with the
 * application, marks it running and creates the thread, whose entry calls RunLoop and then clears
 * the running flag. The release store of that flag pairs with the acquire load in IsRunning, so an
 * owner that reads false after the loop also sees what the loop wrote.
 */
#include "Ostrane/Core/App/Thread.h"

#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/App/Timer.h"
#include "Platform/win32/Win32Sync.h"

namespace app {

namespace {

int ToPlatformPriority(int code) {
  switch (code) {
    case 0: return win32::THREAD_PRIORITY_IDLE;
    case 1: return win32::THREAD_PRIORITY_BELOW_NORMAL;
    case 3: return win32::THREAD_PRIORITY_ABOVE_NORMAL;
    case 4: return win32::THREAD_PRIORITY_HIGHEST;
    case 5: return win32::THREAD_PRIORITY_TIME_CRITICAL;
    default: return win32::THREAD_PRIORITY_NORMAL;
  }
}

} // namespace

ThreadWin32::~ThreadWin32() {
  if (mHandle) win32::CloseHandle(mHandle);
}

uint32_t ThreadWin32::Entry(void* parameter) {
  auto* thread = static_cast<ThreadWin32*>(parameter);
  thread->RunLoop();
  // The last touch of the object: from here on its owner may delete it.
  thread->mRunning.store(false, std::memory_order_release);
  return 0;
}

void ThreadWin32::Start(int priority) {
  Application::Instance()->AddThread(static_cast<Thread*>(this));
  // Set before the thread exists: a short loop could end and clear the flag first, and a later
  // store of true would then stick.
  mRunning.store(true, std::memory_order_release);
  mHandle = win32::CreateThread(&ThreadWin32::Entry, this);
  if (mHandle) SetPriority(priority);
  else mRunning.store(false, std::memory_order_release);
}

void ThreadWin32::RunLoop() {
  TimerLocal timer;
  timer.Start();
  while (!(IsFinished() && HasNoChildren())) {
    // A failed frame does not stop the loop.
    (void)Update(timer.Tick());
  }
}

void ThreadWin32::SetPriority(int priority) {
  if (mHandle) win32::SetThreadPriority(mHandle, ToPlatformPriority(priority));
}

} // namespace app
