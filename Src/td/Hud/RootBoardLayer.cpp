#include "Hud/RootBoardLayer.h"

#include "App/Game.h"
#include "App/GameWindow.h"

#include "Ostrane/Gui/Layer.h"

layer::Layer* rootBoardLayer() {
  Game* game = Game::instance();
  GameWindow* board = game ? game->rootBoard() : nullptr;
  return board ? board->GetLayer() : nullptr;
}

void detachLayer(layer::Layer* child) {
  if (child && child->GetParent()) child->GetParent()->RemoveChild(child);
}
