/*
 * Hands a newly made confirmation dialog to the root board, or deletes it when there is no game or
 * board, so that it does not leak.
 */
#include "Hud/ConfirmationOpeners.h"

#include "App/Game.h"
#include "App/GameWindow.h"
#include "Hud/HUDWindow.h"

namespace {

void openConfirmation(HUDWindow* dialog) {
  Game* game = Game::instance();
  GameWindow* board = game ? game->rootBoard() : nullptr;
  if (board) {
    board->openConfirmation(dialog);
  } else {
    delete dialog;
  }
}

} // namespace

void openTutorialCancelDialog() { openConfirmation(makeTutorialCancelDialog()); }

void openProfileDeletionDialog() { openConfirmation(makeProfileDeletionDialog()); }
