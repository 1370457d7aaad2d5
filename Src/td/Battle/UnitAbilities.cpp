/*
 * What each innate ability does when its period comes round. Most change units directly, either
 * the bearer or those within its tier's "r", by healing or by setting timers and targets that the
 * units' own update works from. Summoning takes two steps: ShamanModifier puts a ShamanPortal on
 * the level's list, and the portal then spawns units by itself, whatever becomes of the summoner.
 */
#include "Battle/UnitAbilities.h"

#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Battle/TDWaveProto.h"
#include "Level/LevelMap.h"
#include "Level/MapGraph.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"
#include "Ostrane/Core/Base/Log.h"

#include <algorithm>

namespace {

bool dying(const TDUnit& unit) { return unit.state == TDUnit::Dying || unit.state == TDUnit::Dead; }

float reachOf(const TDUnit& unit) { return unit.proto() ? unit.proto()->r : 0.0f; }

// Every other unit strictly closer than the unit's tier "r".
template <typename Action>
void forOthersInReach(TDUnit& unit, Action action) {
  // Without a record the reach is 0 and nobody qualifies. Dying units are passed to the action as
  // well, so an action that must spare them has to check.
  const float reach = reachOf(unit);
  std::vector<TDUnit*>& units = unit.manager().units;
  for (size_t i = 0; i < units.size(); ++i) {
    TDUnit* other = units[i];
    if (other == &unit) continue;
    if (distance(other->x, other->y, unit.x, unit.y) < reach) action(*other);
  }
}

// Healing goes through damage() with a negative amount: -20 for a maximum of 200. The cap
// afterwards keeps a nearly full unit from ending above its maximum.
void healTenth(TDUnit& unit) {
  const float most = unit.maxHealth();
  unit.damage(-most / 10.0f);
  unit.health = std::min(unit.health, most);
}

} // namespace

void RegenModifier::apply(TDUnit* target, float) {
  if (!target || target->speedReduction != 0.0f || dying(*target)) return;
  if (target->health < target->maxHealth()) healTenth(*target);
}

void HealerModifier::apply(TDUnit* target, float) {
  if (!target || target->speedReduction != 0.0f || dying(*target)) return;
  bool healed = false;
  forOthersInReach(*target, [&](TDUnit& other) {
    if (dying(other) || other.health >= other.maxHealth()) return;
    healTenth(other);
    other.host().addSprite(L"td/mob_heal", other.drawX, other.drawY, &other, 0.0f);
    healed = true;
  });
  // The healing pose starts only if someone was healed, so a healer with nobody to help keeps its
  // current state.
  if (healed) {
    target->state = TDUnit::Special;
    target->animTime = 0.0f;
  }
}

void HasteAreaModifier::apply(TDUnit* target, float) {
  if (!target || dying(*target)) return;
  // Values are set, not added: several hasters in reach renew the 5 seconds but do not stack the
  // speed.
  forOthersInReach(*target, [](TDUnit& other) {
    other.slowTime = 5.0f;
    other.speedFactorTarget = 2.0f;
  });
}

// Hides the others in reach but not the bearer; InvisibleModifier does that for its own unit.
void InvisibleAreaModifier::apply(TDUnit* target, float) {
  if (!target || dying(*target)) return;
  forOthersInReach(*target, [](TDUnit& other) {
    other.invisibleTime = 2.0f;
    other.brightnessTarget = 0.4f;
  });
}

void InvisibleModifier::apply(TDUnit* target, float) {
  if (!target || dying(*target)) return;
  target->invisibleTime = 2.0f;
  target->brightnessTarget = 0.4f;
}

void ShamanModifier::apply(TDUnit* target, float) {
  // A dying summoner keeps dying: the summoning pose would bring it back.
  if (!target || target->speedReduction != 0.0f || dying(*target)) return;
  target->state = TDUnit::Special;
  target->animTime = 0.0f;
  target->host().addLevelModifier(new ShamanPortal(*target));
}

// The route is copied because the summoner may be gone before the portal closes. The wave, the
// manager and the spawn point are kept as pointers and must outlive it.
ShamanPortal::ShamanPortal(const TDUnit& shaman)
    : TDModifier(std::string(), 0.0f, 0.0f, nullptr), mManager(&shaman.manager()), mWave(shaman.entry().wave) {
  const TDProtoTable* table = shaman.host().battleRecords();
  const int32_t ammoId = shaman.proto() ? shaman.proto()->ammoid : 0;
  const TDProto* record = table ? table->find(ammoId) : nullptr;
  x = shaman.x;
  y = shaman.y;
  mPath = shaman.path;
  mPathIndex = shaman.pathIndex;
  mProgress = shaman.progress;
  mLinkTime = shaman.linkTime;
  mLinkLength = shaman.linkLength;
  mSpawnPoint = shaman.spawnPoint;
  mEntryY = shaman.entry().y;
  if (!record) {
    // Nothing to summon: the portal closes at its first update.
    OE_LOG(L"A summoner names record %d, which does not exist: no portal\n", ammoId);
    return;
  }
  duration = record->cooldown;
  period = record->speed;
  if (!record->onFire.empty()) {
    mEffect = shaman.host().startHeldEffect(BattleEffectList::Hit, record->onFire, x, y, true, 1.0f);
  }
}

ShamanPortal::~ShamanPortal() { mManager->host().releaseEffect(mEffect); }

void ShamanPortal::apply(TDUnit*, float) {
  if (!mWave) return;
  // The entry joins the summoner's wave before the spawn. If the spawn fails, the entry already
  // counts as killed, so the early return below does not hold the wave open.
  TDSpawnEntry* entry = mWave->addPlayEntry(0, 1, mEntryY);
  // The cast turns a negative index into a huge one, so this one test rejects both ends of the
  // range.
  const TDPoint* at = static_cast<size_t>(mPathIndex) < mPath.size()
                          ? findPointById(mManager->host().battleMap().points, mPath[static_cast<size_t>(mPathIndex)])
                          : nullptr;
  TDUnit* unit = mManager->spawnUnit(*entry, at);
  if (!unit) return;
  // spawnUnit starts the unit at a route point; from here it is moved to the summoner's exact
  // place along the link.
  unit->path = mPath;
  unit->pathIndex = mPathIndex;
  unit->progress = mProgress;
  unit->spawnPoint = mSpawnPoint;
  unit->x = unit->drawX = x;
  unit->y = unit->drawY = y;
  unit->enterLink();
  unit->updateUpperFlag();
  // Set after enterLink so that the copied link values are the ones that remain.
  unit->linkLength = mLinkLength;
  unit->linkTime = mLinkTime;
}
