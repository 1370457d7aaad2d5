#pragma once
// Which towers may be built at each level, and which a level introduces
// ("td/unlocks.csv": episode; level; comma-separated tower ids). The lists
// are cumulative in file order, so the file lists the levels in play order;
// -1 in a list stands for every tower.
#include "Level/LevelPlace.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class PlayerProgress;

class UnlockTable {
 public:
  UnlockTable() : UnlockTable(L"td/unlocks.csv") {}
  explicit UnlockTable(const std::wstring& path);

  // By the player's furthest level (the shop: what the player has reached).
  bool isUnlocked(int towerId, PlayerProgress& progress) const;
  // At the level being played; everything in hardcore.
  bool isAvailableInLevel(int towerId, const LevelPlace& place) const;
  // The level intro's towers: in hardcore 36, 37, 38 appended at the first
  // level of the first episode only; otherwise the out list becomes the
  // level's own new towers.
  void towersForLevel(const LevelPlace& place, std::vector<int>& out) const;

  // Empty for a level without a row.
  const std::vector<int>& unlockedAt(int episode, int level) const;
  const std::vector<int>& newAt(int episode, int level) const;

 private:
  using Key = std::pair<int, int>;
  static const std::vector<int>& listOf(const std::map<Key, std::vector<int>>& lists, int episode, int level);
  static bool holds(const std::vector<int>& list, int towerId);

  std::map<Key, std::vector<int>> unlockedTowers;
  std::map<Key, std::vector<int>> newTowers;
};
