#pragma once
// The level's bullets and spells in flight, in firing order; the manager
// owns them, deletes the spent ones after each update and lets go of
// units and towers that leave the level.
#include <vector>

namespace render {
class Graphics;
}

class BattleHost;
class TDBullet;
class TDTower;
class TDUnit;

class TDBulletsManager {
 public:
  explicit TDBulletsManager(BattleHost& host) : mHost(&host) {}
  TDBulletsManager(const TDBulletsManager&) = delete;
  TDBulletsManager& operator=(const TDBulletsManager&) = delete;
  ~TDBulletsManager();

  // Starts a tower bullet's firing and travelling effects; takes the bullet.
  void add(TDBullet* bullet);
  void update(float dt);
  // A sold tower's bullets are deleted and every unit's modifiers forget it.
  void removeTowerBullets(TDTower* tower);
  // Before the unit is deleted.
  void forgetUnit(TDUnit* unit);
  void clear();
  void draw(render::Graphics& graphics) const;

  std::vector<TDBullet*> bullets; // owned

 private:
  BattleHost* mHost;
};
