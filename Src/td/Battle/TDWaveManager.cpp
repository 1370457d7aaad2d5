/*
 * Runs the level's waves and owns both the wave and the unit objects through raw pointers;
 * activeWaves only borrows from waves. Each update first deletes the units marked as no longer
 * alive, then advances the running waves, and once all of them are finished moves the index on. A
 * later update, finding none running, starts the next unlinked wave together with the waves linked
 * to it, or reports the win when none is left. Spawning checks an entry's record, points and route
 * before a unit joins the list. Reaching the goal only marks a unit, so its deletion waits for the
 * next update.
 */
#include "Battle/TDWaveManager.h"

#include "Battle/TDUnit.h"
#include "Level/LevelMap.h"
#include "Level/LevelPurse.h"
#include "Level/LevelRules.h"
#include "Level/LevelXml.h"
#include "Level/LinkCurves.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/Math/Random.h"
#include "Ostrane/Core/Render/Graphics.h"

#include <algorithm>
#include <cmath>

// Units point to spawn entries that are reached through the waves, so the units go first.
TDWaveManager::~TDWaveManager() {
  clearUnits();
  deleteWaves();
}

void TDWaveManager::deleteWaves() {
  for (TDWaveProto* wave : waves) delete wave;
  waves.clear();
  activeWaves.clear();
}

// Plain deletion, unlike removeUnit: no award, no gem, and no word to the host or the wave.
void TDWaveManager::clearUnits() {
  for (TDUnit* unit : units) delete unit;
  units.clear();
  places.drop(); // they would stand for units no longer there
}

void TDWaveManager::loadWaves(const tinyxml2::XMLElement* wavesElement) {
  deleteWaves();
  waveClock = 0.0f;
  nextWaveIndex = 0;
  if (!wavesElement) return;
  const tinyxml2::XMLElement* first = wavesElement->FirstChildElement("wave");
  float timeoutValue = 0.0f;
  if (wavesElement->QueryFloatAttribute("timeout", &timeoutValue) != tinyxml2::XML_SUCCESS) timeoutValue = 0.0f;
  extraTimeout = finiteOrZero(timeoutValue);
  if (!first) return;
  for (const tinyxml2::XMLElement* element = first; element; element = element->NextSiblingElement()) {
    auto* wave = new TDWaveProto(this);
    wave->loadFromXML(element);
    // Only whole seconds are added: a shared timeout of 2.7 lengthens each wave's own by 2.
    wave->timeout += static_cast<int32_t>(std::floor(extraTimeout));
    // A wave without entries is never stored, so indices into waves count only the ones kept.
    if (wave->entries.empty()) {
      delete wave;
      continue;
    }
    waves.push_back(wave);
  }
}

// Rewinds the loaded waves without reading the XML again. nextWaveIndex and waveClock are left as
// they are. Entries with an x of exactly -1 are deleted rather than rewound, so no unit may still
// point to them when this runs.
void TDWaveManager::reset() {
  activeWaves.clear();
  finishedWaveCount = 0;
  for (TDWaveProto* wave : waves) {
    wave->state = 0;
    wave->clock = 0.0f;
    wave->spawnedCount = 0;
    auto& entries = wave->entries;
    for (auto it = entries.begin(); it != entries.end();) {
      if ((*it)->x == -1.0f) {
        delete *it;
        it = entries.erase(it);
      } else {
        (*it)->state = TDSpawnEntry::Waiting;
        (*it)->spawned = false;
        ++it;
      }
    }
  }
}

void TDWaveManager::updateUnitModifiers(float dt) {
  for (size_t i = 0; i < units.size(); ++i) units[i]->updateModifiers(dt);
}

void TDWaveManager::updateUnits(float dt) {
  // By index: a dying carrier or a raiser appends units, which walk in the
  // same frame, as a list walk would reach them.
  for (size_t i = 0; i < units.size(); ++i) units[i]->update(dt);
}

// speedReduction lasts for one frame only, so whatever slows a unit has to set it again in the
// next. Health may dip below 0 during the frame and is brought back to 0 here.
void TDWaveManager::endFrame() {
  for (TDUnit* unit : units) {
    unit->speedReduction = 0.0f;
    if (unit->health < 0.0f) unit->health = 0.0f;
  }
}

