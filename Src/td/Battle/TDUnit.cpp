/*
 * Carries a unit along its path from spawn to death or goal. Each update ages the timers, then
 * either starts the death, plays out Dying and Dead, or drops finished modifiers and moves the
 * unit. Hits arrive through hitByBullet, which attaches modifiers and lowers health; the next
 * update sees health at zero and runs deathStep. On curved routes the position follows from
 * progress along the track that enterLink loads for the current pathIndex, so index, track and
 * progress have to change together.
 */
#include "Battle/TDUnit.h"

#include "Battle/TDModifier.h"
#include "Battle/TDWaveManager.h"
#include "Content/AnimSet.h"
#include "Level/LevelMap.h"
#include "Level/LevelPurse.h"
#include "Level/LevelRules.h"
#include "Level/LinkCurves.h"
#include "Level/PathCache.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/Math/MathFunctions.h"
#include "Ostrane/Core/Base/Math/Random.h"
#include "Ostrane/Core/Render/Image.h"

#include <algorithm>
#include <cmath>

// Upgrades count from 1: upgrade 1 is the kind itself and upgrade 3 looks for levelid 2. When no
// levelid matches, the last tier is used.
const TDProto* effectiveRecord(const TDProto* kind, int32_t upgrade) {
  if (!kind) return nullptr;
  const int32_t tier = upgrade - 1;
  if (tier == 0 || kind->tiers.empty()) return kind;
  for (const auto& record : kind->tiers) {
    if (record->levelid == tier) return record.get();
  }
  return kind->tiers.back().get();
}

namespace {

size_t frameCount(const TDProto* record, const char* state) {
  return record && record->animSet ? record->animSet->frames(state).size() : 0;
}

// n frames at the record's rate have played; a rate of 0 plays no time,
// so such an animation is over at once instead of never.
bool animationDone(const TDProto* record, size_t n, float animTime) {
  // No frames means never done, so callers handle missing art themselves. This test also comes
  // before the record is read, since a null record yields n of 0.
  if (n == 0) return false;
  if (!(record->fps > 0.0f)) return true;
  return animTime >= static_cast<float>(n) / record->fps;
}

// The path is written only when the answer is true.
bool isShadowKind(int32_t id, const wchar_t*& path) {
  switch (id) {
    case 3: case 30: case 31: case 38:
      path = L"td/data/ui_parts/shadows/wywern_shadow";
      return true;
    case 10: case 32: case 33:
      path = L"td/data/ui_parts/shadows/dragon_shadow";
      return true;
    default:
      return false;
  }
}

std::wstring soundTag(const wchar_t* what, int32_t id) {
  return L"enemy" + std::to_wstring(id) + what;
}

} // namespace

TDUnit::TDUnit(TDWaveManager& manager, TDSpawnEntry& entry) : mManager(&manager), mEntry(&entry) {
  tier = entry.upgrade - 1;
  const TDProtoTable* table = manager.host().battleRecords();
  mKind = table ? table->find(entry.unitKindId) : nullptr;
  mRecord = effectiveRecord(mKind, entry.upgrade);
  // Drawn whatever the record, so the sequence does not depend on it.
  const float r = math::Random(0);
  if (mRecord && mRecord->fps > 0.0f) {
    // Starts the walk at a random point of its loop: 12 frames at 24 fps last 0.5 s, so r of 0.5
    // starts at 0.25 s.
    animTime = r * (static_cast<float>(frameCount(mRecord, "walk")) / mRecord->fps);
  }
  // Needs mRecord, so it has to follow the lookup above; without a record health is 0.
  health = maxHealth();
  if (mRecord && mRecord->animSet) {
    for (const auto& state : mRecord->animSet->states) {
      for (const auto& frame : state.second) {
        // The art size is the box around every frame of every state, so it stays the same while
        // the animation runs.
        artWidth = std::max(artWidth, frame->x + frame->w);
        artHeight = std::max(artHeight, frame->y + frame->h);
      }
    }
  }
  const wchar_t* shadowPath = nullptr;
  if (mRecord && mRecord->air && isShadowKind(mRecord->id, shadowPath)) {
    shadow.reset(manager.host().loadShadow(shadowPath));
  }
}

TDUnit::~TDUnit() {
  for (TDModifier* modifier : modifiers) delete modifier;
}

BattleHost& TDUnit::host() const { return mManager->host(); }

float TDUnit::maxHealth() const {
  if (!mRecord) return 0.0f;
  // The factor is an addition to 1: 0.25 on a record health of 200 gives 250.
  return (1.0f + difficultyFactor(host().battleMode())) * mRecord->health;
}

const TDPoint* TDUnit::pointAt(size_t index) const {
  // Callers ask for pathIndex + 1 even at the last point and rely on null there.
  if (index >= path.size()) return nullptr;
  return findPointById(host().battleMap().points, path[index]);
}

