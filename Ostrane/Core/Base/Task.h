#pragma once
// Node of the engine's update tree. A parent updates its children depth
// first; children added during a pass join at the end of that pass; a
// finished task stays in its parent's list until its own children are gone.
#include "Ostrane/Core/Base/Result.h"

#include <vector>

namespace app {
class CriticalSection;
}

namespace base {

class Task {
 public:
  Task(bool deleteWhenFinished, bool finishWhenNotKeptAlive, bool keepsParentAlive, bool withLock);
  virtual ~Task();
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  OEResultEnum Update(float dt);
  OEResultEnum UpdateChildren(float dt);
  // Queues a child; it is updated from the parent's next pass on.
  bool AddChild(Task* task);
  // Finishes this task and its whole subtree (pending children excepted).
  void Finish();
  // Deletes every task of the child list; the list itself is unchanged.
  void DeleteChildren();

  bool HasNoChildren() const { return mChildren.empty(); }
  bool HasChildKeepingAlive() const;

  bool IsStopRequested() const { return mStopRequested; }
  bool IsFinished() const { return mFinished; }
  bool IsStarted() const { return mStarted; }
  bool DeletesWhenFinished() const { return mDeleteWhenFinished; }
  bool KeepsParentAlive() const { return mKeepsParentAlive; }
  const std::vector<Task*>& Children() const { return mChildren; }
  const std::vector<Task*>& PendingChildren() const { return mPending; }

 protected:
  virtual OEResultEnum OnStart() { return OE_OK; }
  virtual OEResultEnum OnUpdate(float dt) { return OE_OK; }
  virtual void Stop() { mFinished = true; }

  void SetFinished(bool finished) { mFinished = finished; }
  app::CriticalSection* Lock() const { return mLock; }

 private:
  bool mStopRequested = false;
  bool mFinished = false;
  std::vector<Task*> mChildren;
  std::vector<Task*> mPending;
  bool mFinishWhenNotKeptAlive;
  bool mDeleteWhenFinished;
  bool mKeepsParentAlive;
  bool mStarted = false;
  app::CriticalSection* mLock = nullptr;
};

} // namespace base
