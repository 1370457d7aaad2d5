// A tower's specials, made anew from its current tier at every build and
// upgrade. The income, boost and reveal specials are timed effects of the
// modifier family; until they are part of the level a tier makes none.
#include "Battle/TDTower.h"

#include "Battle/BattleHost.h"
#include "Battle/TDModifier.h"

void TDTower::deleteSpecials() {
  for (TDModifier* special : specials) delete special;
  specials.clear();
}

void TDTower::createSpecials() {
  deleteSpecials();
  // Boosters update, and boost, before the towers they boost.
  if (std::vector<TDTower*>* towers = mHost->battleTowers()) boostTowersFirst(*towers);
}

void TDTower::payIncome() {}
