#include "Hud/RootBoardLayer.h"

#include "App/Game.h"
#include "App/GameWindow.h"

namespace {
layer::Layer* gNamedRoot = nullptr;
}

layer::Layer* rootBoardLayer() {
  if (gNamedRoot) return gNamedRoot;
  Game* game = Game::instance();
  GameWindow* board = game ? game->rootBoard() : nullptr;
  return board ? board->GetLayer() : nullptr;
}

void setRootBoardLayer(layer::Layer* root) { gNamedRoot = root; }
