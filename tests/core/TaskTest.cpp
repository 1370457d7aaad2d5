/*
 * Checks how a tree of tasks is updated frame by frame, by driving the root and comparing a shared
 * log of events. A pass starts and updates the children before the task's own update, drops
 * finished children that have none of their own, and merges the children added since. A new child
 * therefore waits in the pending list and first runs in the next pass. Other tests cover failures,
 * which cut a pass short, the flags that let a task finish by itself, and who deletes a task.
 */
#include "Ostrane/Core/Base/Task.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Same order as the constructor arguments of Task, so {false, true, true, false} is a task that
// finishes when nothing keeps it alive, keeps its own parent alive, and is neither deleted on
// finishing nor locked.
struct Flags {
  bool deleteWhenFinished = false;
  bool finishWhenNotKeptAlive = false;
  bool keepsParentAlive = true;
  bool withLock = false;
};

// Writes "name:start", "name:update", "name:stop" and "name:deleted" to a
// shared log; `onUpdate` runs inside OnUpdate.
class LoggedTask : public base::Task {
 public:
  LoggedTask(Log& log, std::string name, Flags flags = {})
      : base::Task(flags.deleteWhenFinished, flags.finishWhenNotKeptAlive, flags.keepsParentAlive, flags.withLock),
        mLog(log),
        mName(std::move(name)) {}
  // The log is held by reference and written even here, so each test declares it before its tasks.
  ~LoggedTask() override { mLog.push_back(mName + ":deleted"); }

  std::function<OEResultEnum(LoggedTask&)> onUpdate;
  OEResultEnum startResult = OE_OK;
  int updates = 0;

  // Sets only the finished flag and does not go through Finish, so no "stop" entry appears for a
  // task ended this way.
  void FinishSelf() { SetFinished(true); }

 protected:
  OEResultEnum OnStart() override {
    mLog.push_back(mName + ":start");
    return startResult;
  }
  OEResultEnum OnUpdate(float) override {
    ++updates;
    mLog.push_back(mName + ":update");
    return onUpdate ? onUpdate(*this) : OE_OK;
  }
  void Stop() override {
    mLog.push_back(mName + ":stop");
    base::Task::Stop();
  }

 private:
  Log& mLog;
  std::string mName;
};

TEST(Task, UpdatesDepthFirstAfterStart) {
  Log log;
  LoggedTask root(log, "root");
  LoggedTask a(log, "a"), b(log, "b"), a1(log, "a1");
  root.AddChild(&a);
  root.AddChild(&b);
  a.AddChild(&a1);

  // First pass: the children are only merged.
  root.Update(0.1f);
  EXPECT_EQ(log, (Log{"root:start", "root:update"}));
  EXPECT_EQ(root.Children().size(), 2u);
  EXPECT_TRUE(root.PendingChildren().empty());

  log.clear();
  root.Update(0.1f);
  EXPECT_EQ(log, (Log{"a:start", "a:update", "b:start", "b:update", "root:update"}));
  log.clear();
  // Each level joins one pass later. a took a1 into its list during its first update, in pass two,
  // so a1 first runs in pass three.
  root.Update(0.1f);
  EXPECT_EQ(log, (Log{"a1:start", "a1:update", "a:update", "b:update", "root:update"}));
}

TEST(Task, ChildAddedDuringUpdateJoinsNextFrameAfterTheOthers) {
  Log log;
  LoggedTask root(log, "root");
  LoggedTask first(log, "first"), second(log, "second"), late(log, "late");
  root.AddChild(&first);
  root.AddChild(&second);
  root.Update(0);
  first.onUpdate = [&](LoggedTask&) {
    // The counter goes up before onUpdate is called, so 1 means the first update; without the
    // test, late would be added again every frame.
    if (first.updates == 1) root.AddChild(&late);
    return OE_OK;
  };
  log.clear();
  root.Update(0);
  EXPECT_EQ(log, (Log{"first:start", "first:update", "second:start", "second:update", "root:update"}));
  log.clear();
  root.Update(0);
  EXPECT_EQ(log, (Log{"first:update", "second:update", "late:start", "late:update", "root:update"}));
}

