// A tower's specials, made anew from its current tier at every build and
// upgrade, and the income payment of a gold tower.
#include "Battle/TDTower.h"

#include "Battle/BattleHost.h"
#include "Battle/TDModifier.h"
#include "Battle/TowerModifiers.h"
#include "Content/UpgradeTable.h"
#include "Level/LevelPurse.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"

#include <cmath>

void TDTower::deleteSpecials() {
  for (TDModifier* special : specials) delete special;
  specials.clear();
}

void TDTower::createSpecials() {
  deleteSpecials();
  if (const TDProto* tier = tierProto()) {
    if (tier->goldIncome > 0) specials.push_back(new GoldIncomerModifier(this, tier->goldIncome, tier->cooldown));
    if (tier->boostTower) specials.push_back(new MagicTowerBoost(this));
    if (tier->showInvisible) specials.push_back(new ShowInvisible(this));
  }
  // Boosters update, and boost, before the towers they boost.
  if (std::vector<TDTower*>* towers = mHost->battleTowers()) boostTowersFirst(*towers);
}

void TDTower::payIncome() {
  const TDProto* tier = tierProto();
  if (!tier || tier->goldIncome < 1) return;
  mHost->playSound(L"tower" + std::to_wstring(tier->id) + L"shot");
  const TDProtoTable* table = mHost->battleRecords();
  std::unique_ptr<TDProto> upgraded =
      table ? TDProto::createUpgraded(tier->id, *table, mHost->upgradeTable(), mHost->upgradeQuery()) : nullptr;
  const float income = static_cast<float>(upgraded ? upgraded->goldIncome : tier->goldIncome);
  // An absent "income_mult" reads as 0 and pays nothing.
  const int amount = static_cast<int>(std::trunc(income * spotValue("income_mult")));
  mHost->floatingText(x, y, 4, L"+" + std::to_wstring(amount));
  mHost->battlePurse().addMoney(amount);
  state = Shooting;
}
