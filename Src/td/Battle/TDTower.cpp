/*
 * Runs a tower: an update refreshes its blocked and weakened marks, picks a target, turns toward
 * it and advances a small state machine that shoots and waits out the cooldown. Control passes
 * from update() through chooseTargetStep() and aimAndTurn() to stateStep() and fire(), which share
 * target, state, facing and animTime. The figures come from tierProto(), looked up at each use,
 * with the boost record applied to range and cooldown. Targets and beams are plain pointers owned
 * elsewhere, so they must be let go before their owners delete them.
 */
#include "Battle/TDTower.h"

#include "Battle/BattleHost.h"
#include "Battle/TDBullet.h"
#include "Battle/TDBulletsManager.h"
#include "Battle/TDModifier.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Content/AnimSet.h"
#include "Content/TDAnimatedSprite.h"
#include "Content/TDSpriteList.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"
#include "Level/TDSpot.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/Math/Random.h"
#include "Util/Hypot.h"
#include "Util/Placement.h"

#include <algorithm>
#include <cmath>

namespace {

// A full turn has 32 sectors of this width; headings are compared by sector, not by exact angle.
constexpr float kSector = 11.25f;
constexpr float kPi = 3.14159265358979f;

float distance(float ax, float ay, float bx, float by) { return hypotOf(ax - bx, ay - by); }

bool contains(const std::vector<TDUnit*>& list, const TDUnit* unit) {
  return std::find(list.begin(), list.end(), unit) != list.end();
}

const TDFrameList& framesOf(const TDProto* tier, const char* state) {
  // A static empty list, so that a missing tier or picture set still yields a valid reference.
  static const TDFrameList kNone;
  return tier && tier->animSet ? tier->animSet->frames(state) : kNone;
}

const TDFrameEntry* firstFrame(const TDProto* tier, const char* state) {
  const TDFrameList& frames = framesOf(tier, state);
  return frames.empty() ? nullptr : frames.front().get();
}

// A state's length at the tier's frame rate; 0 without a frame rate, so
// the state ends at once instead of never.
float stateLength(const TDProto* tier, size_t frames) {
  return tier && tier->fps > 0.0f ? static_cast<float>(frames) / tier->fps : 0.0f;
}

// The sprite list owns the sprite and may have deleted it already, so it is deleted only if still
// found there. The caller's pointer is nulled in either case.
void removeSprite(BattleHost& host, TDAnimatedSprite*& sprite) {
  if (!sprite) return;
  if (TDSpriteList* list = host.battleSprites()) {
    auto& all = list->sprites;
    auto it = std::find(all.begin(), all.end(), sprite);
    if (it != all.end()) {
      all.erase(it);
      delete sprite;
    }
  }
  sprite = nullptr;
}

std::wstring shotTag(int32_t id) { return L"tower" + std::to_wstring(id) + L"shot"; }

} // namespace

TDTower::TDTower(BattleHost& host) : mHost(&host) {}

TDTower::~TDTower() { deleteSpecials(); }

void TDTower::init(const TDProto* baseRecord) {
  // The record and level must be set before takeArtSize(), which finds its tier through them.
  baseProto = baseRecord;
  tierLevel = 0;
  boost = std::make_unique<TDProto>();
  takeArtSize();
  createSpecials();
}

void TDTower::placeOn(TDFrameEntry* frame) {
  spotFrame = frame;
  // A null frame leaves the tower where it was. Otherwise it stands at the frame's centre: x 100
  // and width 60 give 130.
  if (!frame) return;
  x = anchorX = frame->x + frame->w / 2.0f;
  y = anchorY = frame->y + frame->h / 2.0f;
}

const TDProto* TDTower::tierProto(int32_t level) const {
  if (!baseProto) return nullptr;
  const TDProtoTable* table = mHost->battleRecords();
  // The table's current record of that id is preferred; the one given to init() serves when the
  // table has none.
  const TDProto* base = table ? table->find(baseProto->id) : nullptr;
  if (!base) base = baseProto;
  // -1 asks for the present level: 0 is the base record itself, and a level without a tier falls
  // back to the last one. A level asked for by number gets no such fallback and returns null when
  // absent.
  if (level == -1) {
    if (tierLevel == 0) return base;
    for (const auto& tier : base->tiers) {
      if (tier->levelid == tierLevel) return tier.get();
    }
    return base->tiers.empty() ? base : base->tiers.back().get();
  }
  for (const auto& tier : base->tiers) {
    if (tier->levelid == level) return tier.get();
  }
  return nullptr;
}

