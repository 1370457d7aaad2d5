/*
 * Builds locks on std::recursive_mutex and threads on std::thread, each behind an untyped pointer.
 * A section must be initialised before it is entered, and no thread may hold it when it is
 * deleted. The handle from CreateThread is a separate heap record: CloseHandle frees that record
 * while the detached thread runs on.
 */
#include "Platform/win32/Win32Sync.h"

#include "Platform/win32/Win32Files.h"

#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <thread>

namespace win32 {

void InitializeCriticalSection(CRITICAL_SECTION* section) { section->impl = new std::recursive_mutex; }

void EnterCriticalSection(CRITICAL_SECTION* section) {
  static_cast<std::recursive_mutex*>(section->impl)->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
  static_cast<std::recursive_mutex*>(section->impl)->unlock();
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
  delete static_cast<std::recursive_mutex*>(section->impl);
  section->impl = nullptr;
}

namespace {
struct ThreadHandle {
  std::thread::native_handle_type native;
  int priority = THREAD_PRIORITY_NORMAL;
};
} // namespace

HANDLE CreateThread(THREAD_START_ROUTINE routine, void* parameter) {
  try {
    std::thread thread([routine, parameter] { routine(parameter); });
    // The native handle is read before detach, after which the std::thread object no longer refers
    // to a thread.
    auto* handle = new ThreadHandle{thread.native_handle()};
    thread.detach();
    return handle;
  } catch (const std::system_error&) {
    return nullptr;
  }
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  auto* handle = static_cast<ThreadHandle*>(thread);
  if (!handle) return 0;
  handle->priority = priority;
  return 1;
}

BOOL CloseHandle(HANDLE handle) {
  BOOL closed = 0;
  // File handles are tried first, since a void pointer does not tell what it points to and the
  // delete below expects a ThreadHandle.
  if (CloseFileHandle(handle, &closed)) return closed;
  if (handle == INVALID_HANDLE_VALUE) return 0;
  delete static_cast<ThreadHandle*>(handle);
  return 1;
}

} // namespace win32
