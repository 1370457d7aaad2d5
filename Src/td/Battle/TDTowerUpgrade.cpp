// A tower changing tier for money, its level-up inside a tier, and the
// text that tells the player what an upgrade gained.
#include "Battle/TDTower.h"

#include "Battle/BattleHost.h"
#include "Battle/TowerUpgradeInfo.h"
#include "Level/LevelPurse.h"
#include "Level/TDProto.h"

#include <cmath>

void TDTower::upgrade(int32_t level, float price) {
  const TDProto* next = tierProto(level);
  if (!next) return;
  LevelPurse& purse = mHost->battlePurse();
  if (price > static_cast<float>(purse.money)) {
    mHost->offerGemsForUpgrade(*this, level, price);
    return;
  }
  purse.spendMoney(static_cast<int>(std::floor(price)));
  if (const TDProto* old = tierProto()) {
    const std::wstring text =
        upgradeInfoText(*old, *next, [this](const wchar_t* key) { return mHost->localText(key); });
    mHost->lastingText(anchorX, anchorY - 30.0f, 0, text, 2.5f);
  }
  animTime = 0.0f;
  tierLevel = level;
  levelInTier = 0;
  state = Idle;
  target = nullptr;
  createSpecials();
  takeArtSize();
  mHost->startEffect(BattleEffectList::Tower, "upgrade", anchorX, anchorY + 15.0f);
  mHost->playSound(L"upgradeTower");
  mHost->tutorialEvent(L"tower_upgraded");
}

bool TDTower::levelUpInTier() {
  const TDProto* tier = tierProto();
  if (!tier || !baseProto) return false;
  // Past the last level the step would only start over: refused before
  // anything is paid.
  if (levelInTier >= baseProto->tierUpdates) return false;
  LevelPurse& purse = mHost->battlePurse();
  if (tier->tierCost > static_cast<float>(purse.money)) return false;
  purse.spendMoney(static_cast<int>(std::trunc(tier->tierCost)));
  ++levelInTier;
  animTime = 0.0f;
  state = Idle;
  applyInTierBonus();
  return true;
}

void TDTower::applyInTierBonus() {
  if (levelInTier <= 0 || !baseProto || !boost) return;
  const float k = baseProto->tierK * static_cast<float>(levelInTier);
  boost->r += k * baseProto->r;
  boost->strength = baseProto->strength * (1.0f + k);
}