TEST(Task, FinishesItselfWhenNothingKeepsItAlive) {
  Log log;
  // Even with nothing to keep it alive, the task gets one full start and update before it
  // finishes.
  LoggedTask lone(log, "lone", {false, true, true, false});
  lone.Update(0);
  EXPECT_EQ(log, (Log{"lone:start", "lone:update", "lone:stop"}));
  EXPECT_TRUE(lone.IsFinished());
  EXPECT_TRUE(lone.IsStopRequested());
  // Finished without children: further updates do nothing at all.
  log.clear();
  lone.Update(0);
  EXPECT_TRUE(log.empty());
}

TEST(Task, ParentFinishesInTheUpdateThatDropsItsLastKeeper) {
  Log log;
  LoggedTask parent(log, "parent", {false, true, true, false});
  LoggedTask keeper(log, "keeper");
  // Has keepsParentAlive off, so it stays in the list without counting as a reason for the parent
  // to go on.
  LoggedTask bystander(log, "bystander", {false, false, false, false});
  parent.AddChild(&keeper);
  parent.AddChild(&bystander);
  // The keeper holds the parent from the first pass on.
  parent.Update(0);
  for (int i = 0; i < 3; ++i) parent.Update(0);
  EXPECT_FALSE(parent.IsFinished());

  keeper.onUpdate = [](LoggedTask& self) {
    // The flag is set inside the keeper's own update, early enough for the parent to drop it and
    // finish in the same pass.
    self.FinishSelf();
    return OE_OK;
  };
  log.clear();
  parent.Update(0);
  EXPECT_EQ(parent.Children(), (std::vector<base::Task*>{&bystander}));
  EXPECT_TRUE(parent.IsFinished());
  // Finish reached the remaining child first, then the parent's own Stop.
  EXPECT_EQ(log, (Log{"keeper:update", "bystander:update", "parent:update", "bystander:stop", "parent:stop"}));
}

TEST(Task, FinishedChildWithChildrenStaysUntilTheyAreGone) {
  Log log;
  LoggedTask root(log, "root");
  LoggedTask middle(log, "middle");
  LoggedTask leaf(log, "leaf");
  root.AddChild(&middle);
  middle.AddChild(&leaf);
  root.Update(0);
  // Three passes bring the whole tree to life: the first merges middle, the second runs middle and
  // merges leaf, the third runs leaf.
  root.Update(0);
  root.Update(0);

  middle.FinishSelf();
  for (int i = 0; i < 3; ++i) {
    log.clear();
    root.Update(0);
    // Although marked finished, middle is still updated, because the leaf below it needs its pass.
    EXPECT_EQ(log, (Log{"leaf:update", "middle:update", "root:update"}));
    EXPECT_EQ(root.Children().size(), 1u);
  }

  leaf.FinishSelf();
  log.clear();
  root.Update(0);
  // The leaf goes in middle's pass; middle in root's pass of the same frame.
  EXPECT_EQ(log, (Log{"middle:update", "root:update"}));
  EXPECT_TRUE(root.Children().empty());
}

TEST(Task, FailingChildStopsTheRestOfThePass) {
  Log log;
  LoggedTask root(log, "root");
  LoggedTask done(log, "done"), failing(log, "failing"), after(log, "after"), pending(log, "pending");
  root.AddChild(&done);
  root.AddChild(&failing);
  root.AddChild(&after);
  root.Update(0);
  // The second pass starts all three children, so no "start" entries mix into the log checked
  // below.
  root.Update(0);

  done.FinishSelf();
  failing.onUpdate = [](LoggedTask&) { return static_cast<OEResultEnum>(7); };
  root.AddChild(&pending);
  log.clear();
  // The error comes back unchanged and ends the pass at once: after is not updated, root's own
  // OnUpdate does not run, and the drop and merge steps are skipped. done is missing from the log
  // because it was finished already.
  EXPECT_EQ(root.Update(0), static_cast<OEResultEnum>(7));
  EXPECT_EQ(log, (Log{"failing:update"}));
  EXPECT_EQ(root.Children().size(), 3u);  // the finished child was not dropped
  EXPECT_EQ(root.PendingChildren().size(), 1u);

  failing.onUpdate = nullptr;
  log.clear();
  // The next good pass catches up: it drops done and puts pending behind the remaining children.
  EXPECT_EQ(root.Update(0), OE_OK);
  EXPECT_EQ(root.Children(), (std::vector<base::Task*>{&failing, &after, &pending}));
}

