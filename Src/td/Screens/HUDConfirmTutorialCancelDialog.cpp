#include "Screens/HUDConfirmTutorialCancelDialog.h"

#include "App/GameWindow.h"
#include "Content/LocalStrings.h"
#include "Hud/ConfirmationOpeners.h"
#include "Hud/HUDButtonOver.h"
#include "Screens/Tutorial/TDTutorial.h"

HUDConfirmTutorialCancelDialog::HUDConfirmTutorialCancelDialog() {
  drawLayer = 1;
  loadHoverButtonScreen(L"td/data/mm", hoverButtons);
  setFrameVisible(L"input", false);
  setText(L"caption", LocalStrings::Instance()->get(L"tutorial_skip_caption"));
  setText(L"message", LocalStrings::Instance()->get(L"tutorial_skip_message"));
}

HUDConfirmTutorialCancelDialog::~HUDConfirmTutorialCancelDialog() {
  for (HUDButtonOver* button : hoverButtons) delete button;
}

void HUDConfirmTutorialCancelDialog::draw(render::Graphics* graphics) {
  HUDWindow::draw(graphics);
  for (HUDButtonOver* button : hoverButtons) button->draw(graphics);
}

void HUDConfirmTutorialCancelDialog::update(float dt) {
  HUDWindow::update(dt);
  if (GameWindow* board = TDTutorial::board()) {
    pointerX = static_cast<float>(board->pointerX);
    pointerY = static_cast<float>(board->pointerY);
  }
  for (HUDButtonOver* button : hoverButtons) button->update(dt);
}

void HUDConfirmTutorialCancelDialog::onMouseMove(int x, int y) {
  HUDWindow::onMouseMove(x, y);
  for (HUDButtonOver* button : hoverButtons) button->onMouseMove(x, y);
}

void HUDConfirmTutorialCancelDialog::onMouseDown(int x, int y) {
  for (HUDButtonOver* button : hoverButtons) button->onMouseDown(x, y);
}

void HUDConfirmTutorialCancelDialog::onMouseUp(int x, int y) {
  if (hoverButtons.size() < 2) {
    cancel();
    return;
  }
  for (size_t i = 0; i < hoverButtons.size(); ++i) {
    if (!hoverButtons[i]->hitTest(x, y)) continue;
    if (i == 0) cancel();
    if (i == 1) confirm();
    return;
  }
}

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

HUDWindow* makeTutorialCancelDialog() { return new HUDConfirmTutorialCancelDialog(); }
