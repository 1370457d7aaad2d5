#pragma once
// Modifiers of the level's list that act on the units inside a circle
// of diameter size around (x, y).
#include "Battle/TDModifier.h"

class TDProto;
class TDWaveManager;

class TDAreaModifier : public TDModifier {
 public:
  TDAreaModifier(TDWaveManager& units, float value, float duration, TDTower* source, float x, float y, float size);

 protected:
  TDWaveManager& mUnits;
};

// Burning ground: damage once per period to every unit inside.
class FireSplashModifier : public TDAreaModifier {
 public:
  using TDAreaModifier::TDAreaModifier;
  void apply(TDUnit* target, float dt) override;
};

// Only marks a splash for the developer display.
class AreaDamageModifier : public TDAreaModifier {
 public:
  AreaDamageModifier(TDWaveManager& units, TDTower* source, float x, float y);
};

// Holds every unit inside still.
class MapImpassableArea : public TDAreaModifier {
 public:
  MapImpassableArea(TDWaveManager& units, float duration, float x, float y, float size);
  void apply(TDUnit* target, float dt) override;
};

// Offers every unit inside a damage over time of no source.
class DotModifierArea : public TDAreaModifier {
 public:
  DotModifierArea(TDWaveManager& units, float x, float y, float size, float value, float duration);
  void apply(TDUnit* target, float dt) override;
};

// An exploding bullet's blast, done at construction: every unit within
// half the ammunition's "r" takes the tier's "strength".
class BlastModifier : public TDModifier {
 public:
  BlastModifier(TDWaveManager& units, const TDProto& tier, float x, float y);
};
