/*
 * Builds a small battle for the tests and moves it on by hand, one frame per step call. The host
 * keeps the map, records, waves, towers, bullets and purse, and logs sounds, events and effects by
 * name so that a test can look them up afterwards. A test lays out points and links and adds a
 * record, loads its waves, then places units or towers and calls step. Units made by spawnAt need
 * all of the first three in place.
 */
#include "battle/BattleFixtures.h"

#include "Battle/ModifierFactory.h"
#include "Battle/ModifierList.h"
#include "Battle/TDModifier.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"
#include "Util/Placement.h"
#include "Level/MapGraph.h"

#include <gtest/gtest.h>

namespace battletest {

TestHost::TestHost() = default;

// The host owns the raw tower pointers made by buildTower. They are deleted last, so that a
// forgetUnit call while units are being cleared would still find live towers.
TestHost::~TestHost() {
  deleteModifierList(levelModifiers);
  waves.clearUnits();
  bullets.clear();
  for (TDTower* tower : towers) delete tower;
}

// Clears the selection, bullet and tower references to a unit that is going away, since each would
// otherwise be left dangling.
void TestHost::forgetUnit(TDUnit& unit) {
  if (selected == &unit) selected = nullptr;
  bullets.forgetUnit(&unit);
  for (TDTower* tower : towers) {
    if (tower->target == &unit) tower->dropTarget();
  }
}

TDTower* TestHost::buildTower(const TDProto& record, float x, float y, int price) {
  // Each frame has its own allocation, so the address given to placeOn stays valid when spotFrames
  // grows.
  spotFrames.push_back(std::make_unique<TDFrameEntry>());
  TDFrameEntry& frame = *spotFrames.back();
  frame.x = x - 20.0f, frame.y = y - 20.0f, frame.w = 40.0f, frame.h = 40.0f;
  purse.spendMoney(price);
  auto* tower = new TDTower(*this);
  towers.push_back(tower);
  tower->init(&record);
  tower->placeOn(&frame);
  return tower;
}

bool TestHost::hasSound(const std::wstring& tag) const {
  for (const std::wstring& s : sounds) {
    if (s == tag) return true;
  }
  return false;
}

// A held effect is only a name here: its handle is its place in the list
// of names plus one, never dereferenced.
TDEmitter* TestHost::startHeldEffect(BattleEffectList list, const std::string& name, float, float, bool, float speed) {
  effects.push_back({list, name});
  effectNames.push_back(name);
  heldSpeeds.push_back(speed);
  heldEffects.push_back(name);
  return reinterpret_cast<TDEmitter*>(heldEffects.size());
}

void TestHost::releaseEffect(TDEmitter* effect) {
  const size_t index = reinterpret_cast<size_t>(effect);
  // Only the name is cleared. Erasing the entry would shift the list and make later handles point
  // at the wrong effect; a null handle gives index 0 and is ignored.
  if (index > 0 && index <= heldEffects.size()) heldEffects[index - 1].clear();
}

int TestHost::count(const std::vector<std::string>& names, const std::string& name) const {
  int n = 0;
  for (const std::string& each : names) n += each == name ? 1 : 0;
  return n;
}

TDModifier* TestHost::makeAbility(UnitAbility kind, TDUnit&, float period) { return makeAbilityModifier(kind, period); }

TDModifier* TestHost::makeHitEffect(HitEffect kind, TDUnit& unit, const BulletHit& hit) {
  return makeHitModifier(kind, unit, hit);
}

void TestHost::addPoint(int32_t id, float x, float y, const char* flag) {
  auto* point = new TDPoint(id, x, y);
  if (flag) point->values.set(flag, 1.0f);
  map.points.push_back(point);
}

// Both points must already be on the map, as the lookups are dereferenced unchecked.
void TestHost::addLink(int32_t a, int32_t b) {
  const TDPoint* p = findPointById(map.points, a);
  const TDPoint* q = findPointById(map.points, b);
  map.links.push_back(new TDLink(a, b, (p->x + q->x) / 2.0f, (p->y + q->y) / 2.0f));
}

void TestHost::addRoad(float goalX, bool throughMiddle) {
  addPoint(1, 0, 100, "spawn");
  if (throughMiddle) {
    addPoint(2, 200, 100);
    addPoint(3, goalX, 100, "goal");
    addLink(1, 2);
    addLink(2, 3);
  } else {
    addPoint(2, goalX, 100, "goal");
    addLink(1, 2);
  }
  finishMap();
  // spawnAt asks for record 5 by number, so the two must stay the same.
  addRecord(5);
}

// Needs at least one loaded wave and one map point. The unit starts at the first point and is then
// moved, drawn position included.
TDUnit* TestHost::spawnAt(float x, float y) {
  TDSpawnEntry* entry = waves.waves[0]->addPlayEntry(5, 1, 0.0f);
  TDUnit* unit = waves.spawnUnit(*entry, map.points[0]);
  unit->x = unit->drawX = x;
  unit->y = unit->drawY = y;
  return unit;
}

TDProto& TestHost::addRecord(int32_t id) {
  table.records.push_back(std::make_unique<TDProto>());
  TDProto& record = *table.records.back();
  record.id = id;
  record.health = 100.0f;
  record.speed = 100.0f;
  record.cost = 10.0f;
  record.strength = 1.0f;
  record.fps = 10.0f;
  return record;
}

void TestHost::loadWaves(const std::string& xml) {
  // A failed ASSERT leaves only this function; the calling test runs on without waves.
  ASSERT_EQ(tinyxml2::XML_SUCCESS, doc.Parse(xml.c_str()));
  waves.loadWaves(doc.FirstChildElement("waves"));
}

bool TestHost::hasEvent(const std::wstring& name) const {
  for (const std::wstring& e : events) {
    if (e == name) return true;
  }
  return false;
}

void step(TestHost& host, float dt) {
  host.frameTime = dt;
  host.purse.update(dt);
  updateModifierList(host.levelModifiers, nullptr, dt);
  // The loop walks a copy, so a tower list that changes during an update does not invalidate it.
  const std::vector<TDTower*> towers = host.towers;
  for (TDTower* tower : towers) {
    // Boosts last one frame: whatever was set before this point is wiped just ahead of the tower's
    // own update.
    resetBoostValues(*tower->boost);
    tower->update(dt);
  }
  host.waves.updateUnitModifiers(dt);
  host.waves.updateUnits(dt);
  host.bullets.update(dt);
  deleteInactiveModifiers(host.levelModifiers);
  host.waves.update(dt);
  host.waves.endFrame();
}

} // namespace battletest
