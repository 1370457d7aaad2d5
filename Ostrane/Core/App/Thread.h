#pragma once
// Threads are tasks whose run loop updates their subtree every pass. The
// engine starts none itself: the application's loop runs on the entry thread.
#include "Ostrane/Core/Base/Task.h"

#include <atomic>
#include <cstdint>

namespace app {

class ThreadBase : public base::Task {
 public:
  using base::Task::Task;
};

class ThreadWin32 : public ThreadBase {
 public:
  using ThreadBase::ThreadBase;
  ~ThreadWin32() override;

  // Registers with the application and starts an operating-system thread
  // running RunLoop. Priority codes: 0 idle, 1 below normal, 3 above normal,
  // 4 highest, 5 time-critical, anything else normal.
  virtual void Start(int priority);
  // Updates this task with measured frame times until it is finished and
  // has no children. Never sleeps.
  virtual void RunLoop();
  virtual void SetPriority(int priority);

  // The operating-system thread started by Start has not yet returned from
  // RunLoop. Until then the object must not be deleted, even once finished.
  bool IsRunning() const { return mRunning.load(std::memory_order_acquire); }

 private:
  static uint32_t Entry(void* parameter);

  void* mHandle = nullptr;
  std::atomic<bool> mRunning{false};
};

class Thread : public ThreadWin32 {
 public:
  using ThreadWin32::ThreadWin32;
};

} // namespace app
