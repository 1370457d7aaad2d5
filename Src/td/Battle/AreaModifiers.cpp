/*
 * Applies damage, stillness or damage over time to the units in a circle. The area modifiers keep
 * a reference to the wave manager and look the units up afresh at each apply, so units that walk
 * in or out are noticed; the target argument is ignored. The blast does its work in the
 * constructor.
 */
#include "Battle/AreaModifiers.h"

#include "Battle/HitModifiers.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"

namespace {

// The result is a separate list, so a change to the manager's own list while a caller loops does
// not disturb the loop.
std::vector<TDUnit*> unitsInside(const TDWaveManager& units, float x, float y, float size) {
  std::vector<TDUnit*> inside;
  units.unitsInCircle(x, y, size, inside);
  return inside;
}

} // namespace

TDAreaModifier::TDAreaModifier(TDWaveManager& units, float value, float duration, TDTower* source, float x, float y,
                               float size)
    : TDModifier(std::string(), value, duration, source), mUnits(units) {
  this->x = x;
  this->y = y;
  this->size = size;
}

void FireSplashModifier::apply(TDUnit*, float) {
  for (TDUnit* unit : unitsInside(mUnits, x, y, size)) unit->damage(value);
}

AreaDamageModifier::AreaDamageModifier(TDWaveManager& units, TDTower* source, float x, float y)
    : TDAreaModifier(units, 0.0f, 1.5f, source, x, y, 100.0f) {
  kind = 101;
}

MapImpassableArea::MapImpassableArea(TDWaveManager& units, float duration, float x, float y, float size)
    : TDAreaModifier(units, 0.0f, duration, nullptr, x, y, size) {}

void MapImpassableArea::apply(TDUnit*, float) {
  for (TDUnit* unit : unitsInside(mUnits, x, y, size)) {
    // The reduction equals the unit's full recorded speed; without a record it is 0.
    unit->speedReduction = unit->kindRecord() ? unit->kindRecord()->speed : 0.0f;
  }
}

DotModifierArea::DotModifierArea(TDWaveManager& units, float x, float y, float size, float value, float duration)
    : TDAreaModifier(units, value, duration, nullptr, x, y, size) {}

void DotModifierArea::apply(TDUnit*, float) {
  for (TDUnit* unit : unitsInside(mUnits, x, y, size)) {
    // Each unit gets an object of its own.
    unit->addModifier(new DotModifier(std::string(), value, duration, nullptr, 1.0f));
  }
}

BlastModifier::BlastModifier(TDWaveManager& units, const TDProto& tier, float x, float y)
    : TDModifier(std::string(), 0.0f, 0.0f, nullptr) {
  this->x = x;
  this->y = y;
  BattleHost& host = units.host();
  const TDProtoTable* table = host.battleRecords();
  const TDProto* ammo = table ? table->find(tier.ammoid) : nullptr;
  // Without the ammunition record there is neither damage nor effect.
  if (!ammo) return;
  // The record's "r" is passed as a diameter: 80 reaches 40 from the centre.
  for (TDUnit* unit : unitsInside(units, x, y, ammo->r)) unit->damage(tier.strength);
  if (!ammo->onHit.empty()) host.startEffect(BattleEffectList::Hit, ammo->onHit, x, y);
}