TEST(Task, FailingStartIsReturnedAndNotRetried) {
  Log log;
  LoggedTask task(log, "task");
  task.startResult = OE_FAIL;
  EXPECT_EQ(task.Update(0), OE_FAIL);
  // The task counts as started although OnStart failed, so the second Update goes straight to
  // OnUpdate.
  EXPECT_TRUE(task.IsStarted());
  log.clear();
  EXPECT_EQ(task.Update(0), OE_OK);
  EXPECT_EQ(log, (Log{"task:update"}));
}

TEST(Task, FinishLeavesPendingChildrenAlone) {
  Log log;
  LoggedTask root(log, "root");
  LoggedTask child(log, "child"), pending(log, "pending");
  root.AddChild(&child);
  root.Update(0);
  root.AddChild(&pending);

  log.clear();
  root.Finish();
  // The child is stopped before its parent. pending had not been merged yet, so Finish did not
  // reach it.
  EXPECT_EQ(log, (Log{"child:stop", "root:stop"}));
  EXPECT_TRUE(root.IsFinished());
  EXPECT_FALSE(pending.IsFinished());

  // The finished child goes, the pending one joins and keeps the root going.
  log.clear();
  // A finished task with children still does its pass, unlike the lone task above. This one swaps
  // child for pending, and the next one gives pending its first update.
  root.Update(0);
  EXPECT_EQ(root.Children(), (std::vector<base::Task*>{&pending}));
  root.Update(0);
  EXPECT_EQ(pending.updates, 1);
}

TEST(Task, DropDeletesOnlyTasksThatAskForIt) {
  Log log;
  LoggedTask root(log, "root");
  // The first flag makes the drop call delete, so this task has to come from new. kept is a local
  // variable and must leave that flag off.
  auto* owned = new LoggedTask(log, "owned", {true, false, true, true});
  LoggedTask kept(log, "kept");
  root.AddChild(owned);
  root.AddChild(&kept);
  root.Update(0);
  owned->FinishSelf();
  kept.FinishSelf();
  log.clear();
  root.Update(0);
  // The delete happens before the root's own update in the same pass. kept leaves the list without
  // an entry.
  EXPECT_EQ(log, (Log{"owned:deleted", "root:update"}));
  EXPECT_TRUE(root.HasNoChildren());
}

TEST(Task, KeepAliveTestAndDeleteChildren) {
  Log log;
  LoggedTask root(log, "root");
  root.AddChild(new LoggedTask(log, "x", {false, false, false, false}));
  root.AddChild(new LoggedTask(log, "y", {false, false, false, false}));
  EXPECT_FALSE(root.HasChildKeepingAlive());
  root.Update(0);
  // Neither the pending list nor the merged one yields a keeper here, since x and y both have
  // keepsParentAlive off.
  EXPECT_FALSE(root.HasChildKeepingAlive());
  EXPECT_FALSE(root.HasNoChildren());

  log.clear();
  // Deletes the children even though their delete flag is off. The pointers left in the list are
  // dangling afterwards, so only its size may be read and root must not be updated again.
  root.DeleteChildren();
  EXPECT_EQ(log, (Log{"x:deleted", "y:deleted"}));
  // The list is left as it was; its owner is about to go.
  EXPECT_EQ(root.Children().size(), 2u);
}

} // namespace
