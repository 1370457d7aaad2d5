#pragma once
// The registry of animation sets: builds them on demand, keeps them for the
// whole game and finds them by name.
#include "Content/AnimSet.h"
#include "Ostrane/Core/Base/Singletone.h"

#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class TDResources : public base::Singletone<TDResources> {
 public:
  TDResources() = default;
  ~TDResources() override;

  // The first set of exactly that name, or null.
  AnimSet* findSet(const std::wstring& name) const;
  // findSet, else a new set loaded from the layered picture at that path.
  AnimSet* getSet(const std::wstring& name);
  // One set "td/" + G per group G at the top level of the layered picture
  // at the path.
  void loadFolderSets(const std::wstring& path);
  // The set of a definition record ("psd", "img", "id"); null when it names
  // neither a layered picture nor a picture.
  AnimSet* getSetForElement(const tinyxml2::XMLElement* element);
  TDFrameEntry* findFrame(const std::wstring& setName, const std::wstring& layerName,
                          const std::string& stateName) const;
  void clear();

  const std::vector<std::unique_ptr<AnimSet>>& allSets() const { return sets; }

 private:
  std::vector<std::unique_ptr<AnimSet>> sets;
};
