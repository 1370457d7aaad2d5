#pragma once
// The shop's permanent upgrades ("td/upgrades.xml") and what the bought
// steps do: percentage bonuses on record copies and on built towers, and
// three level-wide values. The bought levels live in the player's progress,
// which answers "nothing bought" for every upgrade in hardcore, so nothing
// applies there.
#include "Level/LevelPlace.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NamedValues;
class PlayerProgress;
class TDProto;
class UnlockTable;

// The level controller's values the table asks about. Without a progress
// record nothing counts as bought; without an unlock table no tower counts
// as reached.
struct UpgradeQuery {
  PlayerProgress* progress = nullptr;
  const UnlockTable* unlocks = nullptr;
  LevelPlace place;
};

// The level controller's level-wide values ("maxHP", "enemyCost",
// "startBudget").
struct LevelWideValues {
  int extraLives = 0;
  float enemyCostFactor = 0.0f;
  float startBudgetFactor = 0.0f;
};

struct UpgradeStep {
  UpgradeStep();
  ~UpgradeStep();
  int32_t cost_g = 0;
  // The step's price in gems.
  int32_t cost_r = 0;
  // The totals at this level by name; null without an "attributes" element.
  std::unique_ptr<NamedValues> attributes;
  // A name the step lacks reads 0.
  float value(const char* name) const;
};

struct Upgrade {
  int32_t id = 0;
  // The shop tab.
  int32_t section = 0;
  int32_t unlockEpisode = 0;
  int32_t unlockLevel = 0;
  std::wstring icon;
  // Record ids; -1 is a level-wide upgrade.
  std::vector<int32_t> targets;
  std::vector<std::unique_ptr<UpgradeStep>> steps;

  // Null past the last step.
  const UpgradeStep* step(int index) const;
  // Some target is -1 or a tower the player has reached (byProgress) or
  // that the level being played allows.
  bool isAvailable(bool byProgress, const UpgradeQuery& query) const;
};

class UpgradeTable {
 public:
  // A missing or broken file gives an empty table.
  explicit UpgradeTable(const std::wstring& path = L"td/upgrades.xml");
  ~UpgradeTable();

  const Upgrade* find(int id) const;
  void collectBySection(int section, std::vector<const Upgrade*>& out) const;
  const std::vector<std::unique_ptr<Upgrade>>& all() const { return mUpgrades; }
  // For the progress record's fresh "upgrades" list.
  std::vector<int> ids() const;

  // A record copy, step after step, each on what the previous one left.
  void applyToProto(TDProto& record, const UpgradeQuery& query) const;
  // Adds the bought bonuses of one built tower, whose current tier is `tier`
  // (left unchanged), to its boost record.
  void applyToTower(int towerId, const TDProto& tier, TDProto& boost, const UpgradeQuery& query) const;
  // Sets the values the bought level-wide steps give; the caller has set
  // them to 0 first. The last such upgrade in table order wins.
  void applyLevelWide(LevelWideValues& values, const UpgradeQuery& query) const;

 private:
  // The bought steps that apply to a record id, in table order.
  std::vector<const UpgradeStep*> takenSteps(int recordId, const UpgradeQuery& query) const;

  std::vector<std::unique_ptr<Upgrade>> mUpgrades;
};
