#pragma once
// How the content is arranged into episodes ("td/setup_sheet.csv"): level
// counts per mode and the stars that open each episode. Episode ids are the
// level controller's 0-based episode indices.
#include <cstdint>
#include <map>
#include <string>

struct EpisodeSetup {
  // Normal levels; an episode with 0 or fewer cannot be played.
  int32_t levelCount = 0;
  int32_t hardcoreLevelCount = 0;
  // Stars over all episodes needed to open it.
  int32_t starsRequired = 0;
};

using EpisodeSetupMap = std::map<int32_t, EpisodeSetup>;

// Lines of exactly five fields: id; levels; hardcore levels; stars; unused.
// Entries are created or overwritten by id (id -1 is a header), never
// removed; a missing file changes nothing.
void readEpisodeSetup(const std::wstring& path, EpisodeSetupMap& setup);

// -1 for an episode the table lacks.
int episodeLevelCount(const EpisodeSetupMap& setup, int episode);
int episodeHardcoreLevelCount(const EpisodeSetupMap& setup, int episode);
int episodeStarsRequired(const EpisodeSetupMap& setup, int episode);
// Normal plus hardcore levels over the episodes 0, 1, ... up to the first
// missing id; an episode without normal levels adds nothing.
int totalLevelCount(const EpisodeSetupMap& setup);
// In the table, with normal levels, and allStars (countStars(-1)) enough.
bool isEpisodeAvailable(const EpisodeSetupMap& setup, int episode, int allStars);
// The episode's own stars are at least 3 per normal level; a missing
// episode counts -1 levels, so it passes.
bool isHardcoreUnlocked(const EpisodeSetupMap& setup, int episode, int episodeStars);
