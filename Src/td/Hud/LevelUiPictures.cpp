/*
 * Resolves the in-level pictures once, in load, and then answers lookups from two maps without
 * searching the animation set again. Two constant tables drive it: one ties tower ids to layers,
 * the other ties an "addons" word to an icon key and that key to a layer. Until load has run,
 * every lookup gives null. The pointers are borrowed, so they must not be deleted here.
 */
#include "Hud/LevelUiPictures.h"

#include "Content/TDFrameEntry.h"
#include "Content/TDResources.h"

namespace {

struct TowerIconRow {
  int id;
  const wchar_t* layer;
};

// Several ids may share one picture: 10000, 10001 and 10002 all show "ui/tower_01". An id left out
// of the table gets no icon.
const TowerIconRow kTowerIcons[] = {
    {10000, L"ui/tower_01"}, {10001, L"ui/tower_01"}, {10002, L"ui/tower_01"}, {10100, L"ui/tower_03"},
    {10200, L"ui/tower_02"}, {20000, L"ui/tower_05"}, {20001, L"ui/tower_05"}, {20002, L"ui/tower_05"},
    {20100, L"ui/tower_04"}, {20200, L"ui/tower_06"}, {30000, L"ui/tower_09"}, {30001, L"ui/tower_09"},
    {30002, L"ui/tower_09"}, {30100, L"ui/tower_11"}, {30200, L"ui/tower_10"}, {40000, L"ui/tower_08"},
    {40001, L"ui/tower_08"}, {40002, L"ui/tower_08"}, {40100, L"ui/tower_12"}, {40200, L"ui/tower_07"},
};

// The word is what a record's "addons" holds, the key is what the features map is indexed by; they
// can differ, as "gold" and "goldIncome" do.
struct FeatureRow {
  const char* word;
  const char* key;
  const wchar_t* layer;
};

const FeatureRow kFeatures[] = {
    {"dot", "dot", L"ui/acid_01"},          {"aim", "aimed", L"ui/beam_01"},
    {"splash", "splash", L"ui/aoe_01"},     {"fsplash", "firesplash", L"ui/burn_01"},
    {"stun", "stun", L"ui/dazed_01"},       {"boost", "towerBoost", L"ui/hammer_01"},
    {"gold", "goldIncome", L"ui/money_01"}, {"tele", "teleportEnemy", L"ui/portal_01"},
    {"air", "air", L"ui/wing_01"},          {"star1", "stars1", L"ui/might_01"},
    {"star2", "stars2", L"ui/might_02"},
};

} // namespace

render::Image* LevelUiPictures::find(const wchar_t* layer) const {
  const TDFrameEntry* frame = TDResources::Instance()->findFrame(L"td/ui", layer, "");
  return frame ? frame->picture : nullptr;
}

void LevelUiPictures::load() {
  brush = find(L"ui/brush");
  powerBuff = find(L"ui/power_buff");
  lvl2 = find(L"ui/lvl2");
  lvl3 = find(L"ui/lvl3");
  sell = find(L"ui/sell");
  buy = find(L"ui/buy");
  bar = find(L"ui/bar");
  radius = find(L"ui/radius");
  stars[0] = find(L"ui/l1");
  stars[1] = find(L"ui/l2");
  stars[2] = find(L"ui/l3");
  contextMoney = find(L"ui/context_money");
  contextGem = find(L"ui/context_gem");
  // Cleared first, so a repeated load leaves no entry from an earlier one.
  towerIcons.clear();
  for (const TowerIconRow& row : kTowerIcons) towerIcons[row.id] = find(row.layer);
  features.clear();
  for (const FeatureRow& row : kFeatures) features[row.key] = find(row.layer);
}

render::Image* LevelUiPictures::towerIcon(int id) const {
  auto found = towerIcons.find(id);
  return found == towerIcons.end() ? nullptr : found->second;
}

std::vector<render::Image*> LevelUiPictures::featureIcons(const std::vector<std::string>& addonWords) const {
  std::vector<render::Image*> icons;
  for (const std::string& key : featureKeys(addonWords)) {
    auto found = features.find(key);
    // A key without a picture still takes a place as null: the ring menu spaces the icons by the
    // length of this list, so a missing one leaves a gap.
    icons.push_back(found == features.end() ? nullptr : found->second);
  }
  return icons;
}

std::vector<std::string> featureKeys(const std::vector<std::string>& addonWords) {
  std::vector<std::string> keys;
  for (const std::string& word : addonWords) {
    for (const FeatureRow& row : kFeatures) {
      // The words in the table are unique, so a word yields one key at most, and an unknown word
      // yields none. Repeats are kept: "aim", "foo", "aim" gives "aimed", "aimed".
      if (word == row.word) keys.push_back(row.key);
    }
  }
  return keys;
}
