#include "Screens/HUDConfirmTutorialCancelDialog.h"

#include "App/GameWindow.h"
#include "Screens/Tutorial/TDTutorial.h"

HUDConfirmTutorialCancelDialog::HUDConfirmTutorialCancelDialog() = default;

void HUDConfirmTutorialCancelDialog::confirm() {
  alive = false;
  TDTutorial::instance()->stop();
  TDTutorial::instance()->hideStep();
}

void HUDConfirmTutorialCancelDialog::cancel() {
  alive = false;
  // The skip button shows and takes input again.
  TDTutorial::instance()->skipShown = true;
}

void openTutorialCancelDialog() {
  if (GameWindow* board = TDTutorial::board()) board->openConfirmation(new HUDConfirmTutorialCancelDialog());
}
