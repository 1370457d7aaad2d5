/*
 * Objects collect in a queue that is emptied in batches.
 */
#include "Ostrane/Core/Base/DeferredDelete.h"

#include <algorithm>

namespace base {

void DeferredDeleteManager::Add(DeferredDeletable* object) {
  if (object && !IsQueued(object)) mQueue.push_back(object);
}

bool DeferredDeleteManager::IsQueued(const DeferredDeletable* object) const {
  return std::find(mQueue.begin(), mQueue.end(), object) != mQueue.end();
}

void DeferredDeleteManager::Flush() {
  while (!mQueue.empty()) {
    std::vector<DeferredDeletable*> batch;
    // Swapping empties mQueue first, so a destructor that calls Add cannot disturb the loop over
    // batch.
    batch.swap(mQueue);
    for (DeferredDeletable* object : batch) delete object;
  }
}

} // namespace base
