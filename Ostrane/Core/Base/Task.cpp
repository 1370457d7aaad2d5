/*
 * Runs a tree of tasks, each pass going to the children first and then to the task's own OnUpdate.
 * AddChild only queues under the lock; UpdateChildren later moves the queue into the child list
 * and drops children that are done. The destructor frees the lock but not the children.
 */
#include "Ostrane/Core/Base/Task.h"

#include "Ostrane/Core/App/CriticalSection.h"

#include <algorithm>

namespace base {

Task::Task(bool deleteWhenFinished, bool finishWhenNotKeptAlive, bool keepsParentAlive, bool withLock)
    : mFinishWhenNotKeptAlive(finishWhenNotKeptAlive),
      mDeleteWhenFinished(deleteWhenFinished),
      mKeepsParentAlive(keepsParentAlive),
      mLock(withLock ? new app::CriticalSection : nullptr) {}

Task::~Task() { delete mLock; }

OEResultEnum Task::Update(float dt) {
  if (mFinished && mChildren.empty()) return OE_OK;
  if (!mStarted) {
    // Set before OnStart, so a failed start is not repeated.
    mStarted = true;
    OE_RETURN_IF_FAILED(OnStart());
  }
  OE_RETURN_IF_FAILED(UpdateChildren(dt));
  OE_RETURN_IF_FAILED(OnUpdate(dt));
  app::ScopedLock lock(mLock);
  // A queued child has not joined yet, so without the mPending check a task could finish before
  // its new child ever ran.
  if (!mStopRequested && mPending.empty() && mFinishWhenNotKeptAlive && !HasChildKeepingAlive()) Finish();
  return OE_OK;
}

OEResultEnum Task::UpdateChildren(float dt) {
  // Index loop: a child's update may queue tasks, never change this list.
  for (size_t i = 0; i < mChildren.size(); ++i) OE_RETURN_IF_FAILED(mChildren[i]->Update(dt));
  {
    app::ScopedLock lock(mLock);
    if (!mPending.empty()) {
      mChildren.insert(mChildren.end(), mPending.begin(), mPending.end());
      mPending.clear();
    }
  }
  auto done = [](Task* child) { return child->mFinished && child->mChildren.empty(); };
  std::vector<Task*> dropped;
  for (Task* child : mChildren) {
    if (done(child)) dropped.push_back(child);
  }
  if (!dropped.empty()) {
    // Erasing comes before deleting because the predicate reads the tasks.
    mChildren.erase(std::remove_if(mChildren.begin(), mChildren.end(), done), mChildren.end());
    for (Task* child : dropped) {
      if (child->mDeleteWhenFinished) delete child;
    }
  }
  return OE_OK;
}

bool Task::AddChild(Task* task) {
  app::ScopedLock lock(mLock);
  mPending.push_back(task);
  return true;
}

void Task::Finish() {
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->Finish();
  mStopRequested = true;
  Stop();
}

void Task::DeleteChildren() {
  for (Task* child : mChildren) delete child;
}

bool Task::HasChildKeepingAlive() const {
  return std::any_of(mChildren.begin(), mChildren.end(), [](const Task* c) { return c->mKeepsParentAlive; });
}

} // namespace base
