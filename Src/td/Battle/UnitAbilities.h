#pragma once
// The innate abilities of unit kinds: each lives in its unit's own list
// with the unit as target, acts once per the tier's "cooldown" and never
// ends. A held or stunned unit (speed reduction not 0) does not heal
// itself, heal others or summon.
#include "Battle/TDModifier.h"
#include "Level/Dijkstra.h"

#include <cstdint>

class TDEmitter;
class TDPoint;
class TDWaveManager;
class TDWaveProto;

class TDAbilityModifier : public TDModifier {
 public:
  explicit TDAbilityModifier(float period) : TDModifier(std::string(), 0.0f, -1.0f, nullptr) {
    ability = 1;
    this->period = period;
  }
};

class RegenModifier : public TDAbilityModifier {
 public:
  using TDAbilityModifier::TDAbilityModifier;
  void apply(TDUnit* target, float dt) override;
};

class HealerModifier : public TDAbilityModifier {
 public:
  using TDAbilityModifier::TDAbilityModifier;
  void apply(TDUnit* target, float dt) override;
};

class HasteAreaModifier : public TDAbilityModifier {
 public:
  using TDAbilityModifier::TDAbilityModifier;
  void apply(TDUnit* target, float dt) override;
};

class InvisibleAreaModifier : public TDAbilityModifier {
 public:
  using TDAbilityModifier::TDAbilityModifier;
  void apply(TDUnit* target, float dt) override;
};

class InvisibleModifier : public TDAbilityModifier {
 public:
  using TDAbilityModifier::TDAbilityModifier;
  void apply(TDUnit* target, float dt) override;
};

// The period is drawn by the caller (the tier's "cooldown" stretched by a
// random share, once at creation).
class ShamanModifier : public TDAbilityModifier {
 public:
  using TDAbilityModifier::TDAbilityModifier;
  void apply(TDUnit* target, float dt) override;
};

// The summoner's portal on the level's list: it copies the summoner's
// place on its route (it keeps no pointer to the summoner) and spawns a
// unit of kind 0 there once per period of its "ammoid" record.
class ShamanPortal : public TDModifier {
 public:
  explicit ShamanPortal(const TDUnit& shaman);
  ~ShamanPortal() override;
  void apply(TDUnit* target, float dt) override;

 private:
  TDWaveManager* mManager;
  TDWaveProto* mWave;
  TDEmitter* mEffect = nullptr; // held in the level's hit effects
  Route mPath;
  int32_t mPathIndex = 0;
  float mProgress = 0.0f;
  float mLinkTime = 0.0f;
  float mLinkLength = 0.0f;
  const TDPoint* mSpawnPoint = nullptr;
  float mEntryY = 0.0f;
};
