/*
 * Keeps money, gems and the kill combo, and tells the host of changes so the HUD can follow. Kills
 * feed the combo through onKill, while update runs its timer and pays the chain out once the
 * window has passed. shownMoney trails money and catches up in update.
 */
#include "Level/LevelPurse.h"

#include <cmath>
#include <cstdlib>

void LevelPurse::addMoney(int n) {
  money += n;
  refreshCoins();
}

void LevelPurse::spendMoney(int n) {
  money -= n;
  refreshCoins();
}

void LevelPurse::gemsChanged() {
  if (!mHost) return;
  mHost->refreshCrystals();
  mHost->storeGems(gems);
}

void LevelPurse::addGems(int n) {
  gems += n;
  gemsEarned += n;
  gemsChanged();
}

bool LevelPurse::spendGems(int n) {
  const bool enough = gems >= n;
  if (enough) gems -= n;
  gemsChanged();
  return enough;
}

void LevelPurse::reset() {
  money = 0;
  shownMoney = 0;
  killMoney = 0;
  comboBonus = 0;
  gemsEarned = 0;
  comboCount = 0;
}

int LevelPurse::comboPayout(int n) {
  // The product is kept as a float on purpose: its rounding decides which
  // counts land on an exact half (5 x 1.3 is 6.5 and pays 7).
  const float f = static_cast<float>(n * 1.3);
  return static_cast<int>(f + 0.5f);
}

void LevelPurse::payCombo() {
  // A single kill is no chain and pays nothing.
  if (comboCount > 1) {
    const int p = comboPayout(comboCount);
    comboBonus += p;
    money += p;
  }
  comboCount = 0;
}

void LevelPurse::onKill(int reward, float x, float y) {
  (void)x;
  (void)y;
  if (comboTimer <= comboWindow) {
    ++comboCount;
  } else {
    payCombo();
  }
  killMoney += reward;
  money += reward;
  comboTimer = 0.0f;
  refreshCoins();
}

void LevelPurse::update(float dt) {
  if (shownMoney != money) {
    // A gap of 10 closes as 4, 4, 1, 1 over four frames; the subtraction is done in long long so
    // that it cannot overflow.
    const int step = std::abs(static_cast<long long>(money) - shownMoney) >= 4 ? 4 : 1;
    shownMoney += money > shownMoney ? step : -step;
    refreshCoins();
  }
  comboTimer += dt;
  if (comboTimer > comboWindow) {
    comboTimer = 0.0f;
    payCombo();
  }
}
