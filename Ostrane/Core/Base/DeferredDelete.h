#pragma once
#include <vector>

namespace base {

// Objects deleted together when their queue is flushed at a safe point.
class DeferredDeletable {
 public:
  virtual ~DeferredDeletable() = default;
};

class DeferredDeleteManager {
 public:
  DeferredDeleteManager() = default;
  ~DeferredDeleteManager() { Flush(); }
  DeferredDeleteManager(const DeferredDeleteManager&) = delete;
  DeferredDeleteManager& operator=(const DeferredDeleteManager&) = delete;

  // Queues an object; queuing one already queued does nothing, so it is
  // deleted once.
  void Add(DeferredDeletable* object);
  // Deletes every queued object in queue order. Objects queued by those
  // destructors are deleted in the same flush.
  void Flush();
  bool IsQueued(const DeferredDeletable* object) const;
  bool IsEmpty() const { return mQueue.empty(); }

 private:
  std::vector<DeferredDeletable*> mQueue;
};

} // namespace base
