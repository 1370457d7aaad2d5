#pragma once
// Counted handle to a resource handed out by the resource manager. The
// count holds the handles alive; the last one to go hands the resource back.
#include <cstdint>
#include <type_traits>
#include <utility>

namespace resource {

class ResourceManager;

struct ResourceCount {
  int32_t mValue = 0;
  // Set by the manager's teardown while handles are still out: the last
  // handle then deletes the resource and this count itself, never reaching
  // for the manager, which is gone.
  bool mOrphaned = false;
};

template <class T>
class ResourceHandle {
 public:
  ResourceHandle() = default;
  ResourceHandle(const ResourceHandle& other) : mResource(other.mResource), mCount(other.mCount) { AddRef(); }
  ResourceHandle(ResourceHandle&& other) noexcept : mResource(other.mResource), mCount(other.mCount) {
    other.mResource = nullptr;
    other.mCount = nullptr;
  }
  // A handle to a derived type converts to one of its base.
  template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
  ResourceHandle(const ResourceHandle<U>& other) : mResource(other.mResource), mCount(other.mCount) {
    AddRef();
  }
  ~ResourceHandle() { Reset(); }

  // Takes the new reference before dropping the old one, so assigning a
  // handle to itself (or to another handle of the same resource) is safe.
  ResourceHandle& operator=(const ResourceHandle& other) {
    ResourceHandle copy(other);
    Swap(copy);
    return *this;
  }
  ResourceHandle& operator=(ResourceHandle&& other) noexcept {
    ResourceHandle moved(std::move(other));
    Swap(moved);
    return *this;
  }

  void Reset() {
    T* resource = mResource;
    ResourceCount* count = mCount;
    mResource = nullptr;
    mCount = nullptr;
    if (!count || --count->mValue > 0) return;
    if (count->mOrphaned) {
      delete resource;
      delete count;
    } else if (resource) {
      resource->Release();
    }
  }

  // A handle that counts nothing and so never hands its resource back: for
  // resources owned elsewhere, such as the renderer's built-in shaders.
  static ResourceHandle Uncounted(T* resource) { return ResourceHandle(resource, nullptr); }

  T* Get() const { return mResource; }
  T* operator->() const { return mResource; }
  T& operator*() const { return *mResource; }
  explicit operator bool() const { return mResource != nullptr; }
  // Handles alive for this resource; 0 for an empty handle.
  int32_t Count() const { return mCount ? mCount->mValue : 0; }

 private:
  template <class U>
  friend class ResourceHandle;
  friend class ResourceManager;

  // The manager has already counted this handle.
  ResourceHandle(T* resource, ResourceCount* count) : mResource(resource), mCount(count) {}

  void AddRef() {
    if (mCount) ++mCount->mValue;
  }
  void Swap(ResourceHandle& other) {
    std::swap(mResource, other.mResource);
    std::swap(mCount, other.mCount);
  }

  T* mResource = nullptr;
  ResourceCount* mCount = nullptr;
};

} // namespace resource
