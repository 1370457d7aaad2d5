/*
 * Checks a queue that owns heap objects and deletes them later, in a flush or when the queue
 * itself is destroyed. Every widget writes its name to a shared log from its destructor, so the
 * log shows both when and in what order the deletes ran. The log is declared before the queue in
 * each test, because the queue's destructor may still write to it.
 */
#include "Ostrane/Core/Base/DeferredDelete.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Widget : public base::DeferredDeletable {
 public:
  Widget(std::vector<std::string>& log, std::string name, base::DeferredDeleteManager* queueOnDelete = nullptr,
         Widget* queued = nullptr)
      : mLog(log), mName(std::move(name)), mQueueOnDelete(queueOnDelete), mQueued(queued) {}
  ~Widget() override {
    mLog.push_back(mName);
    // In the nested test this runs while Flush is deleting the parent, so the queue grows during
    // its own pass.
    if (mQueueOnDelete) mQueueOnDelete->Add(mQueued);
  }

 private:
  std::vector<std::string>& mLog;
  std::string mName;
  base::DeferredDeleteManager* mQueueOnDelete;
  Widget* mQueued;
};

TEST(DeferredDelete, NothingGoesBeforeTheFlushThenAllInQueueOrder) {
  std::vector<std::string> log;
  base::DeferredDeleteManager queue;
  queue.Flush();
  EXPECT_TRUE(queue.IsEmpty());

  auto* a = new Widget(log, "a");
  auto* b = new Widget(log, "b");
  queue.Add(b);
  queue.Add(nullptr);
  queue.Add(a);
  queue.Add(b);  // queued twice, deleted once
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(queue.IsQueued(a));

  queue.Flush();
  // b was queued first, so it goes before a, although a was created first.
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(queue.IsEmpty());
  queue.Flush();
  EXPECT_EQ(log.size(), 2u);
}

TEST(DeferredDelete, ObjectsQueuedByDestructorsGoInTheSameFlush) {
  std::vector<std::string> log;
  base::DeferredDeleteManager queue;
  auto* child = new Widget(log, "child");
  queue.Add(new Widget(log, "parent", &queue, child));
  queue.Flush();
  EXPECT_EQ(log, (std::vector<std::string>{"parent", "child"}));
  EXPECT_TRUE(queue.IsEmpty());
}

TEST(DeferredDelete, DestructionFlushes) {
  std::vector<std::string> log;
  {
    base::DeferredDeleteManager queue;
    queue.Add(new Widget(log, "left over"));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"left over"}));
}

} // namespace
