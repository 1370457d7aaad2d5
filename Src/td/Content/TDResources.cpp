/*
 * Builds animation sets from layered pictures or single pictures and keeps them in one list, which
 * later requests search before anything is loaded. Sets enter by path, by group of a shared
 * layered picture, or from a definition record, and the last two build their keys with the same
 * prefix, so a record can find a set that a group created. The list owns the sets, and callers
 * receive plain pointers.
 */
#include "Content/TDResources.h"

#include "Content/GamePictures.h"
#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/Image.h"

#include <tinyxml2.h>

namespace {

const std::wstring kPrefix = L"td/";

std::wstring attributeText(const tinyxml2::XMLElement* element, const char* name) {
  const char* text = element->Attribute(name);
  return text ? base::ToWide(text, base::Utf8) : std::wstring();
}

std::unique_ptr<file::ImageContainer> openLayered(const std::wstring& path) {
  return file::FileManager::Instance()->OpenImageContainer(path);
}

} // namespace

TDResources::~TDResources() = default;

AnimSet* TDResources::findSet(const std::wstring& name) const {
  for (const auto& set : sets) {
    if (set->name == name) return set.get();
  }
  return nullptr;
}

AnimSet* TDResources::getSet(const std::wstring& name) {
  if (AnimSet* found = findSet(name)) return found;
  auto set = std::make_unique<AnimSet>();
  set->name = name;
  set->animated = true;
  // When the picture can't be opened the set is still stored, without states, so the next request
  // for this name finds it and does not try the file again.
  set->container = openLayered(name);
  if (set->container) set->loadStates(set->container.get(), std::wstring());
  sets.push_back(std::move(set));
  // The list holds pointers to sets, so this address stays valid while the list grows, until clear
  // is called.
  return sets.back().get();
}

void TDResources::loadFolderSets(const std::wstring& path) {
  std::unique_ptr<file::ImageContainer> source = openLayered(path);
  if (!source) return;
  file::FileList groups;
  source->ListGroups(std::wstring(), groups, true);
  for (const std::wstring& group : groups) {
    auto set = std::make_unique<AnimSet>();
    // Both keys get the same text, so a record naming this group in either "psd" or "img" matches
    // the set. For a group "tower", both are "td/tower".
    set->name = kPrefix + group;
    set->imgPath = kPrefix + group;
    set->animated = true;
    // The source closes when this function returns; unlike in getSet, these sets are not given a
    // container to keep.
    set->loadStates(source.get(), group);
    sets.push_back(std::move(set));
  }
}

AnimSet* TDResources::getSetForElement(const tinyxml2::XMLElement* element) {
  if (!element) return nullptr;
  const std::wstring psd = attributeText(element, "psd");
  const std::wstring img = attributeText(element, "img");
  if (psd.empty() && img.empty()) return nullptr;
  const std::wstring name = kPrefix + psd;
  const std::wstring imgPath = kPrefix + img;
  // An absent text leaves its key at the bare prefix, which other records
  // share: matching on it would hand this record another record's art.
  for (const auto& set : sets) {
    // One matching key is enough, and the earliest set in the list wins even if its other key
    // differs.
    if ((!psd.empty() && set->name == name) || (!img.empty() && set->imgPath == imgPath)) return set.get();
  }
  auto set = std::make_unique<AnimSet>();
  // The id comes from the record that first builds the set; later records that match it leave it
  // unchanged.
  set->id = element->IntAttribute("id", 0);
  set->imgPath = imgPath;
  set->name = name;
  if (!psd.empty()) {
    set->animated = true;
    set->container = openLayered(name);
    if (set->container) set->loadStates(set->container.get(), std::wstring());
  }
  // A record may name both kinds of art, in which case the set gets its states and the single
  // picture as well.
  if (!img.empty()) set->picture.reset(loadGamePicture(imgPath, nullptr));
  sets.push_back(std::move(set));
  return sets.back().get();
}

TDFrameEntry* TDResources::findFrame(const std::wstring& setName, const std::wstring& layerName,
                                     const std::string& stateName) const {
  const AnimSet* set = findSet(setName);
  return set ? set->findFrame(layerName, stateName) : nullptr;
}

// Deletes the sets themselves, so pointers handed out earlier must not be used afterwards.
void TDResources::clear() { sets.clear(); }
