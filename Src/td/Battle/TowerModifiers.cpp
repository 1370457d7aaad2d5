/*
 * Timed effects that act on or through towers, plus the gold share of a kill. Each apply finds the
 * towers or units through the host and writes straight into them: boosts are added to a tower's
 * boost record, revealing overwrites a unit's invisibility. Distances are measured from the source
 * tower, except for the spell, which reaches every tower that has a tier and a boost record.
 */
#include "Battle/TowerModifiers.h"

#include "Battle/BattleHost.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Content/UpgradeTable.h"
#include "Level/MapGraph.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"

#include <algorithm>

namespace {

float radiusMult(const TDTower& tower) {
  const float m = tower.spotValue("radius_mult");
  return m == 0.0f ? 1.0f : m;
}

// The boosting spell's record, whose speeds time the hammers.
constexpr int kBoostSpellId = 3004;

} // namespace

// A tier "r" of 300 on a spot with multiplier 1.2 reaches 300 x 0.5 x 1.2 = 180. The tower's own
// boost is not counted, and without a tier the reach is 0.
float specialReach(const TDTower& tower) {
  const TDProto* tier = tower.tierProto();
  return tier ? tier->r * 0.5f * radiusMult(tower) : 0.0f;
}

GoldIncomerModifier::GoldIncomerModifier(TDTower* tower, int32_t income, float period)
    : TDModifier(std::string(), 0.0f, -1.0f, tower), income(income) {
  this->period = period;
}

void GoldIncomerModifier::apply(TDUnit*, float) {
  if (source) source->payIncome();
}

void ShowInvisible::apply(TDUnit*, float) {
  TDWaveManager* waves = source ? source->host().battleWaves() : nullptr;
  if (!waves) return;
  const float reach = specialReach(*source);
  for (TDUnit* unit : waves->units) {
    if (distance(unit->x, unit->y, source->x, source->y) < reach) {
      unit->invisibleTime = 0.0f;
      unit->brightnessTarget = 1.0f;
    }
  }
}

// The source's "speed" serves as a percentage: at 20, a neighbour of strength 50 gains 10. Gains
// come from the neighbour's tier record, not its boosted values, so several boosters add up
// without compounding. Towers that boost are passed over, so they never boost each other.
void MagicTowerBoost::apply(TDUnit*, float) {
  std::vector<TDTower*>* towers = source ? source->host().battleTowers() : nullptr;
  const TDProto* own = source ? source->tierProto() : nullptr;
  if (!towers || !own) return;
  const float k = own->speed / 100.0f;
  const float reach = specialReach(*source);
  for (TDTower* other : *towers) {
    const TDProto* tier = other->tierProto();
    if (other == source || !tier || tier->boostTower || !other->boost) continue;
    if (distance(other->x, other->y, source->x, source->y) > reach) continue;
    other->boost->strength += tier->strength * k;
    other->boost->r += tier->r * k;
    other->towerBoosted = true;
  }
}

TowersBoost::TowersBoost(BattleHost& host, float duration, float value)
    : TDModifier(std::string(), value, duration, nullptr), mHost(host) {
  const TDProtoTable* table = host.battleRecords();
  const TDProto* plain = table ? table->find(kBoostSpellId) : nullptr;
  std::unique_ptr<TDProto> upgraded =
      table ? TDProto::createUpgraded(kBoostSpellId, *table, host.upgradeTable(), host.upgradeQuery()) : nullptr;
  // A spell the shop made last no time (or no record) plays at its own pace.
  if (plain && upgraded && upgraded->speed != 0.0f) mHammerSpeed = plain->speed / upgraded->speed;
}

// The hammers are held effects, so they stay the spell's to release. The host must outlive this
// modifier.
TowersBoost::~TowersBoost() {
  for (const Met& met : mMet) mHost.releaseEffect(met.hammer);
  if (std::vector<TDTower*>* towers = mHost.battleTowers()) {
    for (TDTower* tower : *towers) tower->spellBoosted = false;
  }
}

void TowersBoost::apply(TDUnit*, float) {
  std::vector<TDTower*>* towers = mHost.battleTowers();
  if (!towers) return;
  for (TDTower* tower : *towers) {
    const TDProto* tier = tower->tierProto();
    // The boost is added on every call, while the hammer below starts only at the first meeting. A
    // tower built during the spell is therefore picked up at the next apply.
    if (tier && tower->boost) {
      tower->boost->strength += tier->strength * value;
      tower->boost->r += tier->r * value;
    }
    const bool met = std::any_of(mMet.begin(), mMet.end(), [tower](const Met& m) { return m.tower == tower; });
    if (met) continue;
    TDEmitter* hammer =
        mHost.startHeldEffect(BattleEffectList::Top, "hammer", tower->x, tower->y - 50.0f, true, mHammerSpeed);
    mMet.push_back(Met{tower, hammer});
    tower->spellBoosted = true;
  }
}

// Forgets the tower before its pointer goes stale; otherwise a new tower at the same address would
// pass for one already met and get no hammer. A tower has at most one record, so the search stops
// at the first.
void TowersBoost::onObjectRemoved(TDTower* tower) {
  for (auto it = mMet.begin(); it != mMet.end(); ++it) {
    if (it->tower != tower) continue;
    mHost.releaseEffect(it->hammer);
    mMet.erase(it);
    return;
  }
}

// Shares add up: two covering towers with "health" 10 and 15 give 0.25. Unlike specialReach, the
// radius includes the tower's boost, and a unit exactly on the edge counts.
float goldTowerShare(const std::vector<TDTower*>& towers, float x, float y) {
  float share = 0.0f;
  for (const TDTower* tower : towers) {
    const TDProto* tier = tower->tierProto();
    if (!tier || tier->goldIncome <= 0) continue;
    const float boostR = tower->boost ? tower->boost->r : 0.0f;
    const float reach = (tier->r + boostR) * radiusMult(*tower) * 0.5f;
    if (reach >= distance(tower->x, tower->y, x, y)) share += tier->health / 100.0f;
  }
  return share;
}