float TDTower::spotValue(const char* name) const {
  const TDSpot* spot = SpotSpriteSet::spotOf(spotFrame);
  return spot ? spot->values.peekFloat(name, 0.0f) : 0.0f;
}

float TDTower::range() const {
  const TDProto* tier = tierProto();
  const float boostR = boost ? boost->r : 0.0f;
  float mult = spotValue("radius_mult");
  // spotValue() gives 0 for a missing spot or value, which here means unscaled.
  if (mult == 0.0f) mult = 1.0f;
  // The record's r is a diameter, hence the half. With r 200, a boost of 40 and a multiplier of
  // 1.5 the range is 240 * 1.5 * 0.5 = 180.
  return ((tier ? tier->r : 0.0f) + boostR) * mult * 0.5f;
}

void TDTower::collectCandidates(std::vector<TDUnit*>& list, float margin) const {
  list.clear();
  const TDProto* tier = tierProto();
  TDWaveManager* waves = mHost->battleWaves();
  if (!tier || !waves) return;
  const float reach = range() + margin;
  const bool air = tier->air;
  // Locals: the list's stores could otherwise reach them, and the loop
  // would read each again for every unit.
  const float tx = x, ty = y;
  const std::vector<TDUnit*>& units = waves->units;
  const UnitPlaces& places = waves->places;
  const size_t count = units.size(), packed = std::min(places.size(), count);
  auto consider = [&](TDUnit* unit) {
    if (!unit || unit->invisibleTime > 0.0f || unit->state == TDUnit::Dying || unit->state == TDUnit::Dead) return;
    const TDProto* kind = unit->kindRecord();
    if (air || !(kind && kind->air)) list.push_back(unit);
  };
  // The packed places first: most units are out of reach.
  for (size_t i = 0; i < packed; ++i) {
    const float dx = tx - places[i].x, dy = ty - places[i].y;
    // The first test spares most units the exact distance; the second decides.
    if (surelyOutOfReach(dx, dy, reach) || !(hypotOf(dx, dy) < reach)) continue;
    consider(units[i]);
  }
  // Units beyond the end of the packed places are measured from their own position instead.
  for (size_t i = packed; i < count; ++i) {
    TDUnit* unit = units[i];
    if (unit && distance(tx, ty, unit->x, unit->y) < reach) consider(unit);
  }
}

TDUnit* nearestUnit(const std::vector<TDUnit*>& list, float x, float y) {
  TDUnit* best = nullptr;
  // Squared distances are enough for comparing. On a tie the earlier unit wins, and an empty list
  // gives null.
  float bestDistance = 1e9f;
  for (TDUnit* unit : list) {
    const float dx = unit->drawX - x, dy = unit->drawY - y;
    const float d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = unit;
    }
  }
  return best;
}

void lowerHealthFirst(std::vector<TDUnit*>& list) {
  std::stable_sort(list.begin(), list.end(), [](const TDUnit* a, const TDUnit* b) { return a->health < b->health; });
}

TDUnit* TDTower::chooseTarget(const std::vector<TDUnit*>& candidates, TDUnit* current, bool smart) const {
  if (current && !contains(candidates, target)) current = nullptr;
  TDUnit* selected = mHost->selectedUnit();
  // A unit the player selected goes before the tower's present target, provided it is among the
  // candidates.
  if (smart && selected && contains(candidates, selected)) return selected;
  if (current) return current;
  if (!smart) return nearestUnit(candidates, x, y);
  std::vector<TDUnit*> subset;
  for (TDUnit* unit : candidates) {
    if (unit->proto() && unit->proto()->air) subset.push_back(unit);
  }
  // Air units are preferred; the whole list counts only when it holds none.
  if (subset.empty()) subset = candidates;
  // After sorting, the units above the lowest health are cut from the end: 10, 10, 25 leaves the
  // two at 10, and the nearer of them is chosen.
  lowerHealthFirst(subset);
  while (subset.size() > 1 && subset.back()->health != subset.front()->health) subset.pop_back();
  return nearestUnit(subset, x, y);
}

// Rounds to the nearest sector: 5 degrees is sector 0, 6 degrees is sector 1.
int TDTower::sectorOf(float angle) { return static_cast<int>(std::trunc(angle / kSector + 0.5f)); }

int TDTower::turnDirection(float from, float to) {
  // 1 turns toward larger angles, -1 toward smaller, whichever way is shorter. From 350 to 10 is
  // 20 degrees upward, so 1; from 10 to 350 gives -1.
  if (to >= from) return from + 360.0f - to >= 180.0f ? 1 : -1;
  return to + 360.0f - from < 180.0f ? 1 : -1;
}

