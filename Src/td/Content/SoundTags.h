#pragma once
// Sound effects by tag: the sound sheet "td/sounds_sheet.csv" names the file
// each tag plays, and every row keeps one ready channel, so a tag played
// again restarts its sound instead of layering a second one. The music
// helper beside it switches the background track.
#include "Ostrane/Core/Base/Singletone.h"
#include "Ostrane/Core/Sound/Sound.h"

#include <memory>
#include <string>
#include <vector>

class PlayerProgress;

namespace qz {

struct SoundTagEntry {
  std::wstring tag;
  // Below "td/data/sound/"; empty for a row that plays nothing.
  std::wstring file;
  int group = 0;
  // Null when file is empty.
  std::unique_ptr<Sound> sound;
};

class SoundTags : public base::Singletone<SoundTags> {
 public:
  // The entries' sounds must go before the sound system that made them.
  std::vector<base::SingletoneBase*> GetDependencies() const override;

  // Replaces every entry with the rows of the sheet. Columns: tag; file
  // (the extension may be left out); volume (unused: the player's effect
  // volume applies); group; a further number (unused). A row whose tag
  // begins with "#" is a comment.
  void load(const std::wstring& path);
  // The first row of the tag that has a file, at the player's effect
  // volume; false when no such row exists.
  bool play(const std::wstring& tag);

  // Where the player's volumes are read, at every play; without it sounds
  // play at full volume.
  void setProgress(PlayerProgress* progress) { mProgress = progress; }
  PlayerProgress* progress() const { return mProgress; }

  const std::vector<std::unique_ptr<SoundTagEntry>>& entries() const { return mEntries; }

 private:
  std::vector<std::unique_ptr<SoundTagEntry>> mEntries;
  PlayerProgress* mProgress = nullptr;
};

} // namespace qz

// Changes the background music to the one track (fading out a different
// one) at the player's music volume.
void playGameMusic(const std::wstring& path);
