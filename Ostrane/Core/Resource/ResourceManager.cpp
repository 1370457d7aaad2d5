#include "Ostrane/Core/Resource/ResourceManager.h"

namespace resource {

ResourceManager::~ResourceManager() {
  // By index: a resource deleted here may still ask for another type's map.
  for (size_t i = 0; i < mDestroyers.size(); ++i) mDestroyers[i].reset();
  mDestroyers.clear();
}

} // namespace resource