void TDUnit::updateUpperFlag() {
  const TDPoint* point = pointAt(static_cast<size_t>(pathIndex));
  upper = point ? point->values.peekFloat("upper") : 0.0f;
}

// Reads pathIndex, so the index must be set first. The index is remembered in mTrackIndex, which
// lets move notice a change and load again; without a link there is no track and move retries.
void TDUnit::enterLink() {
  LevelMap& map = host().battleMap();
  const TDPoint* from = pointAt(static_cast<size_t>(pathIndex));
  const TDPoint* to = pointAt(static_cast<size_t>(pathIndex) + 1);
  const TDLink* link = from && to ? findLink(map.links, from, to) : nullptr;
  linkLength = ::linkLength(map.points, link);
  mTrackLink = link;
  mTrackIndex = pathIndex;
  mHasTrack = false;
  if (link) mHasTrack = map.trackFor(link, trackOffset(mEntry->y), track);
}

void TDUnit::takeRouteOf(const TDUnit& other) {
  pathIndex = other.pathIndex;
  spawnPoint = other.spawnPoint;
  path = other.path;
  linkTime = other.linkTime;
  x = other.x;
  y = other.y;
  // Drawn where it stands before its first step (a raised unit does not
  // step while it rises).
  drawX = other.x;
  drawY = other.y;
  progress = other.progress;
  // Comes after path and pathIndex are copied, because the link is found from them. The link
  // length it works out is then replaced by the other unit's.
  enterLink();
  linkLength = other.linkLength;
  updateUpperFlag();
}

void TDUnit::updateModifiers(float dt) {
  // By index: an action may give the unit another modifier.
  for (size_t i = 0; i < modifiers.size(); ++i) modifiers[i]->update(this, dt);
}

bool TDUnit::canTakeModifier(const TDModifier& modifier) const {
  for (const TDModifier* held : modifiers) {
    // One modifier per source at a time. Innate ones carry ability 1 and so block nothing.
    if (held->ability == 0 && held->source == modifier.source) return false;
  }
  return true;
}

// Takes ownership whatever the result: a refused modifier is deleted here, so the caller must not
// touch it after false.
bool TDUnit::addModifier(TDModifier* modifier) {
  if (!modifier) return false;
  if (!canTakeModifier(*modifier)) {
    delete modifier;
    return false;
  }
  modifiers.push_back(modifier);
  return true;
}

void TDUnit::addInnateModifier(TDModifier* modifier) {
  if (!modifier) return;
  modifier->ability = 1;
  modifiers.push_back(modifier);
}

// Only lowers health; reward and removal wait for the unit's own update. A hit of 0 still shows
// the health bar and sounds, but does not end invisibility.
void TDUnit::damage(float amount) {
  if (state == Dying || state == Dead) return;
  healthBarTime = 2.5f;
  health -= amount;
  if (amount > 0.0f) {
    invisibleTime = 0.0f;
    brightnessTarget = 1.0f;
  }
  host().playSound(soundTag(L"hit", mEntry->unitKindId));
}

void TDUnit::hitByBullet(const BulletHit& hit, bool primary) {
  if (health <= 0.0f || !hit.tier) return;
  const TDProto* T = hit.tier;
  const TDProtoTable* table = host().battleRecords();
  const TDProto* A = table ? table->find(T->ammoid) : nullptr;
  if (!A) OE_LOG(L"Tower tier %d names ammunition %d, which has no record: no splash\n", T->id, T->ammoid);
  const float radius = A ? A->r : 0.0f;
  float amount = hit.boostStrength + T->strength + hit.spotDamage;
  if (!primary) {
    const float d = distance(drawX, drawY, hit.x, hit.y);
    // A splash of no radius reaches nobody beyond the hit unit.
    amount *= radius > 0.0f ? std::max(0.0f, (radius - d) / radius) : 0.0f;
  }
  const TDProto* K = mKind;
  const bool fireAmmo = T->ammoid == 2001 || T->ammoid == 2002 || T->ammoid == 2003;
  const bool immune = K && (((K->ice || K->stone) && (T->dot || T->stun)) || (K->poisonImmun && T->hold) ||
                            (K->fire_dmg_only && !fireAmmo));
  // Immunity refuses the whole shot, damage and effects alike, and returns before the splash step,
  // so a direct hit on an immune unit reaches no neighbour.
  if (immune) {
    host().floatingText(drawX, drawY - 20.0f, 2, std::wstring());
    return;
  }
  BattleHost& h = host();
  if (T->teleportEnemy) addModifier(h.makeHitEffect(HitEffect::Teleport, *this, hit));
  if (T->dot) addModifier(h.makeHitEffect(HitEffect::Dot, *this, hit));
  if (T->stun) addModifier(h.makeHitEffect(HitEffect::Stun, *this, hit));
  if (T->hold) addModifier(h.makeHitEffect(HitEffect::Hold, *this, hit));
  if (T->firesplash) addModifier(h.makeHitEffect(HitEffect::FireSplash, *this, hit));
  if (T->splash && primary) {
    addModifier(h.makeHitEffect(HitEffect::Splash, *this, hit));
    std::vector<TDUnit*> victims;
    mManager->unitsInCircle(x, y, radius, victims);
    for (TDUnit* other : victims) {
      // Passing false stops neighbours from splashing in turn. The struck unit is skipped because
      // it takes its full amount below.
      if (other != this) other->hitByBullet(hit, false);
    }
  }
  damage(amount);
}

