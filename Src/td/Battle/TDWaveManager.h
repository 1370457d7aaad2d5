#pragma once
// The level's waves and the owner of every live unit: runs the current
// wave with the waves linked to it, spawns their units, removes units that
// died or arrived, pays wipe awards, rolls gems, starts the next wave and
// declares the level won when none is left.
#include "Battle/BattleHost.h"
#include "Battle/TDWaveProto.h"
#include "Battle/UnitPlaces.h"

#include <cstdint>
#include <vector>

namespace render {
class Graphics;
}
namespace tinyxml2 {
class XMLElement;
}

class TDFrameEntry;
class TDPoint;
class TDUnit;

class TDWaveManager {
 public:
  explicit TDWaveManager(BattleHost& host) : mHost(&host) {}
  TDWaveManager(const TDWaveManager&) = delete;
  TDWaveManager& operator=(const TDWaveManager&) = delete;
  ~TDWaveManager();

  BattleHost& host() const { return *mHost; }

  // Replaces every wave; waves without entries are not kept.
  void loadWaves(const tinyxml2::XMLElement* wavesElement);
  // The same waves from the start; entries made during play are gone.
  void reset();
  // Deletes every unit (a restart or the level's end).
  void clearUnits();

  // The level's step, in the level controller's order: the units' own
  // modifiers, the units, (bullets, level modifiers), the waves, the end
  // of the frame.
  void updateUnitModifiers(float dt);
  void updateUnits(float dt);
  void update(float dt);
  // Speed reductions back to 0 and health held at 0 from below; the health
  // clamp belongs here, not in the health bar's drawing.
  void endFrame();

  // Spawning, as the level controller's spawnUnit and spawnChildren. A
  // unit whose record, spawn point or route is missing is logged and not
  // made: its entry counts as killed and null comes back.
  TDUnit* spawnUnit(TDSpawnEntry& entry, const TDPoint* point);
  void spawnChildren(TDUnit& carrier, int count);
  TDUnit* createUnit(TDSpawnEntry& entry, const TDPoint* point);
  // Lives, the "damage_h" effect and the loss; once per unit.
  void unitReachedGoal(TDUnit& unit);

  // Where a wave's units appear: the first spawn point for -1.
  const TDPoint* spawnPointOf(const TDWaveProto& wave) const;

  bool allActiveFinished() const;
  float nextSpawnTime() const;
  void setWaveTime(float seconds);
  int32_t mainWaveCount() const;
  // Every unit, alive or not, whose drawing position is within size / 2.
  int unitsInCircle(float x, float y, float size, std::vector<TDUnit*>& out) const;
  // The first unit in creation order whose hit box holds the point.
  TDUnit* unitAt(float x, float y) const;

  // Drawing: every unit's frame entries (new objects the lists' owner
  // deletes), then the overlays. Neither changes a unit. Without a
  // context, units whose state has no frames draw nothing.
  void queueFrames(render::Graphics* graphics, std::vector<TDFrameEntry*>& front,
                   std::vector<TDFrameEntry*>& upper) const;
  void drawOverlays(render::Graphics& graphics) const;
  void drawWaveSchedule(render::Graphics& graphics) const;

  std::vector<TDWaveProto*> activeWaves; // not owned
  std::vector<TDWaveProto*> waves;
  std::vector<TDUnit*> units;
  // The units' places packed for the towers' step (taken and dropped by it).
  UnitPlaces places;
  int32_t nextWaveIndex = 0;
  int32_t finishedWaveCount = 0;
  float extraTimeout = 0.0f;
  float waveClock = 0.0f;

 private:
  void removeGoneUnits();
  void removeUnit(TDUnit* unit);
  void startLinkedWaves();
  void deleteWaves();

  BattleHost* mHost;
};
