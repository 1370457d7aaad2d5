// The ring menu of a tower: selling, the tiers it can reach with their
// chained prices, or the level-up inside its tier; its range display and
// the tower drawn again over what lies under the menu.
#include "Hud/RadialMenu.h"

#include "Battle/TDTower.h"
#include "Level/TDProto.h"
#include "Level/TierChainCost.h"

namespace {

const TDProto* tierWithLevelId(const std::vector<const TDProto*>& tiers, int32_t levelId) {
  for (const TDProto* tier : tiers) {
    if (tier->levelid == levelId) return tier;
  }
  return nullptr;
}

} // namespace

void RadialMenu::buildTowerMenu(TDTower* towerIn) {
  kind = TowerMenu;
  tower = towerIn;
  spotFrame = towerIn ? towerIn->spotFrame : nullptr;
  arcStart = 0.0f;
  arcEnd = 360.0f;
  addItem(0);
  const TDProto* base = towerIn ? towerIn->baseProto : nullptr;
  if (!base) return;
  if (towerIn->levelInTier < base->tierUpdates) {
    kind = LevelUpMenu;
    RadialMenuItem* item = addItem(1);
    item->record = base;
    item->price = base->tierCost;
    return;
  }
  std::vector<std::unique_ptr<TDProto>> copies;
  for (const auto& tier : base->tiers) {
    if (tier->require < towerIn->tierLevel || !mHost.buildableInLevel(tier->id)) continue;
    if (std::unique_ptr<TDProto> copy = mHost.upgradedRecord(tier->id)) copies.push_back(std::move(copy));
  }
  std::vector<const TDProto*> chain;
  for (const auto& copy : copies) chain.push_back(copy.get());
  for (auto& copy : copies) {
    RadialMenuItem* item = addItem(copy->levelid);
    // A tier whose requirements never lead back to the tower's level is
    // priced by its own cost.
    item->price = copy->require == towerIn->tierLevel
                      ? copy->cost
                      : tierChainCost(towerIn->tierLevel, chain, tierWithLevelId(chain, copy->require)) + copy->cost;
    item->ownedRecord = std::move(copy);
    item->record = item->ownedRecord.get();
  }
}

void RadialMenu::drawTowerRange(render::Graphics& graphics, float x, float y, float spotRange) {
  if (!tower) return;
  const float boost = tower->boost ? tower->boost->r : 0.0f;
  const TDProto* record = hoveredItem ? hoveredItem->record : tower->tierProto();
  if (hoveredItem && !record) {
    // The sell item: the picture as it is, no circles.
    drawRangeAt(graphics, x, y, 1.0f, false, 0.0f);
    return;
  }
  const float scale = hoveredItem ? (boost + record->r) * spotRange / 336.0f : tower->range() * 2.0f / 336.0f;
  const float r1 = record ? (boost + record->r) * 0.5f * spotRange : 0.0f;
  drawRangeAt(graphics, x, y, scale, record != nullptr, r1);
}

void RadialMenu::drawTowerPreview(render::Graphics& graphics) {
  if (tower) tower->drawPreview(graphics);
}
