/*
 * Finds the layer that screens attach to: one set by setRootBoardLayer wins over the running
 * game's root board, and detaching goes through the child's own parent.
 */
#include "Hud/RootBoardLayer.h"

#include "App/Game.h"
#include "App/GameWindow.h"

#include "Ostrane/Gui/Layer.h"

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

void detachLayer(layer::Layer* child) {
  if (child && child->GetParent()) child->GetParent()->RemoveChild(child);
}