void TDWaveManager::removeUnit(TDUnit* unit) {
  TDSpawnEntry& entry = unit->entry();
  entry.state = TDSpawnEntry::Removing;
  entry.state = unit->arrived ? TDSpawnEntry::Arrived : TDSpawnEntry::Killed;
  // The entry's final state is already set, so allKilled sees this unit's own entry as killed. A
  // unit that arrived earns no wipe award and drops no gem.
  if (!unit->arrived) {
    if (entry.wave && entry.wave->allKilled()) mHost->battlePurse().addMoney(entry.wave->wipeAward);
    const TDProto* record = unit->proto();
    // An override of 1 becomes 2, above any roll from 0 to 1, so the drop is certain. Otherwise
    // the record holds a percentage: 25 becomes 0.25.
    const float chance = mHost->dropChanceOverride() == 1.0f
                             ? 2.0f
                             : (record ? static_cast<float>(record->dropChance) / 100.0f : 0.0f);
    // The number is drawn whatever the chance, so the sequence does not
    // depend on it; a chance of 0 never drops, even on a draw of exactly 0.
    const float roll = math::Random(0);
    if (chance > 0.0f && roll <= chance) {
      mHost->dropGem(*unit);
      mHost->tutorialEvent(L"gem_dropped");
    }
  }
  // The host, the followers and the wave all let go while the unit still exists; its kind and link
  // time are read for the wave, so the delete must stay last.
  mHost->forgetUnit(*unit);
  unit->detachFollowers();
  if (entry.wave) {
    entry.wave->onUnitGone(unit->proto() ? unit->proto()->id : entry.unitKindId, unit->linkTime, &entry);
  }
  delete unit;
}

void TDWaveManager::removeGoneUnits() {
  // The list holds only the units that stay while the others are removed:
  // whatever the clean-up looks at, it finds no unit being deleted.
  std::vector<TDUnit*> gone;
  size_t kept = 0;
  for (TDUnit* unit : units) {
    if (unit->alive) {
      // Survivors are moved down in place, which keeps their order in the list.
      units[kept++] = unit;
    } else {
      gone.push_back(unit);
    }
  }
  units.resize(kept);
  places.drop();
  for (TDUnit* unit : gone) removeUnit(unit);
}

void TDWaveManager::update(float dt) {
  waveClock += dt;
  mHost->clearWaveHintsDue(waveClock);
  removeGoneUnits();
  // Taken before the waves advance: in the update where the last running wave finishes this is
  // still false, so the function returns below and the next wave starts one update later.
  const bool noneRunning = activeWaves.empty();
  if (!noneRunning) {
    for (size_t i = 0; i < activeWaves.size(); ++i) activeWaves[i]->update(dt);
    bool finished = true;
    for (const TDWaveProto* wave : activeWaves) finished = finished && wave->isFinished();
    if (finished) {
      activeWaves.clear();
      waveClock = 0.0f;
      // The event name counts from 1, so index 0 reports wave_vanish_1; it must be built before
      // the index moves on.
      mHost->tutorialEvent(L"wave_vanish_" + std::to_wstring(nextWaveIndex + 1));
      ++nextWaveIndex;
      ++finishedWaveCount;
      mHost->refreshWaveCounter();
    }
  }
  if (!noneRunning) return;
  const int32_t count = static_cast<int32_t>(waves.size());
  while (nextWaveIndex < count) {
    TDWaveProto* wave = waves[static_cast<size_t>(nextWaveIndex)];
    // A linked wave starts along with the wave it names, so its own turn in the list is passed
    // over.
    if (wave->linked != -1) {
      ++nextWaveIndex;
      mHost->refreshWaveCounter();
      continue;
    }
    wave->state = 1;
    activeWaves.push_back(wave);
    // nextWaveIndex must still be the index of the wave just started, because the linked waves are
    // matched against it. It advances only when the whole group has finished.
    startLinkedWaves();
    for (const TDWaveProto* running : activeWaves) mHost->addWaveHint(spawnPointOf(*running));
    mHost->setWaveHintsEnd(nextSpawnTime());
    return;
  }
  // Reached only with no wave running and none left to start; allActiveFinished is true for the
  // empty list.
  if (allActiveFinished()) mHost->levelWon();
}

