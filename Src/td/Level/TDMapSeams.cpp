// The level controller's calls into parts of the game that are not built
// yet: the battle (waves, units, towers, bullets, modifiers, dropped gems,
// beams, ambient effects), the HUD's controls and windows, the context menu
// and the tutorial. Each keeps its place in the controller's fixed orders
// and does nothing until the part it reaches exists.
#include "Level/TDMap.h"

#include "Hud/HUD.h"
#include "Level/LevelMap.h"

// Construction and teardown of the battle's managers and lists.
void TDMap::createBattle() {}
void TDMap::deleteBattle() {}
void TDMap::createLevelLists() {}
void TDMap::deleteLevelLists() {}

// The in-level interface: the context menu's icons and the range circle.
void TDMap::initLevelUI() {}

// HUD.
void TDMap::hideHighlightedSpeedButtons() {}
void TDMap::resetHudOpening() { hud->phase = 0; }
void TDMap::resetSpellCooldowns() { hud->resetSpellCooldowns(); }
void TDMap::clearHudWindows() { hud->clearWindows(); }
void TDMap::refreshHudTexts() {
  hud->refreshCoins();
  hud->refreshCrystals();
  hud->refreshLives();
}
void TDMap::refreshCoins() { hud->refreshCoins(); }
void TDMap::refreshCrystals() { hud->refreshCrystals(); }
void TDMap::updateSpeedButtons() {}
void TDMap::showLevelIntro() {}
void TDMap::pushIngameMenu() {}
void TDMap::openLevelSelect() { hud->openLevelSelect(); }
void TDMap::rebuildSpellButtons() { hud->deleteSpellButtons(); }
void TDMap::drawHudWindows(render::Graphics& graphics, int drawLayer) { hud->drawWindows(&graphics, drawLayer); }

// Context menu.
void TDMap::closeContextMenu() {}
void TDMap::updateContextMenu(float dt) {}
bool TDMap::contextMenuClosed() { return false; }
void TDMap::drawContextMenu(render::Graphics& graphics) {}

// The level's objects.
void TDMap::deleteDroppedGems() {}
void TDMap::resetWaves() {}
void TDMap::deleteWaveHints() {}
void TDMap::deleteUnits() {}
void TDMap::deleteTowers() {}
void TDMap::deleteModifiers() {}
void TDMap::deleteBullets() {}
void TDMap::deleteAmbient() {}
void TDMap::deleteBeams() {}
void TDMap::loadWaves(const tinyxml2::XMLElement* waves) {}
std::vector<WaveTrackSpec> TDMap::waveTrackSpecs() const { return readWaveTrackSpecs(levelFile.waves()); }
void TDMap::readAmbient(file::ImageContainer& folder) {}
void TDMap::buildPrebuiltTower(TDSpot& spot, TDFrameEntry* spotFrame, int32_t towerId) {}

// Frame steps of the battle: the selected unit's state, the ambient
// effects, the gems' timers, the beams, then towers, modifiers, units,
// bullets and waves in their order.
void TDMap::updateSelectedUnit() {}
void TDMap::updateAmbient(float step) {}
void TDMap::updateDroppedGems(float step) {}
void TDMap::updateBeams(float step) {}
void TDMap::updateBattle(float step) {}
void TDMap::queueBattleFrames() {}
void TDMap::drawBattleOverlays(render::Graphics& graphics) {}
void TDMap::drawSelectedUnit(render::Graphics& graphics) {}
void TDMap::drawWaveHintFrames() {}
void TDMap::drawWaveHintTexts(render::Graphics& graphics) {}
void TDMap::drawDebugModifiers(render::Graphics& graphics) {}
void TDMap::drawDebugTowers(render::Graphics& graphics) {}
void TDMap::drawBullets(render::Graphics& graphics) {}
void TDMap::drawDroppedGemsAndBeams(render::Graphics& graphics) {}
void TDMap::drawWaveSchedule(render::Graphics& graphics) {}

// Tutorial.
void TDMap::tutorialEvent(const std::wstring& name) {}
void TDMap::tutorialUpdate(float dt) {}
void TDMap::tutorialReset() {}
void TDMap::tutorialSuspend() {}
void TDMap::tutorialHideStep() {}
