// The press handler. Stacked windows hear a press as a pointer move (and
// through the top window's own press operation), the splash skips a logo,
// and during play the level's objects take it.
#include "Level/TDMap.h"

#include "Hud/HUD.h"

void TDMap::onMouseDown(int x, int y) {
  hud->onMouseMove(x, y);
  tutorialPointer(x, y);
  // The ring menu, early wave calls and unit selection take presses in
  // play; the map point for them is (x - offset) / scale.
  if (gameState == 12 && hud->click(x, y) == L"done") {
    hud->popWindow();
    hud->openMainMenu();
  }
  hud->onMouseDown(x, y);
}
