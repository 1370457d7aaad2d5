/*
 * Plays out a spell in two stages that share the list unitsHit. cast() starts the record's effects
 * at the spell's place and deals the immediate splash damage; update() then strikes units found in
 * the circle later, until the spell's time is up. The position must be set before cast(), which
 * reads it for the effects it makes.
 */
#include "Battle/TDSpell.h"

#include "Battle/AreaModifiers.h"
#include "Battle/BattleHost.h"
#include "Battle/HitModifiers.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Battle/TowerModifiers.h"
#include "Content/AnimSet.h"
#include "Content/UpgradeTable.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"
#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Log.h"
#include "Util/Placement.h"

#include <algorithm>

namespace {

// Held units still count as live; those dying or dead do not.
bool live(const TDUnit& unit) { return unit.alive && unit.state != TDUnit::Dying && unit.state != TDUnit::Dead; }

} // namespace

TDSpell::TDSpell(BattleHost& host, int32_t id) : TDBullet(nullptr, nullptr), recordId(id), mHost(host) {}

void TDSpell::cast() {
  const TDProtoTable* table = mHost.battleRecords();
  std::unique_ptr<TDProto> R =
      table ? TDProto::createUpgraded(recordId, *table, mHost.upgradeTable(), mHost.upgradeQuery()) : nullptr;
  TDWaveManager* waves = mHost.battleWaves();
  // Leaves before the tutorial event at the end, so a spell that did nothing is not reported as
  // cast.
  if (!R || !waves) {
    OE_LOG(L"Spell record %d does not exist: the spell does nothing\n", recordId);
    return;
  }
  if (R->firesplash) {
    auto* fire = new FireSplashModifier(*waves, R->strength, R->speed, nullptr, x, y, R->r);
    fire->period = 1.0f;
    mHost.addLevelModifier(fire);
  }
  if (R->splash) {
    std::vector<TDUnit*> inside;
    waves->unitsInCircle(x, y, R->r, inside);
    for (TDUnit* unit : inside) {
      if (!live(*unit)) continue;
      unit->damage(R->strength);
      // Remembered so that update() does not take the strength from this unit a second time.
      unitsHit.push_back(unit);
    }
  }
  if (R->hold) mHost.addLevelModifier(new MapImpassableArea(*waves, R->speed, x, y, R->r));
  if (R->dot) mHost.addLevelModifier(new DotModifierArea(*waves, x, y, R->r, R->strength, R->speed));
  // The record gives the boost in percent: a strength of 25 becomes 0.25.
  if (R->boostTower) mHost.addLevelModifier(new TowersBoost(mHost, R->speed, R->strength / 100.0f));
  if (!R->onAmmo.empty()) {
    const TDProto* plain = table->find(recordId);
    // A spell the shop lengthened plays its effect slower; one of no
    // length plays at its own pace.
    const float pace = plain && R->speed != 0.0f ? plain->speed / R->speed : 1.0f;
    mHost.startEffectAtSpeed(BattleEffectList::Hit, R->onAmmo, x, y, pace);
  }
  if (R->animSet && R->animSet->animated) {
    const std::wstring set = base::ToWide(R->psd, base::Utf8);
    mHost.addSprite(set, x, y, nullptr, 0.0f);
    // One sprite appears at once on the cast point, and two more follow after 0.5 and 0.75 seconds
    // at random places around it.
    for (const float delay : {0.5f, 0.75f}) {
      const math::Point2 at = randomPointInRing(math::Point2(x, y), 50.0f, 25.0f);
      mHost.addSprite(set, at.x, at.y, nullptr, delay);
    }
  }
  mHost.tutorialEvent(L"spell_casted");
}

void TDSpell::update(float dt) {
  const TDProtoTable* table = mHost.battleRecords();
  const TDProto* record = table ? table->find(recordId) : nullptr;
  TDWaveManager* waves = mHost.battleWaves();
  animTime += dt;
  // Written as a negated "less than" so that a NaN time also ends the spell. A record with speed 0
  // ends at the first update, before it strikes anyone.
  if (!record || !waves || !(animTime < record->speed)) {
    alive = false;
    return;
  }
  std::vector<TDUnit*> inside;
  waves->unitsInCircle(x, y, record->r, inside);
  for (TDUnit* unit : inside) {
    // The search in unitsHit is what limits a unit to one strike, however long it stays in the
    // circle.
    if (!live(*unit) || std::find(unitsHit.begin(), unitsHit.end(), unit) != unitsHit.end()) continue;
    // Straight off the health: no sound, and an invisible unit stays so.
    unit->health -= record->strength;
    if (record->stun) unit->modifiers.push_back(new StunModifier(std::string(), 0.0f, record->speed, nullptr));
    unitsHit.push_back(unit);
  }
}
