// The tower side of the ring menu: finding the tower under a release,
// opening its menu, and the sale, tier upgrade or in-tier level-up a press
// on it asks for.
#include "Level/TDMap.h"

#include "Battle/TDTower.h"
#include "Content/TDFrameEntry.h"
#include "Hud/RadialMenu.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDProto.h"

TDTower* TDMap::towerAt(int x, int y) const {
  for (TDTower* tower : towers) {
    const float dx = tower->x - static_cast<float>(x), dy = tower->y - static_cast<float>(y);
    if (dx * dx + dy * dy < 50.0f * 50.0f) return tower;
  }
  return nullptr;
}

void TDMap::openTowerMenu(TDTower* tower) {
  if (contextMenu) {
    if (contextMenu->tower == tower) {
      contextMenu->close();
    } else {
      closeContextMenu();
    }
    return;
  }
  contextMenu = new RadialMenu(*menuHost);
  contextMenu->buildTowerMenu(tower);
  const TDSpot* spot = SpotSpriteSet::spotOf(tower->spotFrame);
  if (spot && spot->x == 896.0f && spot->y == 563.0f) tutorialEvent(L"tower_select_3");
  contextMenu->centreX = tower->x;
  contextMenu->centreY = tower->y;
}

void TDMap::pressTowerMenu(RadialMenu& menu, int32_t value) {
  TDTower* tower = menu.tower;
  if (!tower) return;
  if (value > 0) {
    if (tower->baseProto && tower->levelInTier < tower->baseProto->tierUpdates) {
      tower->levelUpInTier();
    } else {
      // The in-tier level goes back to 0 only with an upgrade that happens:
      // a refused one (or the gems offer) leaves the tower as it was.
      tower->upgrade(value, menu.priceOf(value));
    }
  } else if (value == 0) {
    if (tower->spotFrame) tower->spotFrame->visible = true;
    menu.tower = nullptr;
    sellTower(tower);
  }
}
