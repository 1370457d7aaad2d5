/*
 * Carries out the effects that a hit leaves on a unit: each apply writes to the unit it is given,
 * as damage, a speed reduction or a trip back to the start. HoldAndTeleport also keeps state of
 * its own, moving through its phases and holding two portal effects that it must hand back to the
 * host.
 */
#include "Battle/HitModifiers.h"

#include "Battle/BattleHost.h"
#include "Battle/TDUnit.h"
#include "Level/LevelMap.h"
#include "Level/MapGraph.h"
#include "Level/TDProto.h"

namespace {

float kindSpeed(const TDUnit& unit) { return unit.kindRecord() ? unit.kindRecord()->speed : 0.0f; }

} // namespace

void DotModifier::apply(TDUnit* target, float) {
  if (!target) return;
  target->damage(value);
  target->host().addSprite(L"td/mob_dot", target->drawX, target->drawY, nullptr, 0.0f);
}

void StunModifier::apply(TDUnit* target, float) {
  // Assigned, not added, so applying it every frame does not slow the unit further.
  if (target) target->speedReduction = kindSpeed(*target) * 0.5f;
}

void HoldModifier::apply(TDUnit* target, float) {
  if (target) target->speedReduction = kindSpeed(*target);
}

HoldAndTeleport::~HoldAndTeleport() { release(); }

void HoldAndTeleport::release() {
  // The host is known only after the first apply; before that no portal can have been started.
  if (!mHost) return;
  mHost->releaseEffect(mStartPortal);
  mHost->releaseEffect(mUnitPortal);
  mStartPortal = mUnitPortal = nullptr;
}

void HoldAndTeleport::update(TDUnit* target, float dt) {
  TDModifier::update(target, dt);
  // When the hold runs out, the modifier is revived for one more phase, so that the next apply
  // does the teleport instead of the list deleting it.
  if (kind == 0 && !active) {
    active = true;
    kind = 1;
  }
}

void HoldAndTeleport::apply(TDUnit* target, float) {
  if (!target) return;
  BattleHost& host = target->host();
  mHost = &host;
  if (kind == 0) {
    // With the duration of 3 s, the portal at the unit opens once 1 s has passed and the one at
    // the route's start after 2 s. The null checks keep a later apply from starting them again.
    const float left = duration - elapsed;
    if (left < 1.0f && !mStartPortal) {
      const TDPoint* first = target->path.empty() ? nullptr : findPointById(host.battleMap().points, target->path[0]);
      if (first) {
        mStartPortal = host.startHeldEffect(BattleEffectList::Hit, "portal_1", first->x, first->y, false, 1.0f);
      }
    }
    if (left < 2.0f && !mUnitPortal) {
      mUnitPortal =
          host.startHeldEffect(BattleEffectList::Hit, "portal_1", target->x, target->y - 15.0f, false, 1.0f);
    }
    target->speedReduction = kindSpeed(*target);
    return;
  }
  if (kind != 1) return;
  target->teleportToStart();
  host.playSound(L"teleportEnemy");
  if (source) host.dropTowerTarget(source);
  host.startEffect(BattleEffectList::Hit, "blow_bub", target->x, target->y);
  host.releaseEffect(mUnitPortal);
  mUnitPortal = nullptr;
  // Phase 2 does nothing in apply and is not revived by update, so the modifier can end after its
  // half second; the start portal stays until the destructor releases it.
  kind = 2;
  elapsed = 0.0f;
  duration = 0.5f;
}

void HoldAndTeleport::onObjectRemoved(TDTower* tower) {
  // The tower is about to go, and the teleport would otherwise pass a dangling pointer to the
  // host.
  if (tower == source) source = nullptr;
}
