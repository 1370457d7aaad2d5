#pragma once
// A cast spell: a bullet without tower or target standing at the cast
// point. The cast makes the timed effects its record asks for; while it
// lives it takes its "strength" once from each unit that comes within its
// circle.
#include "Battle/TDBullet.h"

class TDSpell : public TDBullet {
 public:
  TDSpell(BattleHost& host, int32_t recordId);

  // The effects at the spell's position, read from the shop-upgraded copy
  // of its record.
  void cast();
  // Its own life and damage, read from the plain record.
  void update(float dt) override;

  int32_t recordId;

 private:
  BattleHost& mHost;
};