void TDUnit::teleportToStart() {
  linkTime = 0.0f;
  progress = 0.0f;
  pathIndex = 0;
  spawnPoint = pointAt(0);
  // Loads the first link at once, so track and length match index 0 again.
  if (!(mRecord && mRecord->straight)) enterLink();
  state = Walking;
  chooseFrame();
}

void TDUnit::tryRaiseDead() {
  // Kind 39 is what a raising spawns, so a raised unit is not raised a second time.
  if (mEntry->unitKindId == 39) return;
  TDUnit* raiser = nullptr;
  for (TDUnit* other : mManager->units) {
    if (!other || other == this || other->state == Dying) continue;
    const TDProto* r = other->proto();
    if (!r || !r->raiseDead || other->speedReduction == -r->speed) continue;
    if (distance(other->x, other->y, x, y) < r->r) {
      raiser = other;
      break;
    }
  }
  if (!raiser || !mEntry->wave) return;
  TDSpawnEntry* entry = mEntry->wave->addPlayEntry(39, 1, mEntry->y);
  TDUnit* raised = mManager->spawnUnit(*entry, pointAt(static_cast<size_t>(pathIndex)));
  if (!raised) return;
  // Replaces the spawn position with the dead unit's exact place on its link, so it must follow
  // spawnUnit.
  raised->takeRouteOf(*this);
  raised->state = Special;
  raised->animTime = 0.0f;
  raised->chooseFrame();
  // A raiser already in Special keeps its running animation.
  if (raiser->state != Special) {
    raiser->state = Special;
    raiser->animTime = 0.0f;
  }
}

void TDUnit::deathStep() {
  const TDProto* record = mRecord;
  if (record && record->carrier) mManager->spawnChildren(*this, 3);
  host().playSound(soundTag(L"die", record ? record->id : mEntry->unitKindId));
  // Set before the blast below, so this unit is not hit by its own explosion and update does not
  // start the death again.
  state = Dying;
  const float c = record ? record->cost : 0.0f;
  const float Z = host().goldTowerBonus(*this);
  const float E = host().enemyCostFactor();
  // The tower bonus is rounded to the nearest and the enemy factor upwards: cost 10 with Z 0.25
  // and E 0.12 gives 3 + 10 + 2 = 15.
  const float sum = static_cast<float>(static_cast<int>(Z * c + 0.5f)) + c + std::ceil(E * c);
  const int reward = static_cast<int>(sum);
  host().battlePurse().onKill(reward, drawX, drawY - 50.0f);
  host().floatingText(drawX, drawY, 4, L"+ " + std::to_wstring(reward));
  animTime = 0.0f;
  if (record && record->explodeStr > 0.0f) {
    host().startEffect(BattleEffectList::Top, "mg_00", x, y);
    for (size_t i = 0; i < mManager->units.size(); ++i) {
      TDUnit* other = mManager->units[i];
      if (!other || !other->alive || other->state == Dying) continue;
      // Full strength anywhere inside the radius. A victim that explodes too does so in its own
      // update, so blasts do not nest here.
      if (distance(other->x, other->y, x, y) <= record->explodeRadius) other->damage(record->explodeStr);
    }
  }
}

