#pragma once
// The spells ("td/spells_sheet.csv": comment; proto id; face picture;
// curtain picture; spell id), in file order, with their button pictures.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace render {
class Image;
}

struct TDSpellEntry {
  TDSpellEntry() = default;
  TDSpellEntry(const TDSpellEntry&) = delete;
  TDSpellEntry& operator=(const TDSpellEntry&) = delete;
  ~TDSpellEntry();

  std::string iconPath;
  std::string altIconPath;
  // The definition record the spell casts; also its id in the unlock table.
  int32_t protoId = 0;
  // Key of find, number of the sound tag "spell%d" and of its button.
  int32_t spellId = 0;
  // Owned; null when the picture did not load.
  render::Image* icon = nullptr;
  render::Image* altIcon = nullptr;
};

class TDSpellTable {
 public:
  // Loads a button picture (owned by the caller), or null.
  using ImageLoader = std::function<render::Image*(const std::wstring& path)>;

  // Pictures through the game application's loader when there is one.
  TDSpellTable() : TDSpellTable(L"td/spells_sheet.csv", nullptr) {}
  TDSpellTable(const std::wstring& path, const ImageLoader& loader);

  // The first entry of that spell id, or null.
  const TDSpellEntry* find(int spellId) const;
  const std::vector<std::unique_ptr<TDSpellEntry>>& entries() const { return mEntries; }

 private:
  std::vector<std::unique_ptr<TDSpellEntry>> mEntries;
};
