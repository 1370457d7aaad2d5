// The level controller's calls into parts of the game that are not built
// yet: the battle (waves, units, towers, bullets, modifiers, dropped gems,
// beams, ambient effects), the HUD's controls and windows and the context
// menu. Each keeps its place in the controller's fixed orders
// and does nothing until the part it reaches exists.
#include "Level/TDMap.h"

#include "Battle/TDMapBattleHost.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"

#include "Hud/HUD.h"
#include "Level/LevelMap.h"

void TDMap::createLevelLists() {}
void TDMap::deleteLevelLists() {}

// HUD.
void TDMap::resetHudOpening() { hud->phase = 0; }
void TDMap::clearHudWindows() { hud->clearWindows(); }
void TDMap::refreshHudTexts() {
  hud->refreshCoins();
  hud->refreshCrystals();
  hud->refreshLives();
  if (waveManager) hud->refreshWaves(waveManager->nextWaveIndex, waveManager->mainWaveCount());
}
void TDMap::refreshCoins() { hud->refreshCoins(); }
void TDMap::refreshCrystals() { hud->refreshCrystals(); }
void TDMap::openLevelSelect() { hud->openLevelSelect(); }
void TDMap::drawHudWindows(render::Graphics& graphics, int drawLayer) { hud->drawWindows(&graphics, drawLayer); }

// The level's objects.
void TDMap::resetWaves() {
  if (!waveManager) return;
  waveManager->waveClock = 0.0f;
  waveManager->reset();
  waveManager->nextWaveIndex = 0;
}
void TDMap::deleteUnits() {
  selectedUnit = nullptr;
  if (waveManager) waveManager->clearUnits();
}
void TDMap::loadWaves(const tinyxml2::XMLElement* waves) { waveManager->loadWaves(waves); }
std::vector<WaveTrackSpec> TDMap::waveTrackSpecs() const { return readWaveTrackSpecs(levelFile.waves()); }

// Frame steps of the battle: the selected unit's state, the ambient
// effects, the gems' timers, the beams, then towers, modifiers, units,
// bullets and waves in their order.
void TDMap::updateSelectedUnit() {
  if (selectedUnit && selectedUnit->state == TDUnit::Dying) selectedUnit = nullptr;
}
void TDMap::drawSelectedUnit(render::Graphics& graphics) {}
void TDMap::drawDroppedGemsAndBeams(render::Graphics& graphics) {
  drawDroppedGems(graphics);
  drawBeams(graphics);
}
void TDMap::drawWaveSchedule(render::Graphics& graphics) { waveManager->drawWaveSchedule(graphics); }