void TDUnit::update(float dt) {
  invisibleTime -= dt;
  brightnessTarget = invisibleTime > 0.0f ? 0.4f : 1.0f;
  math::MoveTowards(brightness, dt, brightnessTarget);
  slowTime -= dt;
  // When the slowing runs out only the target returns to 1; speedFactor then moves towards it step
  // by step.
  if (slowTime <= 0.0f) {
    speedFactorTarget = 1.0f;
    slowTime = 0.0f;
  }
  math::MoveTowards(speedFactor, dt, speedFactorTarget);
  healthBarTime = std::max(0.0f, healthBarTime - dt);
  if (fadeRate != 0.0f) {
    opacity += dt * fadeRate;
    if (opacity > 1.0f) {
      opacity = 1.0f;
      fadeRate = 0.0f;
    } else if (opacity < 0.0f) {
      opacity = 0.0f;
      fadeRate = 0.0f;
    }
  }
  if (health <= 0.0f && state != Dying && state != Dead) {
    deathStep();
    chooseFrame();
    return;
  }
  const TDProto* record = mRecord;
  if (!record) {
    alive = false;
    return;
  }
  // A unit held to a standstill freezes its animation, while a dying one must keep playing to
  // reach its end.
  if (record->speed - speedReduction > 0.0f || state == Dying || state == Dead) animTime += dt;
  switch (state) {
    case Dying: {
      if (record->air) {
        fallAngle += 50.0f * dt;
        fallOffset += 80.0f * dt;
      }
      const size_t n = frameCount(record, "death");
      // Without death frames there is nothing to play or fade, so the unit ends at once.
      if (n == 0) {
        alive = false;
        tryRaiseDead();
      } else if (animationDone(record, n, animTime)) {
        state = Dead;
        // From full opacity this takes about 0.67 s, and Dead lasts until it is done.
        fadeRate = -1.5f;
      }
      chooseFrame();
      return;
    }
    case Dead:
      if (opacity <= 0.0f) {
        alive = false;
        tryRaiseDead();
        animTime = 0.0f;
      }
      chooseFrame();
      return;
    case Special:
      if (animationDone(record, frameCount(record, "special"), animTime)) {
        state = Walking;
        animTime = 0.0f;
      }
      break;
    default:
      if (animationDone(record, frameCount(record, "walk"), animTime)) animTime = 0.0f;
      break;
  }
  // Dying and Dead have returned by now. The modifiers still active slide down in order and the
  // others are deleted: of three with the second finished, the first and third remain.
  size_t kept = 0;
  for (size_t i = 0; i < modifiers.size(); ++i) {
    if (modifiers[i]->active) {
      modifiers[kept++] = modifiers[i];
    } else {
      delete modifiers[i];
    }
  }
  modifiers.resize(kept);
  if (state != Special) move(dt);
  chooseFrame();
}

void TDUnit::move(float dt) {
  linkTime += dt;
  // Covers both a changed index and a link that has no track yet.
  if (mTrackIndex != pathIndex || !mHasTrack) enterLink();
  if (mRecord->straight) {
    moveStraight(dt);
    return;
  }
  // A unit held harder than its tier's speed stands; it never walks back
  // (a negative walk would put it on the next link).
  const float distanceStep = std::max(0.0f, (mRecord->speed - speedReduction) * dt * speedFactor);
  progress = advanceOnTrack(progress, distanceStep, track);
  // Distance left over at the link's end is dropped: the next link starts at 0, and the position
  // is next set in the following move.
  if (progress >= 1.0f || progress < 0.0f) {
    ++pathIndex;
    progress = 0.0f;
    linkTime = 0.0f;
    // With 4 points, index 3 has no link after it, so the goal is reached. Returning here keeps
    // enterLink from being asked for one.
    if (static_cast<size_t>(pathIndex) + 1 >= path.size()) {
      mManager->unitReachedGoal(*this);
      alive = false;
      return;
    }
    updateUpperFlag();
    enterLink();
    return;
  }
  if (track.empty()) return;
  const size_t sample = static_cast<size_t>(static_cast<float>(track.size() - 1) * progress);
  facingLeft = track[std::min(sample, track.size() - 1)].ny <= -0.05f;
  prevX = x;
  prevY = y;
  const math::Point2 at = trackPosition(track, progress);
  x = at.x;
  y = at.y;
  const float dx = x - prevX, dy = y - prevY;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Without a step the last direction stays, which also avoids dividing by zero.
  if (length > 0.0f) {
    dirX = dx / length;
    dirY = dy / length;
  }
  drawX = x;
  drawY = y;
}

// Heads directly for the next path point without a track. The step uses the record's plain speed;
// speedReduction and speedFactor play no part.
void TDUnit::moveStraight(float dt) {
  const TDPointList& points = host().battleMap().points;
  const TDPoint* goal = findGoalPoint(points);
  if (goal && distance(drawX, drawY, goal->x, goal->y) < 50.0f) mManager->unitReachedGoal(*this);
  linkTime = dt;
  const TDPoint* to = pointAt(static_cast<size_t>(pathIndex) + 1);
  if (!to) return;
  const float dx = to->x - x, dy = to->y - y;
  facingLeft = dx < 0.0f;
  const float length = std::sqrt(dx * dx + dy * dy);
  // The offset is scaled to length 1 first: 30 and 40 away at speed 50 for 0.1 s moves 3 and 4.
  // Standing on the point leaves x and y alone.
  if (length > 0.0f) {
    x += dx / length * mRecord->speed * dt;
    y += dy / length * mRecord->speed * dt;
  }
  drawX = x;
  drawY = y;
}
