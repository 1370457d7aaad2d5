/*
 * Flies a shot from its tower to the impact. The constructor fixes the tier, the starting point
 * and the direction; update then lets a lobbed shot finish its arc before it goes on to the
 * instant, homing or straight case that the tier selects. Units receive the hit through hitInfo,
 * and hit adds the sound and effect. A finished bullet only clears alive; the list that owns it
 * deletes it later.
 */
#include "Battle/TDBullet.h"

#include "Battle/BattleHost.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Content/AnimSet.h"
#include "Content/AnimationPlayer.h"
#include "Content/TDEmitter.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Util/Curves.h"
#include "Util/Hypot.h"
#include "Util/Placement.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
// A homing or straight bullet closer than this has arrived.
constexpr float kArrival = 10.0f;

float distance(float ax, float ay, float bx, float by) { return hypotOf(ax - bx, ay - by); }

// Gives null for a missing tier, art or index, which the constructor counts as an offset of zero.
const TDFrameEntry* frameOf(const TDProto* tier, const char* state, size_t index) {
  if (!tier || !tier->animSet) return nullptr;
  const TDFrameList& frames = tier->animSet->frames(state);
  return index < frames.size() ? frames[index].get() : nullptr;
}

} // namespace

void unitVector(float fromX, float fromY, float toX, float toY, float& outX, float& outY) {
  const float dx = toX - fromX, dy = toY - fromY;
  const float d = hypotOf(dx, dy);
  if (d > 0.0f) {
    outX = dx / d;
    outY = dy / d;
  } else {
    outX = 0.0f;
    outY = 1.0f;
  }
}

TDBullet::TDBullet(TDTower* shooter, TDUnit* aimedAt) : tower(shooter), target(aimedAt) {
  // Leaves the tier null as well, and the base update ends a bullet without a tier at once, so a
  // spell needs an update of its own.
  if (!target) return;
  tier = tower ? tower->tierProto() : nullptr;
  aimX = target->drawX;
  aimY = target->drawY;
  if (tower) {
    // An index outside the 32 directions is put right in the tower itself, not just for this shot.
    if (tower->directionIndex < 0 || tower->directionIndex > 31) tower->directionIndex = 0;
    // The point frames run the opposite way to the direction index: 8 reads frame 24, and 0 gives
    // 32, which wraps to 0.
    int k = 32 - tower->directionIndex;
    if (k > 31) k = 0;
    x = tower->x;
    y = tower->y;
    if (tier && tier->rotating) {
      const TDFrameEntry* s = frameOf(tier, "s_point", static_cast<size_t>(k));
      const TDFrameEntry* b = frameOf(tier, "base_point", 0);
      x = x + tower->artWidth - (b ? b->x : 0.0f) - (s ? s->x : 0.0f);
      y = y + (s ? s->y : 0.0f) - (b ? b->y : 0.0f);
    }
  }
  unitVector(x, y, aimX, aimY, dirX, dirY);
  speed = tier ? tier->speed : 0.0f;
  if (tier && tier->ammoid == kLobbedAmmo) {
    y -= 15.0f;
    animation = std::make_unique<AnimationPlayer>(L"td/tower3_1b", L"fire");
  }
}

TDBullet::~TDBullet() = default;

BattleHost* TDBullet::host() const { return tower ? &tower->host() : nullptr; }

// The records are reached through the tower's host, so a bullet without a tower has no ammunition,
// and with it no impact effect.
const TDProto* TDBullet::ammo() const {
  BattleHost* h = host();
  const TDProtoTable* table = h ? h->battleRecords() : nullptr;
  return table && tier ? table->find(tier->ammoid) : nullptr;
}

BulletHit TDBullet::hitInfo() const {
  BulletHit info;
  info.tier = tier;
  info.tower = tower;
  if (tower) {
    info.boostStrength = tower->boost ? tower->boost->strength : 0.0f;
    info.spotDamage = tower->spotValue("damage_mult");
  }
  info.x = x;
  info.y = y;
  return info;
}

void TDBullet::headAlong(float dx, float dy) {
  // No movement has no direction, so the last heading stays.
  if (dx == 0.0f && dy == 0.0f) return;
  // With dx as the first argument the angle is measured from straight down: a move to the right
  // gives 90 degrees, and 0 after the subtraction.
  heading = angleMinus90(std::atan2(dx, dy) * 180.0f / kPi - 90.0f);
}

void TDBullet::moveTrail(float dt) {
  if (!trail || !trail->emitter) return;
  trail->update(dt);
  trail->emitter->SetPosition(math::Point2(x, y), 1);
}

void TDBullet::loopShotAnimation(const TDProto* ammunition) {
  if (!ammunition || !ammunition->animSet || !(ammunition->fps > 0.0f)) return;
  const size_t frames = ammunition->animSet->frames("shot").size();
  // Six frames at 12 a second start over once animTime passes 0.5 s. Without frames or a frame
  // rate the time just runs on.
  if (frames > 0 && animTime > static_cast<float>(frames) / ammunition->fps) animTime = 0.0f;
}

