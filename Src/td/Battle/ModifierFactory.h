#pragma once
// The modifiers that unit spawning and bullet hits ask the host for.
#include "Battle/BattleHost.h"

class TDWaveManager;

TDModifier* makeAbilityModifier(UnitAbility kind, float period);
// A hit effect on the unit, or null for an effect of the level, which
// has joined the level's list through the unit's host.
TDModifier* makeHitModifier(HitEffect kind, TDUnit& unit, const BulletHit& hit);
// The blast of an exploding bullet at (x, y); it has done its work when
// it comes back and ends at its first update.
TDModifier* makeBlast(TDWaveManager& units, const TDProto& tier, float x, float y);
