// What a level shows of itself: the banner or the unlock message at its
// start, and the in-game menu when it is paused.
#include "Level/TDMap.h"

#include "Hud/HUD.h"
#include "Hud/ScreenFactory.h"
#include "Level/UnlockTable.h"

#include <vector>

void TDMap::showLevelIntro() {
  std::vector<int> ids;
  unlocks->towersForLevel(LevelPlace{episode, level, mode}, ids);
  if (!ids.empty() && ids.front() == -1) return;
  // A list none of whose items has a picture opens no message: the banner
  // comes instead.
  if (ids.empty() || !hud->showUnlockMessage(ids)) showLevelBanner();
}

void TDMap::showLevelBanner() {
  HUDWindow* banner = makeLevelName();
  if (bannerSlot) {
    bannerSlot(banner);
  } else {
    delete banner;
  }
}

void TDMap::pushIngameMenu() { hud->pushWindow(makeIngameMenu()); }