void TDWaveManager::startLinkedWaves() {
  for (TDWaveProto* wave : waves) {
    if (wave->linked != nextWaveIndex) continue;
    wave->state = 1;
    activeWaves.push_back(wave);
  }
}

const TDPoint* TDWaveManager::spawnPointOf(const TDWaveProto& wave) const {
  const TDPointList& points = mHost->battleMap().points;
  return wave.spawnPointId == -1 ? findSpawnPoint(points) : findPointById(points, wave.spawnPointId);
}

bool TDWaveManager::allActiveFinished() const {
  for (const TDWaveProto* wave : activeWaves) {
    if (!wave->isFinished()) return false;
  }
  return true;
}

float TDWaveManager::nextSpawnTime() const {
  float best = 10000000.0f;
  for (const TDWaveProto* wave : activeWaves) {
    // Starting from 0 means only a negative x brings the time forward. A timeout of 10 with a
    // least x of -90 gives 10 - 2 = 8 seconds. The earliest of the running waves wins.
    float least = 0.0f;
    for (const TDSpawnEntry* entry : wave->entries) least = std::min(least, entry->x);
    best = std::min(best, static_cast<float>(wave->timeout) + least / 45.0f);
  }
  return best;
}

void TDWaveManager::setWaveTime(float seconds) {
  waveClock = seconds;
  for (TDWaveProto* wave : activeWaves) wave->clock = seconds;
}

int32_t TDWaveManager::mainWaveCount() const {
  int32_t n = 0;
  for (const TDWaveProto* wave : waves) n += wave->linked == -1 ? 1 : 0;
  return n;
}

// size is the diameter, and the edge counts as inside. Matches are appended, so whatever out
// already holds stays in it.
int TDWaveManager::unitsInCircle(float cx, float cy, float size, std::vector<TDUnit*>& out) const {
  for (TDUnit* unit : units) {
    if (distance(unit->drawX, unit->drawY, cx, cy) <= size / 2.0f) out.push_back(unit);
  }
  return static_cast<int>(units.size());
}

// Where units overlap, the one earliest in the list is returned. A unit without a current frame is
// never found.
TDUnit* TDWaveManager::unitAt(float px, float py) const {
  for (TDUnit* unit : units) {
    if (unit->containsPoint(px, py)) return unit;
  }
  return nullptr;
}

TDUnit* TDWaveManager::createUnit(TDSpawnEntry& entry, const TDPoint* point) {
  auto* unit = new TDUnit(*this, entry);
  unit->spawnPoint = point;
  entry.spawned = true;
  units.push_back(unit);
  return unit;
}

TDUnit* TDWaveManager::spawnUnit(TDSpawnEntry& entry, const TDPoint* point) {
  const TDProtoTable* table = mHost->battleRecords();
  const TDProto* kind = table ? table->find(entry.unitKindId) : nullptr;
  const TDProto* record = effectiveRecord(kind, entry.upgrade);
  LevelMap& map = mHost->battleMap();
  const TDPoint* goal = findGoalPoint(map.points);
  Route route;
  if (record && point && goal && !record->straight) route = map.findPath(point, goal);
  // Only the first thing lacking is named in the log. A walker that is not straight needs at least
  // two route points, that is one link.
  const wchar_t* missing = !record ? L"its unit record" : !point ? L"its spawn point" : !goal ? L"a goal point"
                           : (!record->straight && route.size() < 2) ? L"a route to the goal" : nullptr;
  if (missing) {
    OE_LOG(L"Spawn entry of unit %d is skipped: the level has no %s\n", entry.unitKindId, missing);
    // The entry is closed as if its unit had come and been killed, rather than left waiting.
    // Callers must expect null.
    entry.spawned = true;
    entry.state = TDSpawnEntry::Killed;
    return nullptr;
  }
  TDUnit* unit = createUnit(entry, point);
  const float cooldown = record->cooldown;
  auto innate = [&](bool has, UnitAbility kind, float period) {
    if (has) unit->addInnateModifier(mHost->makeAbility(kind, *unit, period));
  };
  innate(record->haste_buff, UnitAbility::Haste, cooldown);
  innate(record->invisibleArea, UnitAbility::InvisibleArea, cooldown);
  innate(record->invisible, UnitAbility::Invisible, cooldown);
  innate(record->regen, UnitAbility::Regen, cooldown);
  innate(record->healer, UnitAbility::Healer, cooldown);
  // The random factor spreads out summoners that spawn together: a cooldown of 4 with a draw of
  // 0.5 gives a period of 6.
  if (record->summon) innate(true, UnitAbility::Summon, cooldown * (1.0f + math::Random(0)));
  if (record->straight) {
    unit->path = {point->id, goal->id};
    unit->x = unit->drawX = point->x;
    unit->y = unit->drawY = point->y;
  } else {
    unit->path = std::move(route);
    // enterLink looks up the link's ends from the path, so the path has to be in place first.
    unit->enterLink();
    unit->updateUpperFlag();
  }
  // Gives the unit a frame at once, so it can be drawn and picked before its first update.
  unit->chooseFrame();
  return unit;
}

