/*
 * Reads the effect settings and makes effects objects from them. Load fills two maps, effect
 * entries by name and dialog names to entry names; CreateEffectsFor follows both and lets the
 * entry build the object. Animations come through FetchDialogAnimation, during Load for preloading
 * entries and otherwise for each new effects object, so SetRender has to precede either.
 */
#include "Ostrane/Gui/DialogEffectsManager.h"

#include "Ostrane/Animation/AnimData.h"
#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "Ostrane/Gui/Dialog.h"
#include "Ostrane/Gui/DialogEffects.h"

#include <tinyxml2.h>

#include <memory>

namespace widget {

OEResultEnum FetchDialogAnimation(const std::wstring& path, resource::ResourceHandle<animation::AnimData>& out) {
  resource::ResourceHandle<animation::AnimData> anim =
      resource::ResourceManager::Instance()->Get<animation::AnimData>(path);
  if (!anim) {
    out = resource::ResourceHandle<animation::AnimData>();
    return OE_FAIL;
  }
  // Set before Load and also on an animation that is already loaded, so a cached one gets the
  // manager's current renderer too.
  anim->SetRender(DialogEffectsManager::Instance()->GetRender());
  if (!anim->IsLoaded()) {
    // Any non-zero result is a failure and goes to the caller unchanged.
    if (const OEResultEnum result = anim->Load()) {
      out = resource::ResourceHandle<animation::AnimData>();
      return result;
    }
  }
  out = anim;
  return OE_OK;
}

OEResultEnum DialogAnimEffectsData::Load(const tinyxml2::XMLElement* element) {
  const char* show = element->Attribute("show_anim_data");
  if (!show) return OE_FAIL;
  mShowPath = base::ToWide(show, base::Utf8);
  const char* hide = element->Attribute("hide_anim_data");
  if (!hide) return OE_FAIL;
  mHidePath = base::ToWide(hide, base::Utf8);
  // Only the attribute's presence counts, not its value: preload="0" preloads as well.
  mPreload = element->Attribute("preload") != nullptr;
  // Without preloading the files are not touched here, so a wrong path shows up only when a dialog
  // using the entry appears.
  if (!mPreload) return OE_OK;
  OE_RETURN_IF_FAILED(FetchDialogAnimation(mShowPath, mPreloadedShow));
  return FetchDialogAnimation(mHidePath, mPreloadedHide);
}

OEResultEnum DialogAnimEffectsData::CreateEffects(Dialog* dialog, DialogEffects** out) {
  auto effects = std::make_unique<DialogAnimEffects>();
  // If Init fails, the unique_ptr deletes the half-built object; the dialog's effects field does
  // not point to it yet and stays as it was.
  OE_RETURN_IF_FAILED(effects->Init(dialog, *this));
  *out = effects.release();
  return OE_OK;
}

DialogEffectsManager::DialogEffectsManager() {
  // The key is the element name expected under "Data". A further kind of effect needs its creator
  // in this map before Load runs, and the destructor deletes it.
  mCreators["Anim"] = new DialogEffectsDataCreator<DialogAnimEffectsData>();
}

DialogEffectsManager::~DialogEffectsManager() {
  Clear();
  for (auto& entry : mCreators) delete entry.second;
  mCreators.clear();
  if (sInstance == this) sInstance = nullptr;
}

std::vector<base::SingletoneBase*> DialogEffectsManager::GetDependencies() const {
  if (!resource::ResourceManager::HasInstance()) return {};
  return {resource::ResourceManager::Instance()};
}

void DialogEffectsManager::Clear() {
  // Effects made earlier hold their own animation handles and no pointer to their entry, so they
  // do not depend on it afterwards.
  for (auto& entry : mData) delete entry.second;
  mData.clear();
  mDialogs.clear();
}

OEResultEnum DialogEffectsManager::Load(const tinyxml2::XMLElement* element) {
  if (!element) return OE_OK;
  if (const tinyxml2::XMLElement* data = element->FirstChildElement("Data")) {
    for (const tinyxml2::XMLElement* child = data->FirstChildElement(); child; child = child->NextSiblingElement()) {
      auto creator = mCreators.find(child->Name());
      if (creator == mCreators.end()) return OE_FAIL;
      const char* name = child->Attribute("name");
      if (!name) return OE_FAIL;
      std::unique_ptr<DialogEffectsData> entry(creator->second->Create());
      if (!entry) return OE_FAIL;
      OE_RETURN_IF_FAILED(entry->Load(child));
      // The map takes over the entry only when the name is new, hence the release afterwards. With
      // two entries named "fade", the second emplace fails, the unique_ptr deletes the second and
      // the first stays. Loading the same settings twice fails likewise unless Clear comes
      // between.
      if (!mData.emplace(name, entry.get()).second) return OE_FAIL;
      entry.release();
    }
  }
  if (const tinyxml2::XMLElement* dialogs = element->FirstChildElement("Dialogs")) {
    for (const tinyxml2::XMLElement* child = dialogs->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
      const char* effects = child->Attribute("effects");
      if (!effects) return OE_FAIL;
      // The element's own name is the dialog name: <Options effects="fade"/> maps "Options" to
      // "fade". Whether "fade" exists is checked only in CreateEffectsFor.
      if (!mDialogs.emplace(child->Name(), effects).second) return OE_FAIL;
    }
  }
  return OE_OK;
}

OEResultEnum DialogEffectsManager::CreateEffectsFor(Dialog* dialog, DialogEffects** out) {
  auto named = mDialogs.find(dialog->GetDialogName());
  if (named == mDialogs.end()) {
    *out = nullptr;
    return OE_OK;
  }
  auto data = mData.find(named->second);
  if (data == mData.end()) return OE_FAIL;
  DialogEffects* effects = nullptr;
  OE_RETURN_IF_FAILED(data->second->CreateEffects(dialog, &effects));
  *out = effects;
  return OE_OK;
}

} // namespace widget
