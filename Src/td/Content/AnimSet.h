#pragma once
// The frames of one unit, tower, bullet or effect, grouped by animation
// state: the layers of the group "walk" are the walk frames and so on; the
// layers at the set's own top level are its root frames (the empty state).
#include "Content/TDFrameEntry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace file {
class ImageContainer;
}
namespace render {
class Image;
}

using TDFrameList = std::vector<std::unique_ptr<TDFrameEntry>>;

class AnimSet {
 public:
  static constexpr int kStateCount = 28;
  // In the order they are loaded; the empty name is the root frames.
  static const char* const kStateNames[kStateCount];

  AnimSet();
  ~AnimSet();
  AnimSet(const AnimSet&) = delete;
  AnimSet& operator=(const AnimSet&) = delete;

  // The first frame of the state named exactly `layerName` (the full layer
  // path); null when there is none.
  TDFrameEntry* findFrame(const std::wstring& layerName, const std::string& stateName) const;
  // Every state's frames from the layers of `subFolder` in the container
  // (its top level when empty).
  void loadStates(file::ImageContainer* source, const std::wstring& subFolder);
  // The frames of a state; an empty list for a state the set does not hold.
  // Units and towers ask for theirs by name every frame: the lookup makes
  // no string.
  const TDFrameList& frames(std::string_view stateName) const;
  // The number of root frames.
  size_t rootCount() const { return frames("").size(); }

  std::wstring name;
  int32_t id = 0;
  std::unique_ptr<render::Image> picture;
  bool animated = false;
  std::wstring imgPath;
  std::unique_ptr<file::ImageContainer> container;
  std::map<std::string, TDFrameList, std::less<>> states;

 private:
  // The states last found, by their keys in `states` (whose nodes stay
  // put): a unit asks for the same few every frame.
  struct Found {
    std::string_view name;
    const TDFrameList* list = nullptr;
  };
  static constexpr int kFoundCount = 4;
  mutable Found mFound[kFoundCount];
  mutable int mNextFound = 0;
};
