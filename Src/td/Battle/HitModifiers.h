#pragma once
// What a tower's hit puts on the unit it hits (in the unit's own list,
// the tower as source, so one tower stacks one of each on a unit).
#include "Battle/TDModifier.h"

class BattleHost;
class TDEmitter;

// Damage once per period, with a sprite where the unit stands.
class DotModifier : public TDModifier {
 public:
  DotModifier(const std::string& name, float value, float duration, TDTower* source, float period)
      : TDModifier(name, value, duration, source) {
    this->period = period;
  }
  void apply(TDUnit* target, float dt) override;
};

// Slows the unit by half the "speed" of its kind's record.
class StunModifier : public TDModifier {
 public:
  using TDModifier::TDModifier;
  void apply(TDUnit* target, float dt) override;
};

// Holds the unit still: the whole "speed" of its kind's record.
class HoldModifier : public TDModifier {
 public:
  using TDModifier::TDModifier;
  void apply(TDUnit* target, float dt) override;
};

// Holds the unit with two portals opening, then sends it back to the
// first point of its route; kind is the phase (0 holding, 1 teleporting,
// 2 the last half second).
class HoldAndTeleport : public TDModifier {
 public:
  explicit HoldAndTeleport(TDTower* source) : TDModifier(std::string(), 0.0f, 3.0f, source) {}
  ~HoldAndTeleport() override;
  void update(TDUnit* target, float dt) override;
  void apply(TDUnit* target, float dt) override;
  void onObjectRemoved(TDTower* tower) override;

 private:
  void release();

  TDEmitter* mStartPortal = nullptr; // held in the level's hit effects
  TDEmitter* mUnitPortal = nullptr;
  BattleHost* mHost = nullptr;
};
