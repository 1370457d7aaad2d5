#pragma once
// The frames handed to one depth-sorted draw. Entries owned elsewhere (a
// tower's, a spot's) are borrowed; frames shared by a set's players are
// queued as copies the queue owns, so each keeps its own placement and the
// set's frame is never freed by the queue.
#include "Content/TDFrameEntry.h"

#include <memory>
#include <vector>

class TDFrameQueue {
 public:
  void addBorrowed(TDFrameEntry* frame) {
    if (frame) entries.push_back(frame);
  }
  TDFrameEntry* addCopy(const TDFrameEntry& frame) {
    copies.push_back(std::make_unique<TDFrameEntry>(frame));
    entries.push_back(copies.back().get());
    return copies.back().get();
  }
  void clear() {
    entries.clear();
    copies.clear();
  }

  std::vector<TDFrameEntry*> entries; // in queue order, not owned
 private:
  std::vector<std::unique_ptr<TDFrameEntry>> copies;
};
