// The battle's managers and its steps in the level controller's frame:
// towers, unit modifiers, units, bullets and waves in their order, and
// the towers' and bullets' drawing.
#include "Level/TDMap.h"

#include "Battle/TDBulletsManager.h"
#include "Battle/TDMapBattleHost.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Level/TDProto.h"
#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Util/Placement.h"

// The host comes first because both managers are built on a reference to it.
void TDMap::createBattle() {
  battleHost = new TDMapBattleHost(*this);
  waveManager = new TDWaveManager(*battleHost);
  bulletManager = new TDBulletsManager(*battleHost);
}

// The managers go before the host they were given. Each pointer is nulled, which is what the null
// checks in drawBullets and drawDebugTowers rely on.
void TDMap::deleteBattle() {
  delete waveManager;
  waveManager = nullptr;
  delete bulletManager;
  bulletManager = nullptr;
  delete battleHost;
  battleHost = nullptr;
}

// Boosts are cleared on all towers before the level's modifiers and the towers run, so no boost
// carries over from the last frame. The managers are used unchecked: createBattle must have run.
void TDMap::updateBattle(float step) {
  for (TDTower* tower : towers) {
    resetBoostValues(*tower->boost);
    tower->towerBoosted = false;
  }
  updateLevelModifiers(step);
  updateTowers(step);
  waveManager->updateUnitModifiers(step);
  waveManager->updateUnits(step);
  bulletManager->update(step);
  deleteInactiveModifiers();
  waveManager->update(step);
  waveManager->endFrame();
}

// Towers join the ground units in drawListFront in no particular order, since queueLevelFrames
// sorts that list by depth afterwards.
void TDMap::queueBattleFrames() {
  waveManager->queueFrames(nullptr, drawListFront, drawListUnits);
  for (const TDTower* tower : towers) tower->draw(drawListFront);
}

void TDMap::drawBattleOverlays(render::Graphics& graphics) {
  waveManager->drawOverlays(graphics);
  graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  for (const TDTower* tower : towers) tower->drawOverlay(graphics);
}

void TDMap::drawDebugTowers(render::Graphics& graphics) {
  render::Font* font = battleHost ? battleHost->debugFont() : nullptr;
  for (const TDTower* tower : towers) {
    const TDProto* tier = tower->tierProto();
    // Places the tower by hand as no MapView is active here: at mapScale 0.5 and offset 10, a
    // tower at x 200 lands at 110.
    const float sx = mapScale * tower->x + mapOffset.x, sy = mapScale * tower->y + mapOffset.y;
    if (rangeCircle && tier) {
      math::Transform2D t;
      // The picture is scaled by r over 336, so a tier with r 168 draws it at half size when
      // mapScale is 1.
      t.Scale(mapScale * tier->r / 336.0f, mapScale * tier->r / 336.0f);
      t.Translate(sx, sy);
      auto param = graphics.DrawImage(rangeCircle).Transform(t);
      param->mAlignX = 2;
      param->mAlignY = 2;
    }
    if (font && tier) {
      render::Font* previous = graphics.mFont;
      graphics.mFont = font;
      { auto param = graphics.DrawText(std::to_wstring(tier->id)).Translate(math::Point2(sx + 20.0f, sy)); }
      graphics.mFont = previous;
    }
  }
}

void TDMap::drawBullets(render::Graphics& graphics) {
  if (bulletManager) bulletManager->draw(graphics);
}
