#include "Ostrane/Framework/BoardStack.h"

#include <algorithm>

namespace framework {

BoardStack::BoardStack() : base::Task(false, false, false, false) {}

BoardStack::~BoardStack() { RemoveAllBoards(); }

OEResultEnum BoardStack::AddBoard(Board* board) {
  if (!board) return OE_FAIL;
  mQueue.push_back({board, true, false});
  return OE_OK;
}

OEResultEnum BoardStack::RemoveBoard(Board* board, bool deleteIt) {
  if (!board) return OE_FAIL;
  mQueue.push_back({board, false, deleteIt});
  return OE_OK;
}

void BoardStack::RemoveAllBoards() {
  std::vector<Board*> doomed = mBoards;
  for (const Change& change : mQueue) {
    if (change.mDelete || change.mAdd) doomed.push_back(change.mBoard);
  }
  mBoards.clear();
  mQueue.clear();
  std::sort(doomed.begin(), doomed.end());
  doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
  for (Board* board : doomed) delete board;
}

OEResultEnum BoardStack::ApplyQueue() {
  // Each change is taken off before it is applied, so one that fails, or a
  // removal asked twice, is never applied again.
  while (!mQueue.empty()) {
    const Change change = mQueue.front();
    mQueue.erase(mQueue.begin());
    const auto at = std::find(mBoards.begin(), mBoards.end(), change.mBoard);
    if (change.mAdd) {
      if (at == mBoards.end()) mBoards.push_back(change.mBoard);
      continue;
    }
    if (at != mBoards.end()) mBoards.erase(at);
    if (change.mDelete) {
      // Later entries for the same board would point at freed memory.
      mQueue.erase(std::remove_if(mQueue.begin(), mQueue.end(),
                                  [&](const Change& c) { return c.mBoard == change.mBoard; }),
                   mQueue.end());
      delete change.mBoard;
    }
  }
  return OE_OK;
}

OEResultEnum BoardStack::OnUpdate(float dt) {
  OE_RETURN_IF_FAILED(ApplyQueue());
  // Index loop: a board's update may queue changes, never change this list.
  for (size_t i = 0; i < mBoards.size(); ++i) OE_RETURN_IF_FAILED(mBoards[i]->Update(dt));
  return OE_OK;
}

OEResultEnum BoardStack::Draw(render::Render& render) {
  for (Board* board : mBoards) OE_RETURN_IF_FAILED(board->Draw(render));
  return OE_OK;
}

} // namespace framework
