#pragma once
// Everything the game remembers about a player, kept as XML inside the
// current "Profile" element of "profiles.xml": level results, gems,
// volumes, the screen mode, the difficulty mode, the tutorial's progress,
// seen episodes and messages, build spots bought for good and shop
// upgrades. Every change saves the whole document at once, so nothing is
// lost when the program ends abruptly; a save that fails is answered with
// OE_FAIL (the store has logged why and kept the old file).
#include "Content/LevelResult.h"

#include "Ostrane/Core/Base/Result.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class ProgressHost;

class PlayerProgress {
 public:
  // On the store's current profile (loading the store when it has none).
  // Without a host the mode is 0 and there are no episodes or upgrades.
  explicit PlayerProgress(ProgressHost* host = nullptr);

  // Level records. A lookup of a level never played creates its record,
  // which reaches the file with the next save.
  tinyxml2::XMLElement* levelElement(int episode, int level, int mode);
  std::unique_ptr<LevelResult> getLevelResult(int episode, int level, int mode);
  // Keeps the best "high" and "stars", overwrites the rest, adds the gems.
  OEResultEnum saveLevelResult(int episode, int level, int mode, const LevelResult& result);
  // The first level without stars; the last one when all have stars.
  int firstUnfinishedLevel(int episode, int mode);
  bool isLevelAvailable(int episode, int level, int mode);
  void furthestLevel(int& episode, int& level);
  // Stars of an episode (-1: of all): each normal level counts its best
  // mode of 0-2 once, each hardcore level its mode-3 stars.
  int countStars(int episode);
  int getLastEpisode();

  int getGems();
  OEResultEnum setGems(int n);
  OEResultEnum addGems(int n);

  float getSoundVolume();
  OEResultEnum setSoundVolume(float v);
  float getMusicVolume();
  OEResultEnum setMusicVolume(float v);
  bool isFullscreen();
  OEResultEnum setFullscreen(bool on);
  int getMode();
  OEResultEnum setMode(int m);

  bool isTutorialEnabled();
  OEResultEnum setTutorialEnabled(bool on);
  // A missing step or parameter is created with 0 and saved.
  int getTutorialStepState(int id);
  OEResultEnum setTutorialStepState(int id, int state);
  int getTutorialParam(const std::wstring& name);
  OEResultEnum setTutorialParam(const std::wstring& name, int v);

  // The episode's level count in that mode when its list was last seen.
  int isEpisodeVisited(int episode, int mode);
  OEResultEnum setEpisodeVisited(int episode, int mode, int count);
  bool isEventSeen(int n);
  OEResultEnum setEventSeen(int n);

  // Spots bought in hardcore count in hardcore only, others everywhere else.
  bool isSpotOwned(const std::wstring& name, int episode, int level);
  OEResultEnum addOwnedSpot(const std::wstring& name, int episode, int level);

  // The bought step from 0; -1 none (always in hardcore), -2 for an id the
  // stored upgrades lack.
  int getUpgradeLevel(int id);
  // The bought step as stored, in every mode: what the shop shows and
  // sells on, so that a shop opened in hardcore never sells a step again.
  int getBoughtUpgradeLevel(int id);
  OEResultEnum setUpgradeLevel(int id, int level);

  OEResultEnum save();
  // "levels" and "towers" when absent, "version" 4; does not save.
  void ensureStructure();
  // The shown names: every profile but the first (the unnamed default one).
  void refreshProfileList();

  // Profiles. The store's first profile is the unnamed default player: it
  // is never listed, renamed or deleted.
  // Makes the profile of that name current (the store creates it when it
  // has none), saves, and lets the host follow it: the level's gems and
  // mode, the tutorial, the screen mode.
  void selectProfile(const std::wstring& name);
  // The N-th named profile, from 1, in list order; false when there is none.
  bool selectNamedProfile(int number);
  // Selects (creates) the profile and gives it the basic structure.
  void createProfile(const std::wstring& name);
  // The current profile takes the name. Refused (false, nothing changes)
  // for an empty name, a name another profile has, or the default profile.
  bool renameProfile(const std::wstring& name);
  // Deletes the current named profile and selects the first named one
  // left, else the default one. With the default profile current nothing
  // is deleted and the store's current profile is selected again.
  void deleteProfile();
  const std::vector<std::wstring>& profileNames() const { return mProfileNames; }
  const std::wstring& currentName() const { return mCurrentName; }

 private:
  // The store's current profile; a change of it empties the upgrade cache.
  tinyxml2::XMLElement* profile();
  tinyxml2::XMLElement* child(const char* name);
  int mode() const;

  ProgressHost* mHost;
  tinyxml2::XMLElement* mProfile = nullptr;
  std::map<int, int> mUpgradeCache;
  std::vector<std::wstring> mProfileNames;
  std::wstring mCurrentName;
};
