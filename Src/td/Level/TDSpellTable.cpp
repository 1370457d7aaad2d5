/*
 * Reads the spell sheet line by line into entries that own their two button pictures. Pictures
 * come from the loader passed in, or else from the running application; with neither, they stay
 * null and the entry is still kept.
 */
#include "Level/TDSpellTable.h"

#include "Content/SheetRules.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Tokenizer.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Framework/GameApplication.h"

// Deleting a null picture does nothing. The entry cannot be copied, so no two entries delete the
// same pictures through a copy.
TDSpellEntry::~TDSpellEntry() {
  delete icon;
  delete altIcon;
}

TDSpellTable::TDSpellTable(const std::wstring& path, const ImageLoader& loader) {
  auto load = [&loader](const std::string& picture) -> render::Image* {
    const std::wstring wide = base::ToWide(picture, base::Utf8);
    if (loader) return loader(wide);
    framework::GameApplication* app = framework::GameApplication::Get();
    return app ? app->LoadImage(wide) : nullptr;
  };
  for (const std::string& line : readSheetLines(path, sheets::kSpells)) {
    base::Tokenizer fields(line, ';', false);
    std::string comment, protoId, spellId;
    auto entry = std::make_unique<TDSpellEntry>();
    fields.Next(comment);
    // The first field must be exactly "#" to skip the line. The fields after it are taken in
    // column order, so these calls must keep their sequence.
    if (comment == "#") continue;
    fields.Next(protoId);
    fields.Next(entry->iconPath);
    fields.Next(entry->altIconPath);
    fields.Next(spellId);
    entry->protoId = base::ParseInt(protoId);
    entry->spellId = base::ParseInt(spellId);
    entry->icon = load(entry->iconPath);
    entry->altIcon = load(entry->altIconPath);
    mEntries.push_back(std::move(entry));
  }
}

const TDSpellEntry* TDSpellTable::find(int spellId) const {
  for (const auto& entry : mEntries) {
    if (entry->spellId == spellId) return entry.get();
  }
  return nullptr;
}