// True means the lob has used up this frame. False comes once the shot has landed, and update then
// carries on with the tier's ordinary hit in that same frame.
bool TDBullet::updateLob(float dt, const TDProto* ammunition) {
  if (lobPhase == Rising) {
    // The target is needed only until the arc begins; from then on the shot flies to the stored
    // end point even if the unit is gone.
    if (!target) {
      alive = false;
      return true;
    }
    if (flightTime < 0.5f) {
      y -= speed * dt;
    } else {
      flightTime = 0.0f;
      lobPhase = Arcing;
      lobStartX = x, lobStartY = y;
      lobEndX = target->drawX, lobEndY = target->drawY;
      lobControlX = x + (lobEndX - x) / 2.0f;
      // The control point decides how high the arc bends: from (0, 100) to (80, 140) it lies at
      // (40, 45), above both ends.
      lobControlY = y - (lobEndY - y) / 2.0f - 35.0f;
    }
  } else if (lobPhase == Arcing) {
    // The flight time is also the curve's parameter, so an arc takes one second whatever its
    // length.
    if (flightTime <= 1.0f) {
      const math::Point2 p = bezierPoint(math::Point2(lobStartX, lobStartY), math::Point2(lobControlX, lobControlY),
                                         math::Point2(lobEndX, lobEndY), flightTime);
      // Must come before x and y are overwritten, since the heading is taken from the step between
      // the old and new points.
      headAlong(p.x - x, p.y - y);
      x = p.x, y = p.y;
    } else {
      flightTime = 0.0f;
      lobPhase = Landed;
      // The last step seldom falls exactly on 1, so the shot is put on the end point.
      x = lobEndX, y = lobEndY;
    }
  }
  if (lobPhase == Landed) return false;
  // In the air the shot only flies; it lands before it can hit.
  moveTrail(dt);
  loopShotAnimation(ammunition);
  return true;
}

void TDBullet::update(float dt) {
  animTime += dt;
  flightTime += dt;
  if (animation) animation->step(dt);
  const TDProto* ammunition = ammo();
  if (tier && tier->ammoid == kLobbedAmmo && updateLob(dt, ammunition)) return;
  if (!tier) {
    alive = false;
    return;
  }
  // A speed of -1 marks an instant shot: it hits at its first update without flying.
  if (tier->speed == -1.0f) {
    if (target) target->hitByBullet(hitInfo(), true);
    alive = false;
    return;
  }
  loopShotAnimation(ammunition);
  if (tier->aimed) {
    updateHoming(dt);
  } else {
    updateStraight(dt, ammunition);
  }
  moveTrail(dt);
}

void TDBullet::updateHoming(float dt) {
  // The range is measured from the tower to the unit, not to the bullet. A shot whose unit is gone
  // or has left the range blasts where it is instead of following.
  if (!target || !tower || distance(target->drawX, target->drawY, tower->x, tower->y) > tower->range()) {
    if (BattleHost* h = host()) h->addLevelModifier(h->makeBlast(*this));
    alive = false;
    return;
  }
  const float d = distance(x, y, target->x, target->y);
  if (d < kArrival) {
    target->hitByBullet(hitInfo(), true);
    hit(x, y);
    alive = false;
    return;
  }
  unitVector(x, y, target->x, target->y, dirX, dirY);
  x += dirX * speed * dt;
  y += dirY * speed * dt;
  headAlong(dirX, dirY);
}

void TDBullet::updateStraight(float dt, const TDProto* ammunition) {
  x += dirX * speed * dt;
  y += dirY * speed * dt;
  // Here the bullet's own distance counts, and it is checked before arrival, so a shot aimed
  // beyond the range ends without a hit.
  if (!tower || distance(x, y, tower->x, tower->y) > tower->range()) {
    alive = false;
    return;
  }
  if (distance(x, y, aimX, aimY) < kArrival) {
    // Without a record the radius is 0, and only a unit exactly at the bullet's position is hit.
    const float radius = ammunition ? ammunition->r : 0.0f;
    if (TDWaveManager* waves = tower->host().battleWaves()) {
      // Hits may spawn or raise units: the list is read by index.
      for (size_t i = 0; i < waves->units.size(); ++i) {
        TDUnit* unit = waves->units[i];
        if (unit && distance(unit->drawX, unit->drawY, x, y) <= radius) {
          unit->hitByBullet(hitInfo(), false);
          hit(unit->drawX, unit->drawY);
        }
      }
    }
    // Played even when no unit was in the radius, and in addition to the effect on each unit hit.
    hit(x, y);
    alive = false;
    return;
  }
  // A shot that cannot move never arrives.
  if (!(speed > 0.0f)) alive = false;
}

void TDBullet::hit(float px, float py) {
  BattleHost* h = host();
  const TDProto* ammunition = ammo();
  if (!h || !ammunition || ammunition->onHit.empty()) return;
  // The sound's name is built from the record's id, so 2003 plays ammo2003hit. A record without a
  // hit effect is silent too, because of the return above.
  h->playSound(L"ammo" + std::to_wstring(ammunition->id) + L"hit");
  h->startEffect(BattleEffectList::Hit, ammunition->onHit, px, py);
}
