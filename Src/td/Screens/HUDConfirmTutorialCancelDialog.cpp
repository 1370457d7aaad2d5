/*
 * Asks before the tutorial is skipped: both answers close the dialog through alive, then act on
 * the shared tutorial object.
 */
#include "Screens/HUDConfirmTutorialCancelDialog.h"

#include "Content/LocalStrings.h"
#include "Hud/ConfirmationOpeners.h"
#include "Screens/Tutorial/TDTutorial.h"

HUDConfirmTutorialCancelDialog::HUDConfirmTutorialCancelDialog()
    : HUDModalDialog(LocalStrings::Instance()->get(L"tutorial_skip_caption"),
                     LocalStrings::Instance()->get(L"tutorial_skip_message")) {}

void HUDConfirmTutorialCancelDialog::confirm() {
  alive = false;
  // The tutorial is stopped first, then the step it was showing is hidden.
  TDTutorial::instance()->stop();
  TDTutorial::instance()->hideStep();
}

void HUDConfirmTutorialCancelDialog::cancel() {
  alive = false;
  // The skip button shows and takes input again.
  TDTutorial::instance()->skipShown = true;
}

HUDWindow* makeTutorialCancelDialog() { return new HUDConfirmTutorialCancelDialog(); }
