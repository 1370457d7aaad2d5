#pragma once
// One wave of a level file and the enemies it sends. Spawn times count on
// the wave's own clock: timeout + scale x (x / 45) seconds.
#include <cstdint>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class TDWaveManager;
class TDWaveProto;

struct TDSpawnEntry {
  enum : int32_t { Waiting = -1, Killed = 2, Arrived = 3, OnMap = 7, Removing = 9 };

  void loadFromXML(const tinyxml2::XMLElement* element);

  int32_t state = Waiting;
  int32_t unitKindId = 0;
  // 1 the kind's record, n the tier of "levelid" n - 1, 0 the last tier.
  int32_t upgrade = 0;
  // In 1/45 s; -1 for entries made during play.
  float x = 0.0f;
  float y = 0.0f;
  bool spawned = false;
  TDWaveProto* wave = nullptr; // the owner
};

class TDWaveProto {
 public:
  explicit TDWaveProto(TDWaveManager* manager) : manager(manager) {}
  TDWaveProto(const TDWaveProto&) = delete;
  TDWaveProto& operator=(const TDWaveProto&) = delete;
  virtual ~TDWaveProto();

  // Callers ignore the result.
  virtual int update(float dt);
  // Every entry killed or arrived; a wave without entries is finished.
  virtual bool isFinished() const;
  virtual void onUnitGone(int32_t kindId, float linkSeconds, TDSpawnEntry* entry) {
    (void)kindId, (void)linkSeconds, (void)entry;
  }

  // The wave's attributes and one entry per child element; logs the wave.
  void loadFromXML(const tinyxml2::XMLElement* element);
  // A new entry made during play (carrier children, raised and summoned
  // units): it keeps the wave open until its unit is gone.
  TDSpawnEntry* addPlayEntry(int32_t kindId, int32_t upgrade, float y);
  void spawnDue();
  bool allKilled() const;

  TDWaveManager* manager; // not owned
  float clock = 0.0f;
  int32_t state = 0;
  int32_t spawnPointId = 0;
  int32_t timeout = 0;
  int32_t wipeAward = 0;
  int32_t linked = -1;
  float scale = 1.0f;
  int32_t spawnedCount = 0;
  std::vector<TDSpawnEntry*> entries; // owned
};
