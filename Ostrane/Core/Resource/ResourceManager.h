#pragma once
// Named resources per type: created once per name, shared through counted
// handles, unloaded and deleted when the last handle goes. The manager
// never loads; the type's owner does.
#include "Ostrane/Core/Base/Singletone.h"
#include "Ostrane/Core/Resource/Resource.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace resource {

struct ResourceEntry {
  Resource* mResource = nullptr;
  ResourceCount* mCount = nullptr;
};

using ResourceMap = std::map<std::wstring, ResourceEntry>;

class Destroyer {
 public:
  virtual ~Destroyer() = default;
};

// Frees T's map at the manager's teardown. Resources no handle holds are
// deleted (not unloaded); those still held are left to their handles.
template <class T>
class MapDestroyer : public Destroyer {
 public:
  explicit MapDestroyer(ResourceMap*& map) : mMap(map) {}
  ~MapDestroyer() override {
    for (auto& [name, entry] : *mMap) {
      if (entry.mCount->mValue > 0) {
        entry.mCount->mOrphaned = true;
      } else {
        delete entry.mResource;
        delete entry.mCount;
      }
    }
    delete mMap;
    mMap = nullptr;
  }

 private:
  ResourceMap*& mMap;
};

class ResourceManager : public base::Singletone<ResourceManager> {
 public:
  static ResourceManager* Create() { return Instance(); }
  ResourceManager() = default;
  // Runs the destroyers in the order their maps were created.
  ~ResourceManager() override;

  // T's map, created with its destroyer on the first call for T.
  template <class T>
  ResourceMap& GetMap() {
    ResourceMap*& map = MapOf<T>();
    if (!map) {
      map = new ResourceMap();
      mDestroyers.push_back(std::make_unique<MapDestroyer<T>>(map));
    }
    return *map;
  }

  // A handle to the resource of that name (exact comparison), created and
  // named on first request but not loaded. Empty when the init hook fails.
  template <class T>
  ResourceHandle<T> Get(const std::wstring& name) {
    ResourceMap& map = GetMap<T>();
    auto found = map.find(name);
    if (found == map.end()) {
      auto resource = std::make_unique<T>();
      if (static_cast<Resource*>(resource.get())->Init(name) != OE_OK) return ResourceHandle<T>();
      auto count = std::make_unique<ResourceCount>();
      found = map.emplace(name, ResourceEntry{resource.get(), count.get()}).first;
      resource.release();
      count.release();
    }
    ++found->second.mCount->mValue;
    return ResourceHandle<T>(static_cast<T*>(found->second.mResource), found->second.mCount);
  }

  // Unloads, deletes and forgets a resource whose last handle went. An
  // unload failure keeps it cached and is returned; a resource that is not
  // in T's map, or that a handle still holds, is left alone.
  template <class T>
  OEResultEnum Release(T* resource) {
    ResourceMap& map = GetMap<T>();
    Resource* base = resource;
    auto found = map.find(base->Name());
    if (found == map.end() || found->second.mResource != base) return OE_OK;
    if (found->second.mCount->mValue > 0) return OE_OK;
    if (base->IsLoaded()) OE_RETURN_IF_FAILED(base->UnLoad());
    delete found->second.mCount;
    map.erase(found);
    delete base;
    return OE_OK;
  }

 private:
  template <class T>
  static ResourceMap*& MapOf() {
    static ResourceMap* map = nullptr;
    return map;
  }

  std::vector<std::unique_ptr<Destroyer>> mDestroyers;
};

} // namespace resource
