#include "Screens/Tutorial/TutorialButton.h"

#include "Screens/HUDConfirmTutorialCancelDialog.h"
#include "Screens/Tutorial/TDTutorial.h"

#include "Ostrane/Core/Render/Image.h"

TutorialButton::~TutorialButton() {
  delete normalPicture;
  delete overPicture;
}

bool TutorialButton::click(int x, int y) {
  if (!hitTest(x, y)) return false;
  TDTutorial::instance()->skipShown = false;
  openTutorialCancelDialog();
  return true;
}
