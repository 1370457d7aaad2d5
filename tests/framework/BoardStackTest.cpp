// Queued additions and removals of the board stack.
#include "Ostrane/Framework/BoardStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Logs its name when updated and "~" plus the name when deleted. The log is held by reference and
// written to by the destructor, so it has to outlive the board.
class CountedBoard : public framework::Board {
 public:
  CountedBoard(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}
  ~CountedBoard() override { mLog.push_back("~" + mName); }
  OEResultEnum Update(float) override {
    mLog.push_back(mName);
    return OE_OK;
  }

 private:
  std::vector<std::string>& mLog;
  std::string mName;
};

TEST(BoardStack, ChangesWaitForTheUpdateAndADoubleRemovalDeletesOnce) {
  std::vector<std::string> log;
  framework::BoardStack stack;
  auto* a = new CountedBoard(log, "a");
  auto* b = new CountedBoard(log, "b");
  stack.AddBoard(a);
  stack.AddBoard(b);
  EXPECT_EQ(stack.Top(), nullptr);
  // The update first applies the queued additions and then updates the boards, so both are logged
  // in the same call.
  stack.Update(0.0f);
  EXPECT_EQ(stack.Top(), b);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

  log.clear();
  // Both requests wait in the queue with the same pointer. Applying the second one must not delete
  // the board again.
  stack.RemoveBoard(b, true);
  stack.RemoveBoard(b, true);
  EXPECT_EQ(stack.Top(), b) << "removed before the update";
  stack.Update(0.0f);
  // The removal comes before the updates, so "b" is deleted without another update.
  EXPECT_EQ(log, (std::vector<std::string>{"~b", "a"}));
  EXPECT_EQ(stack.Top(), a);
  EXPECT_FALSE(stack.HasQueuedChanges());

  // Removed without deletion: still the caller's.
  stack.RemoveBoard(a, false);
  stack.Update(0.0f);
  EXPECT_EQ(stack.Top(), nullptr);
  delete a;
}

TEST(BoardStack, DestructionDeletesHeldAndQueuedBoards) {
  std::vector<std::string> log;
  {
    framework::BoardStack stack;
    stack.AddBoard(new CountedBoard(log, "held"));
    stack.Update(0.0f);
    stack.AddBoard(new CountedBoard(log, "queued"));
    EXPECT_EQ(stack.AddBoard(nullptr), OE_FAIL);
  }
  // Sorting makes the check independent of the order of deletion. There is no plain "queued"
  // entry, since that board was never updated.
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"held", "~held", "~queued"}));
}

} // namespace
