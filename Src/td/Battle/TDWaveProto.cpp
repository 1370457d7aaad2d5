/*
 * Loads a wave from level XML and, as its clock runs, hands each entry that falls due to the
 * manager for spawning. update drives spawnDue while the state is 1. An entry's state then tells
 * whether its unit is still in play, and isFinished and allKilled read the wave's outcome from
 * those states.
 */
#include "Battle/TDWaveProto.h"

#include "Battle/BattleHost.h"
#include "Battle/TDWaveManager.h"
#include "Level/LevelXml.h"
#include "Level/TDProto.h"
#include "Ostrane/Core/Base/Log.h"

void TDSpawnEntry::loadFromXML(const tinyxml2::XMLElement* element) {
  upgrade = intAttribute(element, "upgrade");
  unitKindId = intAttribute(element, "id");
  x = floatAttribute(element, "x");
  y = floatAttribute(element, "y");
  spawned = false;
}

TDWaveProto::~TDWaveProto() {
  for (TDSpawnEntry* entry : entries) delete entry;
}

// The clock advances in every state, but entries are sent only in state 1.
int TDWaveProto::update(float dt) {
  clock += dt;
  if (state == 1) {
    spawnDue();
    return 0;
  }
  return state - 1;
}

bool TDWaveProto::isFinished() const {
  for (const TDSpawnEntry* entry : entries) {
    if (entry->state != TDSpawnEntry::Killed && entry->state != TDSpawnEntry::Arrived) return false;
  }
  return true;
}

// Stricter than isFinished: a single arrival makes it false. Entries made during play count too,
// and a wave without entries gives true.
bool TDWaveProto::allKilled() const {
  for (const TDSpawnEntry* entry : entries) {
    if (entry->state != TDSpawnEntry::Killed) return false;
  }
  return true;
}

void TDWaveProto::loadFromXML(const tinyxml2::XMLElement* element) {
  timeout = intAttribute(element, "timeout");
  spawnPointId = intAttribute(element, "spawn");
  wipeAward = intAttribute(element, "wipeAward");
  scale = floatAttribute(element, "scale");
  // A scale of 0 would cancel x and make every entry due at the timeout.
  if (scale == 0.0f) scale = 1.0f;
  linked = element->Attribute("linked") ? readIntAttribute(element, "linked", 0) : -1;
  OE_LOG(L"LOADED ENEMY WAVE=(timeout=%d, spawner=%d)\n", timeout, spawnPointId);
  for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
    auto* entry = new TDSpawnEntry;
    entry->wave = this;
    entry->loadFromXML(child);
    entries.push_back(entry);
  }
  spawnedCount = 0;
}

// Marked as spawned so that spawnDue passes over it; the caller spawns the unit itself, and
// spawnedCount does not grow.
TDSpawnEntry* TDWaveProto::addPlayEntry(int32_t kindId, int32_t upgradeValue, float y) {
  auto* entry = new TDSpawnEntry;
  entry->unitKindId = kindId;
  entry->upgrade = upgradeValue;
  entry->x = -1.0f;
  entry->y = y;
  entry->spawned = true;
  entry->wave = this;
  entries.push_back(entry);
  return entry;
}

void TDWaveProto::spawnDue() {
  if (clock < 1.0f && manager) manager->host().tutorialEvent(L"wave_1_spawned_0");
  // By index: a spawn may append entries (none of them waiting).
  for (size_t i = 0; i < entries.size(); ++i) {
    TDSpawnEntry* entry = entries[i];
    if (entry->spawned) continue;
    // With timeout 10, scale 2 and x 90 the entry is due at 10 + 2 x 2 = 14 seconds.
    const float due = static_cast<float>(timeout) + scale * (entry->x / 45.0f);
    if (due > clock) continue;
    entry->spawned = true;
    if (manager) manager->spawnUnit(*entry, manager->spawnPointOf(*this));
    // A skipped entry (no record, no point, no route) is already counted
    // as killed; it still counts as sent.
    if (entry->state == TDSpawnEntry::Waiting) entry->state = TDSpawnEntry::OnMap;
    ++spawnedCount;
    if (manager && spawnedCount == 2) manager->host().tutorialEvent(L"wave_1_spawned_2");
    if (manager && spawnedCount == 9) manager->host().tutorialEvent(L"wave_1_spawned_10");
  }
}
