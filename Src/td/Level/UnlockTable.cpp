/*
 * Reads the unlock sheet into two maps keyed by episode and level, one with the towers a row adds
 * and one with the towers gathered up to that row. The questions about a tower differ in the level
 * they look up: the player's furthest one or the one being played.
 */
#include "Level/UnlockTable.h"

#include "Content/PlayerProgress.h"
#include "Content/SheetRules.h"

#include "Ostrane/Core/Base/Tokenizer.h"

#include <algorithm>

UnlockTable::UnlockTable(const std::wstring& path) {
  std::vector<int> running;
  for (const std::string& line : readSheetLines(path, sheets::kUnlocks)) {
    base::Tokenizer fields(line, ';', false);
    std::string episodeText, levelText, towers;
    fields.Next(episodeText);
    fields.Next(levelText);
    fields.Next(towers);
    std::vector<int> row;
    base::Tokenizer ids(towers, ',', false);
    std::string id;
    while (ids.Next(id)) {
      // Skips the gaps left by doubled or trailing commas, which would otherwise be parsed as ids.
      if (id.empty()) continue;
      row.push_back(base::ParseInt(id));
      running.push_back(row.back());
    }
    const Key key(base::ParseInt(episodeText), base::ParseInt(levelText));
    // Stores a copy of the list so far: rows "1,2" and then "3" give the second level 1, 2, 3 as
    // unlocked and 3 as new. A repeated level replaces its earlier lists.
    unlockedTowers[key] = running;
    newTowers[key] = row;
  }
}

const std::vector<int>& UnlockTable::listOf(const std::map<Key, std::vector<int>>& lists, int episode, int level) {
  // Static, so the reference returned for a level without a row stays valid.
  static const std::vector<int> kNone;
  const auto it = lists.find(Key(episode, level));
  return it == lists.end() ? kNone : it->second;
}

bool UnlockTable::holds(const std::vector<int>& list, int towerId) {
  // Since the lists build up, a -1 in one row opens every tower for the rows after it too.
  return std::find(list.begin(), list.end(), towerId) != list.end() ||
         std::find(list.begin(), list.end(), -1) != list.end();
}

const std::vector<int>& UnlockTable::unlockedAt(int episode, int level) const {
  return listOf(unlockedTowers, episode, level);
}

const std::vector<int>& UnlockTable::newAt(int episode, int level) const { return listOf(newTowers, episode, level); }

bool UnlockTable::isUnlocked(int towerId, PlayerProgress& progress) const {
  int episode = 0, level = 0;
  progress.furthestLevel(episode, level);
  // If the furthest level has no row, the list is empty and the tower counts as locked.
  return holds(unlockedAt(episode, level), towerId);
}

bool UnlockTable::isAvailableInLevel(int towerId, const LevelPlace& place) const {
  if (place.mode == 3) return true;
  return holds(unlockedAt(place.episode, place.level), towerId);
}

void UnlockTable::towersForLevel(const LevelPlace& place, std::vector<int>& out) const {
  if (place.mode == 3) {
    // Here the ids are added behind what the caller already has; at other hardcore levels the list
    // is left untouched.
    if (place.episode == 0 && place.level == 0) out.insert(out.end(), {36, 37, 38});
    return;
  }
  out = newAt(place.episode, place.level);
}
