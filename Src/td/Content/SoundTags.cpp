/*
 * Turns the rows of the sound sheet into entries that each hold a sound created in advance, then
 * plays them by tag, and starts background music. load fills the entries, and play walks them in
 * sheet order. Effects and music both take their volume from the progress record set on the
 * singleton, and use 1.0 while there is none.
 */
#include "Content/SoundTags.h"

#include "Content/PlayerProgress.h"
#include "Content/SheetRules.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Tokenizer.h"
#include "Ostrane/Core/Sound/SoundSystem.h"

namespace qz {

std::vector<base::SingletoneBase*> SoundTags::GetDependencies() const {
  if (!SoundSystem::HasInstance()) return {};
  return {SoundSystem::Instance()};
}

void SoundTags::load(const std::wstring& path) {
  mEntries.clear();
  for (const std::string& line : readSheetLines(path, sheets::kSounds)) {
    base::Tokenizer fields(line, ';', false);
    std::string tag, file;
    fields.Next(tag);
    // Comment rows leave before a sound is created for them.
    if (!tag.empty() && tag[0] == '#') continue;
    fields.Next(file);
    float volume = 0.0f;
    int group = 0, extra = 0;
    // The fields are read by position: volume has to be taken to reach group, and neither it nor
    // extra is stored.
    fields >> volume >> group >> extra;
    auto entry = std::make_unique<SoundTagEntry>();
    entry->tag = base::ToWide(tag, base::Utf8);
    entry->file = base::ToWide(file, base::Utf8);
    entry->group = group;
    if (!file.empty()) entry->sound = SoundSystem::Instance()->CreateSound("td/data/sound/" + file);
    mEntries.push_back(std::move(entry));
  }
}

bool SoundTags::play(const std::wstring& tag) {
  for (const std::unique_ptr<SoundTagEntry>& entry : mEntries) {
    // A row without a file is passed over, so a later row with the same tag can still play.
    if (entry->tag != tag || entry->file.empty()) continue;
    if (entry->sound) {
      entry->sound->SetVolume(mProgress ? mProgress->getSoundVolume() : 1.0f, 0.0f);
      entry->sound->Play();
    }
    // A row that names a file counts as found even when no sound could be created for it.
    return true;
  }
  return false;
}

} // namespace qz

void playGameMusic(const std::wstring& path) {
  SoundSystem* sounds = SoundSystem::Instance();
  sounds->PlayPlaylist({base::ToNarrow(path, base::Utf8)});
  PlayerProgress* progress = qz::SoundTags::Instance()->progress();
  sounds->SetMusicVolume(progress ? progress->getMusicVolume() : 1.0f);
}
