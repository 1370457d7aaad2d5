#pragma once
// One shot in flight: instant, homing, straight with a splash where it
// lands, or lobbed in an arc first. The bullets manager owns it; spells
// derive from it and share the manager's list.
#include <cstdint>
#include <memory>
#include <vector>

class AnimationPlayer;
class BattleHost;
class TDEmitter;
class TDProto;
class TDTower;
class TDUnit;
struct BulletHit;

class TDBullet {
 public:
  enum : int32_t { Rising = 0, Arcing = 1, Landed = 4 };
  // The lobbed ammunition.
  static constexpr int32_t kLobbedAmmo = 2003;

  // With a null target (spells) everything stays empty.
  TDBullet(TDTower* tower, TDUnit* target);
  TDBullet(const TDBullet&) = delete;
  TDBullet& operator=(const TDBullet&) = delete;
  virtual ~TDBullet();

  virtual void update(float dt);
  // The impact effect at a point.
  void hit(float px, float py);

  // The ammunition record of the tier, or null.
  const TDProto* ammo() const;
  // The hit the unit reads: tier, tower, boost, spot bonus, position.
  BulletHit hitInfo() const;
  // The host of the tower; null for a bullet without a tower.
  BattleHost* host() const;

  const TDProto* tier = nullptr; // not owned
  TDTower* tower = nullptr;      // not owned
  TDUnit* target = nullptr;      // not owned; null once the unit is gone
  float aimX = 0.0f, aimY = 0.0f;
  float x = 0.0f, y = 0.0f;
  float dirX = 0.0f, dirY = 0.0f;
  float speed = 0.0f;
  float heading = 0.0f;
  float animTime = 0.0f;
  float flightTime = 0.0f;
  int32_t lobPhase = Rising;
  float lobStartX = 0.0f, lobStartY = 0.0f;
  float lobControlX = 0.0f, lobControlY = 0.0f;
  float lobEndX = 0.0f, lobEndY = 0.0f;
  std::unique_ptr<AnimationPlayer> animation;
  std::unique_ptr<TDEmitter> trail;
  bool alive = true;
  std::vector<TDUnit*> unitsHit; // not owned

 private:
  bool updateLob(float dt, const TDProto* ammunition);
  void updateHoming(float dt);
  void updateStraight(float dt, const TDProto* ammunition);
  void loopShotAnimation(const TDProto* ammunition);
  void moveTrail(float dt);
  void headAlong(float dx, float dy);
};

// A unit vector from (fromX, fromY) to (toX, toY); straight down the screen
// when the points coincide.
void unitVector(float fromX, float fromY, float toX, float toY, float& outX, float& outY);
