#pragma once
// A tower on a build spot: its base record and current tier, the target it
// aims at, its facing in 32 sectors, its shot cycle and its specials. The
// level controller owns the towers; the tower reaches the level through
// the battle host.
#include <cstdint>
#include <memory>
#include <vector>

namespace render {
class Graphics;
}

class BattleHost;
class TDAnimatedSprite;
class TDFrameEntry;
class TDModifier;
class TDParticle;
class TDProto;
class TDUnit;

class TDTower {
 public:
  enum : int32_t { Idle = 0, LookingAround = 1, Shooting = 3, Aiming = 4, TeleportWait = 5, Holding = 7, Resting = 9 };

  explicit TDTower(BattleHost& host);
  TDTower(const TDTower&) = delete;
  TDTower& operator=(const TDTower&) = delete;
  // Deletes the boost record and the specials; the seller removes the
  // bullets and the shown sprites first.
  virtual ~TDTower();

  // Binds the base record (not owned), tier level 0, a fresh boost record
  // and the art size of the base record's set; then the specials.
  void init(const TDProto* baseRecord);
  // Sets position and anchor to the frame's centre.
  void placeOn(TDFrameEntry* spotFrame);

  // -1: the current tier (the base record for tier level 0, the last tier
  // when no "levelid" matches); any other level: that tier or null.
  const TDProto* tierProto(int32_t level = -1) const;
  float range() const;
  // The spot's value, 0 when there is no spot or no such value.
  float spotValue(const char* name) const;

  void collectCandidates(std::vector<TDUnit*>& list, float margin) const;
  TDUnit* chooseTarget(const std::vector<TDUnit*>& candidates, TDUnit* current, bool smart) const;

  void update(float dt);
  void fire();
  void dropTarget();
  void setFacingTarget(float angle);
  static int turnDirection(float from, float to);
  // The sector of an angle: one of 32, rounding to the nearest.
  static int sectorOf(float angle);

  // Queues the tower's frame entry (a new object the list's owner deletes)
  // into the depth-sorted list; never changes the tower.
  void draw(std::vector<TDFrameEntry*>& front) const;
  void drawOverlay(render::Graphics& graphics) const;
  // The same picture at once, in screen coordinates.
  void drawPreview(render::Graphics& graphics) const;

  // Upgrades to tier level `level` for `price`, or raises the gems offer
  // when the money is short.
  void upgrade(int32_t level, float price);
  // The in-tier level-up: paid in money; false when refused.
  bool levelUpInTier();
  // The in-tier bonus over this frame's boost record; the level controller
  // adds it every frame after the shop upgrades.
  void applyInTierBonus();
  void createSpecials();
  void payIncome();
  // Blocked and weakened sprites out of the sprite layer.
  void removeSprites();

  BattleHost& host() const { return *mHost; }

  const TDProto* baseProto = nullptr; // not owned
  int32_t tierLevel = 0;
  int32_t levelInTier = 0;
  std::unique_ptr<TDProto> boost;
  TDFrameEntry* spotFrame = nullptr; // not owned
  float x = 0.0f, y = 0.0f;
  float anchorX = 0.0f, anchorY = 0.0f;
  float artWidth = 0.0f, artHeight = 0.0f;
  int32_t state = Resting;
  float targetFacing = 0.0f;
  float facing = 0.0f;
  // The art direction of the current facing, set in the update (the muzzle
  // of a rotating tier reads it).
  int32_t directionIndex = 31;
  float animTime = 0.0f;
  float pauseTimer = 0.0f;
  float cooldown = 0.0f;
  float appearance = 0.0f;
  float appearanceRate = 1.5f;
  bool blocked = false;
  bool weakened = false;
  bool spellBoosted = false;
  bool towerBoosted = false;
  TDAnimatedSprite* blockedSprite = nullptr;  // owned by the sprite layer
  TDAnimatedSprite* weakenedSprite = nullptr; // owned by the sprite layer
  TDUnit* target = nullptr;                   // not owned
  TDParticle* beam = nullptr;                 // owned by the beam list
  std::vector<TDModifier*> specials;          // owned

 private:
  void updateBlockedAndWeakened();
  void chooseTargetStep(float dt);
  void aimAndTurn(float dt, bool inRange);
  void stateStep(float dt);
  void fireTeleport(const TDProto& tier);
  void updateDirectionIndex();
  void updateSpecials(float dt);
  void resetCooldown();
  void deleteSpecials();
  void takeArtSize();
  // A tier naming ammunition that has no record is logged; its shots
  // still fly and hit, without effects.
  void checkAmmunition() const;
  // The frame the tower shows now, placed on the anchor; null without art.
  const TDFrameEntry* chooseFrame(float& left, float& top) const;

  BattleHost* mHost;
  std::vector<TDUnit*> mCandidates;
};

// The unit whose drawing position is nearest (the first of equals).
TDUnit* nearestUnit(const std::vector<TDUnit*>& list, float x, float y);
// Lowest health first, keeping the order of equals.
void lowerHealthFirst(std::vector<TDUnit*>& list);
// Boosters first; the order among the rest is kept too.
void boostTowersFirst(std::vector<TDTower*>& towers);
// The refund of selling a tower of this tier at this ratio.
int sellRefund(const TDProto& tier, const TDProto* parent, float ratio);
// The gems the offer asks for a price.
int gemsForPrice(float price);
