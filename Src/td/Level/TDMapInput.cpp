// The press handler. The HUD and the tutorial see every press as a pointer
// move first; during play the wave hints, the units and the open ring menu
// take it at the map point, and whatever they leave goes to the top window
// alone (the screens below it never hear a press).
#include "Level/TDMap.h"

#include "Battle/TDWaveManager.h"
#include "Hud/HUD.h"
#include "Hud/RadialMenu.h"
#include "Hud/WaveHints.h"

void TDMap::onMouseDown(int x, int y) {
  hud->onMouseMove(x, y);
  tutorialPointer(x, y);
  const float mapX = (static_cast<float>(x) - mapOffset.x) / mapScale;
  const float mapY = (static_cast<float>(y) - mapOffset.y) / mapScale;
  if (gameState == 0) {
    if (waveHints && waveManager && waveHints->hitTest(mapX, mapY)) {
      // The tutorial may hold the waves back.
      if (hud->interfaceBlock != 0 && hud->interfaceBlock != 3) return;
      callWavesEarly(mapX, mapY);
    }
    if (waveManager) {
      if (TDUnit* unit = waveManager->unitAt(mapX, mapY)) selectedUnit = unit;
    }
    if (contextMenu && contextMenu->visible) {
      pressContextMenu(mapX, mapY);
      return;
    }
  }
  if (gameState == 12 && hud->click(x, y) == L"done") {
    hud->popWindow();
    hud->openMainMenu();
  }
  hud->onMouseDown(x, y);
}
