/*
 * Loads animation frames from an image container, one list per state name, and serves them by
 * name. Lookups go through a small cache of recent finds before the map. The cache points into the
 * map's nodes, so a state must not be erased from the map while the set is in use.
 */
#include "Content/AnimSet.h"

#include "Content/GamePictures.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/Image.h"

// Must hold exactly kStateCount names: a missing one would be a null pointer, which loadStates
// would read as a string.
const char* const AnimSet::kStateNames[AnimSet::kStateCount] = {
    "rotate", "f_00",  "f_01",  "f_02", "f_03",  "f_04",    "f_05", "f_06",       "f_07", "f_08",
    "f_09",   "f_10",  "f_11",  "f_12", "f_13",  "f_14",    "f_15", "blast",      "idle", "shot",
    "pivot",  "fire",  "s_point", "",   "base_point", "walk", "death", "special"};

namespace {
const TDFrameList kNoFrames;
}

AnimSet::AnimSet() = default;

AnimSet::~AnimSet() {
  // The frames do not own their pictures: the set does.
  for (auto& [state, list] : states) {
    for (auto& frame : list) {
      if (!frame->ownsPicture) delete frame->picture;
      frame->picture = nullptr;
    }
  }
}

// Even this const call writes the cache, so two threads must not look up frames in one set at
// once.
const TDFrameList& AnimSet::frames(std::string_view stateName) const {
  for (const Found& f : mFound)
    if (f.list && f.name == stateName) return *f.list;
  auto found = states.find(stateName);
  if (found == states.end()) return kNoFrames;
  // Only found states are kept: a state added later is still found.
  mFound[mNextFound] = Found{found->first, &found->second};
  // Slots are reused in turn: the fifth state found replaces the first.
  mNextFound = (mNextFound + 1) % kFoundCount;
  return found->second;
}

TDFrameEntry* AnimSet::findFrame(const std::wstring& layerName, const std::string& stateName) const {
  for (const auto& frame : frames(stateName)) {
    if (frame->name == layerName) return frame.get();
  }
  return nullptr;
}

void AnimSet::loadStates(file::ImageContainer* source, const std::wstring& subFolder) {
  for (const char* state : kStateNames) {
    const std::wstring stateName(state, state + std::char_traits<char>::length(state));
    // For subfolder "a" the state "walk" reads group "a/walk", and the root frames read "a/".
    const std::wstring group = subFolder.empty() ? stateName : subFolder + L"/" + stateName;
    // Creates the state even without a source, so every known name then has a list, if an empty
    // one.
    TDFrameList& list = states[state];
    list.clear();
    if (!source) continue;
    file::FileList names;
    source->ListImages(group, false, names, false);
    for (const std::wstring& layer : names) {
      const base::ImageInfo* record = source->GetImage(layer);
      if (!record) continue;
      auto frame = std::make_unique<TDFrameEntry>();
      frame->picture = loadGamePicture(record->mName, source);
      frame->x = record->mRect.x;
      frame->y = record->mRect.y;
      frame->w = record->mRect.width;
      frame->h = record->mRect.height;
      frame->name = record->mName;
      list.push_back(std::move(frame));
    }
  }
}
