/*
 * Reads the episode table into a map keyed by episode id and answers questions about level counts
 * and unlocking. The queries rest on one lookup that yields null for an absent id, which the three
 * value getters turn into -1.
 */
#include "Level/EpisodeSetup.h"

#include "Content/SheetRules.h"

#include "Ostrane/Core/Base/Tokenizer.h"

#include <vector>

void readEpisodeSetup(const std::wstring& path, EpisodeSetupMap& setup) {
  for (const std::string& line : readSheetLines(path, sheets::kSetup)) {
    base::Tokenizer fields(line, ';', false);
    if (fields.Count() != 5) continue;
    std::vector<std::string> f(5);
    for (std::string& each : f) fields.Next(each);
    const int id = base::ParseInt(f[0]);
    if (id == -1) continue;
    // When an id repeats, the later line replaces all three values.
    EpisodeSetup& entry = setup[id];
    entry.levelCount = base::ParseInt(f[1]);
    entry.hardcoreLevelCount = base::ParseInt(f[2]);
    entry.starsRequired = base::ParseInt(f[3]);
  }
}

namespace {
const EpisodeSetup* entryOf(const EpisodeSetupMap& setup, int episode) {
  const auto it = setup.find(episode);
  return it == setup.end() ? nullptr : &it->second;
}
} // namespace

int episodeLevelCount(const EpisodeSetupMap& setup, int episode) {
  const EpisodeSetup* e = entryOf(setup, episode);
  return e ? e->levelCount : -1;
}

int episodeHardcoreLevelCount(const EpisodeSetupMap& setup, int episode) {
  const EpisodeSetup* e = entryOf(setup, episode);
  return e ? e->hardcoreLevelCount : -1;
}

int episodeStarsRequired(const EpisodeSetupMap& setup, int episode) {
  const EpisodeSetup* e = entryOf(setup, episode);
  return e ? e->starsRequired : -1;
}

int totalLevelCount(const EpisodeSetupMap& setup) {
  int total = 0;
  // A gap ends the count: with ids 0, 1 and 3, episode 3 is not added.
  for (int episode = 0;; ++episode) {
    const EpisodeSetup* e = entryOf(setup, episode);
    if (!e) return total;
    // Hardcore levels count only beside normal ones: episodes with 10 + 5 and 0 + 3 levels give
    // 15.
    if (e->levelCount > 0) total += e->levelCount + e->hardcoreLevelCount;
  }
}

bool isEpisodeAvailable(const EpisodeSetupMap& setup, int episode, int allStars) {
  const EpisodeSetup* e = entryOf(setup, episode);
  return e && e->levelCount > 0 && allStars >= e->starsRequired;
}

bool isHardcoreUnlocked(const EpisodeSetupMap& setup, int episode, int episodeStars) {
  // Ten normal levels need 30 stars; a missing episode needs -3, which a count of 0 already meets.
  return episodeStars >= 3 * episodeLevelCount(setup, episode);
}
