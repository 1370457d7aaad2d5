/*
 * Maps ability and hit codes to newly allocated modifiers. Most are returned for the caller to put
 * in a list, but the two splash effects belong to a place and not to a unit, so they join the
 * level's list here.
 */
#include "Battle/ModifierFactory.h"

#include "Battle/AreaModifiers.h"
#include "Battle/HitModifiers.h"
#include "Battle/TDUnit.h"
#include "Battle/UnitAbilities.h"

TDModifier* makeAbilityModifier(UnitAbility kind, float period) {
  switch (kind) {
    case UnitAbility::Haste: return new HasteAreaModifier(period);
    case UnitAbility::InvisibleArea: return new InvisibleAreaModifier(period);
    case UnitAbility::Invisible: return new InvisibleModifier(period);
    case UnitAbility::Regen: return new RegenModifier(period);
    case UnitAbility::Healer: return new HealerModifier(period);
    case UnitAbility::Summon: return new ShamanModifier(period);
  }
  return nullptr;
}

// Null is an ordinary result: the effect may already be in the level's list, so a caller must not
// take it for a failure.
TDModifier* makeHitModifier(HitEffect kind, TDUnit& unit, const BulletHit& hit) {
  switch (kind) {
    case HitEffect::Teleport: return new HoldAndTeleport(hit.tower);
    case HitEffect::Dot: return new DotModifier("health", 0.5f, 2.0f, hit.tower, 0.9f);
    // The slowdown is worked out in the modifier's apply from the speed in the unit's record, not
    // from the 0.5 given here; the same holds for Hold below.
    case HitEffect::Stun: return new StunModifier("speed", 0.5f, 3.0f, hit.tower);
    case HitEffect::Hold: return new HoldModifier("speed", 0.5f, 3.0f, hit.tower);
    case HitEffect::FireSplash: {
      auto* fire = new FireSplashModifier(unit.manager(), 1.0f, 10.0f, hit.tower, unit.x, unit.y, 64.0f);
      // Set before the modifier joins the list, so its first update already sees the period.
      fire->period = 1.0f;
      unit.host().addLevelModifier(fire);
      return nullptr;
    }
    case HitEffect::Splash:
      unit.host().addLevelModifier(new AreaDamageModifier(unit.manager(), hit.tower, unit.x, unit.y));
      return nullptr;
  }
  return nullptr;
}

TDModifier* makeBlast(TDWaveManager& units, const TDProto& tier, float x, float y) {
  return new BlastModifier(units, tier, x, y);
}
