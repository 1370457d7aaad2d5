// The level controller's ring menu: its pictures, its life from the release
// that opens it to the frame that deletes it, and what a press on one of
// its items buys, builds or sells.
#include "Level/TDMap.h"

#include "Content/TDFrameEntry.h"
#include "Hud/LevelUiPictures.h"
#include "Hud/RadialMenu.h"
#include "Hud/WaveHints.h"
#include "Level/MapView.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDMapMenuHost.h"
#include "Level/TDProtoTable.h"

// Can be called again: existing objects are kept, while the pictures are loaded anew and
// rangeCircle is taken from them again.
void TDMap::initLevelUI() {
  if (!uiPictures) uiPictures = new LevelUiPictures();
  uiPictures->load();
  rangeCircle = uiPictures->radius;
  if (!menuHost) menuHost = new TDMapMenuHost(*this);
  if (!waveHints) waveHints = new WaveHints();
}

// The menu goes before the host it was built on, and rangeCircle, borrowed from uiPictures, is
// cleared before its owner is deleted.
void TDMap::deleteLevelUI() {
  closeContextMenu();
  delete waveHints;
  waveHints = nullptr;
  delete menuHost;
  menuHost = nullptr;
  rangeCircle = nullptr;
  delete uiPictures;
  uiPictures = nullptr;
}

// Deletes the menu at once, whereas the menu's own close() leaves the object in place for a later
// call of this method.
void TDMap::closeContextMenu() {
  if (!contextMenu) return;
  contextMenu->clear();
  delete contextMenu;
  contextMenu = nullptr;
}

void TDMap::updateContextMenu(float dt) {
  if (contextMenu) contextMenu->update(dt);
}

// True only for a menu that still exists but no longer shows; having no menu at all gives false.
bool TDMap::contextMenuClosed() { return contextMenu && !contextMenu->visible; }

void TDMap::drawContextMenu(render::Graphics& graphics) {
  if (!contextMenu) return;
  // Unused by name, but it has to live until the menu is drawn, whose centre is in map
  // coordinates.
  MapView view(graphics, mapScale, mapOffset);
  contextMenu->draw(graphics);
}

void TDMap::hoverContextMenu(float mapX, float mapY) {
  if (!contextMenu || !contextMenu->visible || contextMenu->state != RadialMenu::Open) return;
  contextMenu->hoveredValue = contextMenu->hitTest(mapX, mapY);
}

// Returns false once a build spot is hit, true for a tower or empty ground. A spot wins over a
// tower at the same point. With a menu already up, a release on a spot only closes it; opening
// another takes a second release.
bool TDMap::openContextMenuAt(int mapX, int mapY) {
  TDFrameEntry* frame = spotSprites ? spotFrameAt(spotSprites->spotFrames, mapX, mapY) : nullptr;
  TDTower* tower = frame ? nullptr : towerAt(mapX, mapY);
  if (!frame && !tower) return true;
  if (!frame) {
    openTowerMenu(tower);
    return true;
  }
  if (contextMenu) {
    if (contextMenu->spotFrame == frame) {
      contextMenu->close();
    } else {
      closeContextMenu();
    }
    return false;
  }
  // With tutorialSpot at 4 only the frame named "#4" opens a menu; -1 lifts the limit.
  if (tutorialSpot != -1 && frame->name != L"#" + std::to_wstring(tutorialSpot)) return false;
  contextMenu = new RadialMenu(*menuHost);
  const TDSpot* spot = SpotSpriteSet::spotOf(frame);
  // A frame without a spot record is treated as a free one.
  if (!spot || spot->free) {
    contextMenu->buildSpotMenu(frame);
  } else {
    contextMenu->buildBuySpotMenu(frame);
  }
  contextMenu->centreX = frame->x + 0.5f * frame->w;
  contextMenu->centreY = frame->y + 0.5f * frame->h;
  return false;
}

// Needs an existing menu, which onMouseDown checks first. On a spot menu a value below 1 buys
// nothing and just closes it.
void TDMap::pressContextMenu(float mapX, float mapY) {
  RadialMenu& menu = *contextMenu;
  const int32_t v = menu.hitTest(mapX, mapY);
  switch (menu.kind) {
  case RadialMenu::SpotMenu:
    if (v >= 1) {
      const TDProto* record = protoTable ? protoTable->find(v) : nullptr;
      // A build the money cannot pay for keeps the menu; the gems offer may
      // be up instead.
      if (!record || !buildTower(record, menu.spotFrame)) return;
      tutorialEvent(L"tower_built");
    }
    break;
  case RadialMenu::BuySpotMenu:
    // The result is ignored, so the menu closes even when the spot could not be paid for.
    if (v >= 1) buySpot(menu.spotFrame);
    break;
  default: pressTowerMenu(menu, v); break;
  }
  menu.close();
}
