#pragma once
// Base of every named resource (fonts, samples, textures, shaders,
// animations, mesh libraries). The resource manager creates one object per
// name and type; its owner loads it, and it goes when its last handle goes.
#include "Ostrane/Core/Base/Result.h"

#include <string>

namespace resource {

class Resource {
 public:
  Resource() = default;
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;
  // Frees the name; it does not unload.
  virtual ~Resource() = default;

  // Hands the resource back to the manager; each type implements it as
  // `ResourceManager::Instance()->Release(this)` for its own type.
  virtual OEResultEnum Release() = 0;

  // Stores the name and runs the init hook.
  OEResultEnum Init(const std::wstring& name);
  // Loading a loaded resource, or unloading an unloaded one, logs a
  // warning and succeeds. A failing step leaves the flag as it was.
  OEResultEnum Load();
  OEResultEnum UnLoad();

  const std::wstring& Name() const { return mName; }
  bool IsLoaded() const { return mLoaded; }

 protected:
  virtual OEResultEnum OnInit() { return OE_OK; }
  virtual OEResultEnum DoLoad() = 0;
  virtual OEResultEnum DoUnLoad() = 0;

 private:
  std::wstring mName;
  bool mLoaded = false;
};

} // namespace resource