void TDTower::setFacingTarget(float angle) {
  // Takes an angle 90 degrees ahead of the facing scale: 100 becomes 10 and 45 becomes 315. The
  // target heading changes only with the sector, so small movements of a unit do not make the
  // tower twitch.
  const float value = angle < 90.0f ? angle + 270.0f : angle - 90.0f;
  if (std::floor(value / kSector) != std::floor(targetFacing / kSector)) targetFacing = value;
}

void TDTower::update(float dt) {
  if (appearanceRate != 0.0f) {
    // Uses the real frame time and not dt, so appearing does not depend on the battle's clock.
    appearance += appearanceRate * mHost->realFrameTime();
    if (appearance > 1.0f) {
      appearance = 1.0f;
      appearanceRate = 0.0f;
    } else if (appearance < 0.0f) {
      appearance = appearanceRate = 0.0f;
    }
  }
  updateBlockedAndWeakened();
  // A blocked tower stands still altogether: its cooldown, turning, shots and specials wait until
  // it is free.
  if (blocked) return;
  pauseTimer = std::max(0.0f, pauseTimer - dt);
  cooldown = std::max(0.0f, cooldown - dt);
  chooseTargetStep(dt);
  // Turning may have carried the heading past either end; it is brought back before the direction
  // index is taken from it.
  if (facing < 0.0f) facing += 360.0f;
  if (facing > 360.0f) facing -= 360.0f;
  updateDirectionIndex();
  updateSpecials(dt);
  // The beam list deletes finished beams, so the pointer is given up as soon as the host reports
  // the end.
  if (beam && mHost->beamFinished(beam)) beam = nullptr;
}

void TDTower::updateBlockedAndWeakened() {
  bool isBlocked = false, isWeakened = false;
  if (TDWaveManager* waves = mHost->battleWaves()) {
    const std::vector<TDUnit*>& units = waves->units;
    const UnitPlaces& places = waves->places;
    for (size_t i = 0; i < units.size(); ++i) {
      // Most kinds neither block nor weaken: skip them before the unit.
      if (i < places.size() && !places[i].blocksOrWeakens) continue;
      const TDUnit* unit = units[i];
      const TDProto* kind = unit ? unit->kindRecord() : nullptr;
      // A unit whose speed is taken away completely does not affect towers while that lasts.
      if (!kind || !kind->affectsTowers() || unit->speedReduction == kind->speed) continue;
      const float d = distance(unit->drawX, unit->drawY, x, y);
      // Blocking reaches half as far as weakening: with r 200 it is 100 against 200.
      if (kind->blocktower && d <= kind->r / 2.0f) isBlocked = true;
      if (kind->debufftower && d <= kind->r) isWeakened = true;
    }
  }
  // A tower the towers-boost spell holds is never blocked.
  if (spellBoosted) isBlocked = false;
  // Acts on the change alone, so a lasting block makes one sprite and not one per frame. The list
  // owns the sprite; the pointer is kept to remove it later.
  if (isBlocked && !blocked) {
    blocked = true;
    if (TDSpriteList* list = mHost->battleSprites()) {
      blockedSprite = new TDAnimatedSprite(L"td/disabletower");
      blockedSprite->loop = true;
      blockedSprite->x = x, blockedSprite->y = y;
      list->add(blockedSprite);
    }
  } else if (!isBlocked && blocked) {
    removeSprite(*mHost, blockedSprite);
    blocked = false;
  }
  // While blocked, the weakened mark and its sprite stay as they were.
  if (blocked) return;
  if (isWeakened && !weakened) {
    weakened = true;
    if (TDSpriteList* list = mHost->battleSprites()) {
      weakenedSprite = new TDAnimatedSprite(L"td/tower_debuff");
      weakenedSprite->loop = true;
      if (weakenedSprite->player) weakenedSprite->player->fps = 10.0f;
      weakenedSprite->x = x, weakenedSprite->y = y;
      list->add(weakenedSprite);
    }
  } else if (!isWeakened && weakened) {
    removeSprite(*mHost, weakenedSprite);
    weakened = false;
  }
}

void TDTower::removeSprites() {
  removeSprite(*mHost, blockedSprite);
  removeSprite(*mHost, weakenedSprite);
}

