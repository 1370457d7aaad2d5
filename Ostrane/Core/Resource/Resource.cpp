/*
 * Puts a loaded flag in front of each type's DoLoad and DoUnLoad hooks. The flag changes only
 * after a hook succeeds, so a failed step can be tried again, and a repeated call never reaches
 * the hook.
 */
#include "Ostrane/Core/Resource/Resource.h"

#include "Ostrane/Core/Base/Log.h"

namespace resource {

OEResultEnum Resource::Init(const std::wstring& name) {
  mName = name;
  return OnInit();
}

OEResultEnum Resource::Load() {
  if (mLoaded) {
    OE_LOG_BLOCK(L"Trying to Load already loaded resource '%s'.\n", mName);
    return OE_OK;
  }
  OE_RETURN_IF_FAILED(DoLoad());
  mLoaded = true;
  return OE_OK;
}

OEResultEnum Resource::UnLoad() {
  if (!mLoaded) {
    OE_LOG_BLOCK(L"Trying to UnLoad already unloaded resource '%s'.\n", mName);
    return OE_OK;
  }
  OE_RETURN_IF_FAILED(DoUnLoad());
  mLoaded = false;
  return OE_OK;
}

} // namespace resource
