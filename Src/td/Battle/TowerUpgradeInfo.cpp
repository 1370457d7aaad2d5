/*
 * Compares two tiers and joins one localised piece for each changed value, with no separator added
 * between pieces. Each change is passed on as a ratio, which becomes a whole percentage and then
 * fills the pattern.
 */
#include "Battle/TowerUpgradeInfo.h"

#include "Level/TDProto.h"

#include <cmath>

namespace {

// Cuts toward zero: a ratio of 1.25 gives 25, and 0.875 gives -12, not -13.
int percent(float ratio) { return static_cast<int>(std::trunc((ratio - 1.0f) * 100.0f)); }

} // namespace

std::wstring formatOneNumber(const std::wstring& pattern, int number) {
  std::wstring out;
  bool used = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == L'%' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == L'%') {
        out += L'%';
        ++i;
        continue;
      }
      if (pattern[i + 1] == L'd' && !used) {
        out += std::to_wstring(number);
        used = true;
        ++i;
        continue;
      }
    }
    // A lone "%", a second "%d" and other directives are copied as they stand.
    out += pattern[i];
  }
  return out;
}

std::wstring upgradeInfoText(const TDProto& o, const TDProto& n,
                             const std::function<std::wstring(const wchar_t*)>& text) {
  std::wstring out;
  auto piece = [&](const wchar_t* key, float ratio) { out += formatOneNumber(text(key), percent(ratio)); };
  if (n.r != o.r && o.r != 0.0f) piece(L"towerUpgradeInfoRange", n.r / o.r);
  if (n.strength != o.strength && o.strength > 0.0f) piece(L"towerUpgradeInfoDamage", n.strength / o.strength);
  // Old over new, since a shorter cooldown means faster fire: from 2 to 1 second gives 100
  // percent.
  if (n.cooldown != o.cooldown && n.cooldown != 0.0f) piece(L"towerUpgradeInfoRof", o.cooldown / n.cooldown);
  if (n.goldIncome != o.goldIncome && o.goldIncome != 0) {
    piece(L"towerUpgradeInfoIncome", static_cast<float>(n.goldIncome) / static_cast<float>(o.goldIncome));
  }
  return out;
}