void TDTower::chooseTargetStep(float dt) {
  const TDProto* tier = tierProto();
  if (!tier) return;
  collectCandidates(mCandidates, 0.0f);
  const bool inRange = !mCandidates.empty();
  // A strength of -1 marks a tier that takes no target.
  if (tier->strength == -1.0f) {
    target = nullptr;
  } else if (!inRange) {
    // With nothing in range, units up to 100 pixels beyond it are considered, so the tower already
    // faces whoever comes near. It cannot start a shot at them, because inRange stays false.
    collectCandidates(mCandidates, 100.0f);
    if (mCandidates.empty()) {
      if (target) dropTarget();
      if (state == Idle) {
        state = LookingAround;
        targetFacing = math::Random(0) * 360.0f;
      }
    } else {
      if (target && !contains(mCandidates, target)) dropTarget();
      target = chooseTarget(mCandidates, target, false);
      state = Aiming;
    }
  } else {
    target = chooseTarget(mCandidates, target, true);
    // Only an idle tower starts aiming, so a shot under way is not cut short.
    if (state == Idle) state = Aiming;
  }
  aimAndTurn(dt, inRange);
}

void TDTower::aimAndTurn(float dt, bool inRange) {
  // After a teleport or a lobbed shot the tower keeps its heading.
  if (target && state != TeleportWait && state != Holding) {
    const float dx = target->drawX - x, dy = target->drawY - y;
    setFacingTarget(std::atan2(dx, dy) * 180.0f / kPi + 90.0f);
    targetFacing = std::floor(targetFacing);
  }
  if (sectorOf(facing) != sectorOf(targetFacing)) {
    const int way = turnDirection(facing, targetFacing);
    // One full turn a second: 6 degrees in a frame of 1/60 second.
    const float turn = 360.0f * dt;
    // How far round the target lies on the side of the turn.
    float ahead = way > 0 ? targetFacing - facing : facing - targetFacing;
    // Adding 720 keeps fmod's argument positive. From 350 to 10 the difference is -340, which
    // becomes 380 and then 20.
    ahead = std::fmod(ahead + 720.0f, 360.0f);
    // Snaps when the rest is less than one step; stepping past the target would make the tower
    // swing back and forth.
    if (ahead > 0.0f && ahead < turn) {
      facing = targetFacing;
    } else {
      facing += static_cast<float>(way) * turn;
    }
    const float wrapped = facing < 0.0f ? facing + 360.0f : (facing > 360.0f ? facing - 360.0f : facing);
    // Not turned far enough yet: the state goes on, but no new shot begins.
    if (sectorOf(wrapped) != sectorOf(targetFacing)) {
      stateStep(dt);
      return;
    }
  }
  if (inRange && state == Aiming) {
    facing = targetFacing;
    if (cooldown <= 0.0f) {
      animTime = 0.0f;
      state = Shooting;
    }
  }
  stateStep(dt);
}

void TDTower::resetCooldown() {
  const TDProto* tier = tierProto();
  const float k = weakened ? 1.5f : 1.0f;
  // The boost shortens the wait and weakening lengthens it by half: 2 seconds less 0.5, times 1.5,
  // is 2.25.
  cooldown = k * ((tier ? tier->cooldown : 0.0f) - (boost ? boost->cooldown : 0.0f));
}

void TDTower::stateStep(float dt) {
  const TDProto* tier = tierProto();
  if (!tier) return;
  switch (state) {
  case Idle:
  case Aiming: {
    if (tier->rotating) break;
    // An aiming tower plays the base record's idle frames, an idle one its
    // tier's.
    const TDProto* owner = state == Idle ? tier : baseProto;
    const size_t frames = framesOf(owner, "idle").size();
    animTime += dt;
    if (frames > 0 && animTime > stateLength(tier, frames)) animTime = 0.0f;
    break;
  }
  case LookingAround:
    if (sectorOf(facing) == sectorOf(targetFacing)) {
      state = Resting;
      pauseTimer = 3.0f;
    }
    break;
  case Shooting:
    animTime += dt;
    if (tier->rotating) {
      // A rotating tier has a fixed shot of four frames: at 8 frames a second, half a second.
      if (animTime > stateLength(tier, 4)) {
        animTime = 0.0f;
        state = Idle;
        fire();
        resetCooldown();
      }
    } else {
      const float blast = stateLength(tier, framesOf(tier, "blast").size());
      // The shot leaves once the whole blast animation has played, not at its start.
      if (animTime > blast) {
        fire();
        resetCooldown();
        if (tier->ammoid == TDBullet::kLobbedAmmo) {
          // The target is let go and the animation time stays at the end of the blast. This switch
          // has no case for Holding, so the state is not left from here.
          state = Holding;
          target = nullptr;
          animTime = blast;
        } else {
          animTime = 0.0f;
          state = tier->teleportEnemy ? TeleportWait : Idle;
        }
      }
    }
    break;
  case TeleportWait:
    animTime += dt;
    // animTime restarted at 0 with the shot, so the beam is shown for just over 0.2 seconds.
    if (animTime > 0.2f && beam) {
      mHost->removeBeam(beam);
      beam = nullptr;
    }
    break;
  case Resting:
    // The timer ran down with the cooldown at the start of the update.
    if (pauseTimer <= 0.0f) {
      pauseTimer = 0.0f;
      state = Idle;
    }
    break;
  default: break;
  }
}

