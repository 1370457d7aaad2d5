#pragma once
// Counted handle to a polymorphic object: every copy shares one heap count
// and the last holder to let go deletes the object through its virtual
// destructor. The count is a plain integer: handles stay on one thread.
#include <cstdint>

namespace base {

template <class T>
class SharedHandle {
 public:
  SharedHandle() = default;
  // Holds `object` with a count of 1; null gives an empty handle without a
  // count.
  explicit SharedHandle(T* object) { Hold(object); }
  SharedHandle(const SharedHandle& other) : mObject(other.mObject), mCount(other.mCount) {
    if (mCount) ++*mCount;
  }
  // Takes the other's reference before letting go of its own, so assigning
  // a handle to itself, or to a copy of itself, keeps the object alive.
  SharedHandle& operator=(const SharedHandle& other) {
    T* object = other.mObject;
    int32_t* count = other.mCount;
    if (count) ++*count;
    Release();
    mObject = object;
    mCount = count;
    return *this;
  }
  ~SharedHandle() { Release(); }

  // Lets go of what was held, then holds `object` with a new count of 1.
  // Resetting to the object already held changes nothing: a second count
  // for the same object would delete it twice.
  void Reset(T* object) {
    if (object && object == mObject) return;
    Release();
    Hold(object);
  }

  // Lets go of the object, deleting it when this was the last holder. The
  // handle is empty afterwards; releasing an empty handle does nothing.
  void Release() {
    if (!mCount) return;
    if (--*mCount <= 0) {
      delete mObject;
      delete mCount;
    }
    mObject = nullptr;
    mCount = nullptr;
  }

  T* Get() const { return mObject; }
  T* operator->() const { return mObject; }
  T& operator*() const { return *mObject; }
  bool IsEmpty() const { return mObject == nullptr; }
  explicit operator bool() const { return mObject != nullptr; }
  // Holders sharing the object; 0 for an empty handle.
  int32_t UseCount() const { return mCount ? *mCount : 0; }

 private:
  void Hold(T* object) {
    if (!object) return;
    mCount = new int32_t(1);
    mObject = object;
  }

  T* mObject = nullptr;
  int32_t* mCount = nullptr;
};

} // namespace base
