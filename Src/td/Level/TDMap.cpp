#include "Level/TDMap.h"

#include "App/Game.h"
#include "Content/PlayerProgress.h"
#include "Content/SoundTags.h"
#include "Hud/HUD.h"
#include "Level/LevelPurse.h"

#include "Ostrane/Framework/GameWindow.h"

TDMap::TDMap() {
  qz::SoundTags::Instance()->load(L"td/sounds_sheet.csv");
  purse = new LevelPurse();
  hud = new HUD(this);
  progress = new PlayerProgress(this);
  mode = progress->getMode();
  // Effects play at the player's volume.
  qz::SoundTags::Instance()->setProgress(progress);
}

TDMap::~TDMap() {
  delete purse;
  delete hud;
  if (qz::SoundTags::HasInstance() && qz::SoundTags::Instance()->progress() == progress) {
    qz::SoundTags::Instance()->setProgress(nullptr);
  }
  delete progress;
}

void TDMap::profileSelected(PlayerProgress& record) {
  purse->gems = record.getGems();
  mode = record.getMode();
  Game* game = Game::instance();
  if (game && game->Window() && game->Window()->IsWindowed() == record.isFullscreen()) game->SwitchScreenMode();
}

void TDMap::update(float dt) { hud->update(dt); }

void TDMap::draw(render::Graphics* graphics) {
  hud->draw(graphics);
  hud->drawWindows(graphics, 0);
  hud->drawWindows(graphics, 1);
}

void TDMap::onMouseMove(int x, int y) { hud->onMouseMove(x, y); }

void TDMap::onWheel(int delta) { hud->onWheel(delta); }

void TDMap::loadSheets() {}

void TDMap::startLevel() { restartLevel(); }

void TDMap::restartLevel() {
  gameState = 3;
  gameSpeed = 0.0f;
  if (Game* game = Game::instance()) game->drawLoadingScreen();
  purse->reset();
  hud->resetSpellCooldowns();
  hud->clearWindows();
  lives = maxLives = mode == 3 ? 1.0f : 25.0f;
  gameSpeed = 1.0f;
  gameState = 0;
}

void TDMap::onLevelWon() { gameState = 1; }

void TDMap::onLevelLost() { gameState = 2; }

void TDMap::pause() {
  gameSpeed = 0.0f;
  gameState = 4;
}

void TDMap::pauseIfPlaying() {
  if (gameState == 0) pause();
}