void TDTower::updateDirectionIndex() {
  // The pictures run against the angle: 0 degrees is index 31 and 359 is index 0. Exactly 360
  // would give -1 and is taken as 31.
  const int d = 31 - static_cast<int>(std::floor(facing / kSector));
  directionIndex = d < 0 || d > 31 ? 31 : d;
}

void TDTower::dropTarget() {
  target = nullptr;
  state = Idle;
  // A beam still playing stays with the tower, which goes on watching it in update().
  if (beam && mHost->beamFinished(beam)) beam = nullptr;
}

void TDTower::fire() {
  // The target may have been dropped while the shot's animation played.
  if (!target) return;
  const TDProto* tier = tierProto();
  if (!tier) return;
  mHost->playSound(shotTag(tier->id));
  // Only a teleporting tier with speed -1 uses the beam; the others send a bullet, which the
  // manager takes.
  if (tier->speed != -1.0f || !tier->teleportEnemy) {
    if (TDBulletsManager* bullets = mHost->battleBullets()) bullets->add(new TDBullet(this, target));
    return;
  }
  // One beam at a time, and a unit already held is not seized again.
  if (!beam && target->state != TDUnit::Held) fireTeleport(*tier);
}

void TDTower::fireTeleport(const TDProto& tier) {
  const TDFrameEntry* s = firstFrame(&tier, "s_point");
  const TDFrameEntry* b = firstFrame(&tier, "base_point");
  const float mx = x - artWidth + (b ? b->x : 0.0f) + (s ? s->x : 0.0f);
  const float my = y + (s ? s->y : 0.0f) - (b ? b->y : 0.0f);
  beam = mHost->startTowerBeam(*this, mx, my, *target);
  target->state = TDUnit::Held;
  target->animTime = 0.0f;
  // This bullet never enters the manager; it exists to work out the hit, which strikes at once.
  TDBullet shot(this, target);
  target->hitByBullet(shot.hitInfo(), true);
}

void TDTower::updateSpecials(float dt) {
  for (size_t i = 0; i < specials.size();) {
    TDModifier* special = specials[i];
    if (special->active) {
      special->update(nullptr, dt);
      ++i;
    } else {
      // Removed at the update after it went inactive. The index stays, since the next special
      // moves into this place.
      delete special;
      specials.erase(specials.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void TDTower::checkAmmunition() const {
  const TDProto* tier = tierProto();
  const TDProtoTable* table = mHost->battleRecords();
  if (!tier || tier->ammoid == 0 || !table || table->find(tier->ammoid)) return;
  OE_LOG(L"Tower tier %d names ammunition %d, which has no record: its shots have no effects\n", tier->id,
         tier->ammoid);
}

void TDTower::takeArtSize() {
  checkAmmunition();
  artWidth = artHeight = 0.0f;
  const TDProto* tier = tierProto();
  if (!tier || !tier->animSet) return;
  for (const auto& state : tier->animSet->states) {
    for (const auto& frame : state.second) {
      // The largest right and lower edges over all frames of all states, so the size does not
      // change with the animation. It stays 0 without pictures.
      artWidth = std::max(artWidth, frame->x + frame->w);
      artHeight = std::max(artHeight, frame->y + frame->h);
    }
  }
}

void boostTowersFirst(std::vector<TDTower*>& towers) {
  // Stable, so the order within the boosting towers and within the others is kept.
  std::stable_partition(towers.begin(), towers.end(), [](const TDTower* tower) {
    const TDProto* tier = tower->tierProto();
    return tier && tier->boostTower;
  });
}

int sellRefund(const TDProto& tier, const TDProto* parent, float ratio) {
  // Each cost loses its fraction before the sum, and the refund is rounded down: 75.5 and 50 at a
  // ratio of 0.7 give 125 * 0.7 = 87.5, so 87.
  float total = std::trunc(tier.cost);
  if (parent) total += std::trunc(parent->cost);
  return static_cast<int>(std::floor(ratio * total));
}

// One gem for each 50 begun: 120 costs 3. A price of zero or less costs none.
int gemsForPrice(float price) { return price > 0.0f ? static_cast<int>(std::ceil(price / 50.0f)) : 0; }
