#include "battle/BattleFixtures.h"

#include "Battle/TDUnit.h"
#include "Level/MapGraph.h"

#include <gtest/gtest.h>

namespace battletest {

TestHost::TestHost() = default;

TestHost::~TestHost() { waves.clearUnits(); }

void TestHost::addPoint(int32_t id, float x, float y, const char* flag) {
  auto* point = new TDPoint(id, x, y);
  if (flag) point->values.set(flag, 1.0f);
  map.points.push_back(point);
}

void TestHost::addLink(int32_t a, int32_t b) {
  const TDPoint* p = findPointById(map.points, a);
  const TDPoint* q = findPointById(map.points, b);
  map.links.push_back(new TDLink(a, b, (p->x + q->x) / 2.0f, (p->y + q->y) / 2.0f));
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
  host.purse.update(dt);
  host.waves.updateUnitModifiers(dt);
  host.waves.updateUnits(dt);
  host.waves.update(dt);
  host.waves.endFrame();
}

} // namespace battletest
