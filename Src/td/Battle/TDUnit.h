#pragma once
// One enemy on the map: made for a spawn entry, it takes its numbers from
// its effective record (the kind's tier), walks the offset track of each
// link of its route (or straight to the goal), carries its own modifiers,
// takes damage and pays its reward when killed. The wave manager owns it.
#include "Battle/BattleHost.h"
#include "Content/TDFollowTarget.h"
#include "Level/Dijkstra.h"
#include "Level/Track.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace render {
class Graphics;
class Image;
} // namespace render

class TDFrameEntry;
class TDLink;
class TDModifier;
class TDPoint;
class TDProto;
class TDWaveManager;
struct TDSpawnEntry;

// A rectangle by its centre.
struct UnitHitBox {
  float cx = 0.0f, cy = 0.0f, w = 0.0f, h = 0.0f;
};

// Aligned to a cache line: see the fields every tower reads.
class alignas(64) TDUnit : public TDFollowTarget {
 public:
  enum : int32_t { Walking = 1, Dying = 2, Special = 4, Held = 5, Dead = 6 };

  // The records are looked up once: a unit never outlives the sheets it
  // was made from (a restart deletes the units before anything runs).
  TDUnit(TDWaveManager& manager, TDSpawnEntry& entry);
  ~TDUnit() override;

  math::Point2 drawPosition() const override { return math::Point2(drawX, drawY); }

  void update(float dt);
  void updateModifiers(float dt);
  // Refused when the unit holds a non-ability modifier of the same source.
  bool canTakeModifier(const TDModifier& modifier) const;
  // Takes the modifier when allowed, else deletes it; false when refused.
  bool addModifier(TDModifier* modifier);
  void addInnateModifier(TDModifier* modifier);
  void damage(float amount);
  void hitByBullet(const BulletHit& hit, bool primary);
  // Deletes the unit's own modifiers whose source is the tower.
  void removeModifiersFrom(const TDTower* tower);
  // What a teleport does to the unit: back to the first point of its path,
  // walking again (a straight walker too: it is never left drawn as held).
  void teleportToStart();

  const TDProto* proto() const { return mRecord; }
  // The record of the entry's id, whatever the tier.
  const TDProto* kindRecord() const { return mKind; }
  float maxHealth() const;
  void updateUpperFlag();
  void tryRaiseDead();
  // The frame the unit shows and is picked by, chosen in the update.
  void chooseFrame();
  // Takes over another unit's place on its route.
  void takeRouteOf(const TDUnit& other);
  // The current link's ends and track, looked up again when they changed.
  void enterLink();

  // Drawing never changes the unit.
  void draw(render::Graphics* graphics, std::vector<TDFrameEntry*>& front, std::vector<TDFrameEntry*>& upper) const;
  void drawOverlay(render::Graphics& graphics) const;
  bool hitBox(UnitHitBox& out) const;
  bool containsPoint(float px, float py) const;

  TDWaveManager& manager() const { return *mManager; }
  TDSpawnEntry& entry() const { return *mEntry; }
  BattleHost& host() const;

  // What every tower reads of every unit each frame (targets, blockers),
  // first in the object so that with the follow target's part it fills one
  // cache line: hundreds of units then stay in the first-level cache while
  // the towers scan them in turn.
  float x = 0.0f, y = 0.0f;
  float drawX = 0.0f, drawY = 0.0f;
  int32_t state = Walking;
  float invisibleTime = 0.0f;

 private:
  const TDProto* mKind = nullptr;

 public:
  float fallAngle = 0.0f;
  float fallOffset = 0.0f;
  float brightness = 1.0f;
  float brightnessTarget = 1.0f;
  Track track;
  float artWidth = 0.0f, artHeight = 0.0f;
  bool alive = true;
  bool arrived = false;
  float upper = 0.0f;
  float opacity = 0.0f;
  float fadeRate = 1.5f;
  bool facingLeft = false;
  int32_t tier = 0;
  float animTime = 0.0f;
  const TDFrameEntry* currentFrame = nullptr; // of the record's set
  const TDPoint* spawnPoint = nullptr;
  float linkLength = 0.0f;
  float linkTime = 0.0f;
  float progress = 0.0f;
  Route path;
  int32_t pathIndex = 0;
  float prevX = 0.0f, prevY = 0.0f;
  float dirX = 0.0f, dirY = 0.0f;
  float speedReduction = 0.0f;
  float health = 0.0f;
  float healthBarTime = 0.0f;
  std::unique_ptr<render::Image> shadow;
  std::vector<TDModifier*> modifiers; // owned
  float slowTime = 0.0f;
  float speedFactor = 1.0f;
  float speedFactorTarget = 1.0f;
  // The chosen state has no frames: the set's single picture is drawn.
  bool drawsPicture = false;

 private:
  void deathStep();
  void move(float dt);
  void moveStraight(float dt);
  const TDPoint* pointAt(size_t index) const;

  TDWaveManager* mManager;
  TDSpawnEntry* mEntry;
  const TDProto* mRecord = nullptr;
  // The link the track belongs to; refetched when the unit changes link.
  const TDLink* mTrackLink = nullptr;
  int32_t mTrackIndex = -1;
  bool mHasTrack = false;
};

// The effective record of a kind for an entry's "upgrade": the kind's
// record for 1, the tier of "levelid" upgrade - 1, else the last tier.
const TDProto* effectiveRecord(const TDProto* kind, int32_t upgrade);