void TDWaveManager::spawnChildren(TDUnit& carrier, int count) {
  TDWaveProto* wave = carrier.entry().wave;
  if (!wave) return;
  // The children start from the point at the carrier's current path index; an empty path looks up
  // id -1 instead.
  const TDPoint* at = findPointById(mHost->battleMap().points,
                                    carrier.path.empty() ? -1 : carrier.path[static_cast<size_t>(carrier.pathIndex)]);
  for (int i = 0; i < count; ++i) {
    TDSpawnEntry* entry = wave->addPlayEntry(11, carrier.tier + 1, carrier.entry().y);
    TDUnit* child = spawnUnit(*entry, at);
    if (!child) continue;
    child->takeRouteOf(carrier);
    // The children are strung out along the link: a carrier at 0.5 gives 0.4, 0.5 and 0.6. The
    // upper limit keeps them short of the link's end: at 0.9 they get 0.8, 0.85 and 0.85.
    child->progress = std::clamp(static_cast<float>(i) * 0.1f + carrier.progress - 0.1f, 0.0f, 0.85f);
    child->chooseFrame();
  }
}

void TDWaveManager::unitReachedGoal(TDUnit& unit) {
  // A repeated call must not take lives twice. Setting arrived also tells removeUnit later to give
  // no reward.
  if (unit.arrived) return;
  unit.alive = false;
  unit.arrived = true;
  unit.entry().state = TDSpawnEntry::Arrived;
  mHost->startEffect(BattleEffectList::Hit, "damage_h", unit.x, unit.y);
  float& lives = mHost->battleLives();
  // With no lives left the level is already lost, so levelLost is not called again for later
  // arrivals.
  if (lives == 0.0f) return;
  const TDProto* kind = unit.kindRecord();
  // The lives taken come from the kind's own record, whatever the unit's tier.
  const bool lost = takeLives(lives, kind ? kind->strength : 0.0f);
  mHost->refreshLives();
  if (lost) mHost->levelLost();
}

void TDWaveManager::queueFrames(render::Graphics* graphics, std::vector<TDFrameEntry*>& front,
                                std::vector<TDFrameEntry*>& upper) const {
  for (const TDUnit* unit : units) unit->draw(graphics, front, upper);
}

void TDWaveManager::drawOverlays(render::Graphics& graphics) const {
  for (const TDUnit* unit : units) unit->drawOverlay(graphics);
}

void TDWaveManager::drawWaveSchedule(render::Graphics& graphics) const {
  for (size_t i = 0; i < waves.size(); ++i) {
    const TDWaveProto* wave = waves[i];
    std::wstring text;
    for (const TDSpawnEntry* entry : wave->entries) {
      // Seconds left until the entry is due, with 0.5 added so that the cast rounds. For the
      // second wave, a shared timeout of 5, its own of 20, an x of 90 and a clock of 10 give 17.5,
      // shown as 17.
      const float seconds = extraTimeout * static_cast<float>(i) + static_cast<float>(wave->timeout) +
                            entry->x / 45.0f - waveClock + 0.5f;
      text += std::to_wstring(entry->unitKindId) + L"(" + std::to_wstring(static_cast<long long>(seconds)) + L"), ";
    }
    if (!graphics.mFont) continue;
    auto param = graphics.DrawText(text).Translate(math::Point2(0.0f, 20.0f * static_cast<float>(i)));
  }
}
