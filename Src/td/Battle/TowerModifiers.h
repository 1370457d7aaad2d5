#pragma once
// The timed effects that reach towers: a tower's own specials (income,
// revealing, boosting its neighbours) and the spell that boosts every
// tower for a while.
#include "Battle/TDModifier.h"

#include <vector>

class BattleHost;
class TDEmitter;

// The tier's "r" x 0.5 x the spot's "radius_mult" (1 when absent).
float specialReach(const TDTower& tower);

class GoldIncomerModifier : public TDModifier {
 public:
  GoldIncomerModifier(TDTower* tower, int32_t income, float period);
  void apply(TDUnit* target, float dt) override;

  int32_t income;
};

class ShowInvisible : public TDModifier {
 public:
  explicit ShowInvisible(TDTower* tower) : TDModifier(std::string(), 0.0f, -1.0f, tower) {}
  void apply(TDUnit* target, float dt) override;
};

class MagicTowerBoost : public TDModifier {
 public:
  explicit MagicTowerBoost(TDTower* tower) : TDModifier(std::string(), 0.0f, -1.0f, tower) {}
  void apply(TDUnit* target, float dt) override;
};

// Every tower's boost record grows by its tier's "strength" and "r" x the
// value each update; each tower it meets shows a hammer while it lasts.
class TowersBoost : public TDModifier {
 public:
  TowersBoost(BattleHost& host, float duration, float value);
  ~TowersBoost() override;
  void apply(TDUnit* target, float dt) override;
  void onObjectRemoved(TDTower* tower) override;

 private:
  struct Met {
    TDTower* tower;
    TDEmitter* hammer; // held in the level's top effects
  };
  BattleHost& mHost;
  std::vector<Met> mMet;
  float mHammerSpeed = 1.0f;
};

// The gold towers' share factor of a kill reward at the unit's drawing
// position: every income tower covering it adds its tier's "health" / 100.
float goldTowerShare(const std::vector<TDTower*>& towers, float x, float y);
