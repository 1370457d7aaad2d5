/*
 * Turns the one-button message box into a question by undoing the shift and the hiding done in the
 * base constructor, and answers on mouse release.
 */
#include "Screens/HUDModalDialog.h"

#include "Hud/HUDButtonOver.h"
#include "Hud/ScreenFactory.h"

HUDModalDialog::HUDModalDialog(const std::wstring& caption, const std::wstring& message)
    : HUDModalMessage(caption, message, -1) {
  if (HUDButtonOver* ok = okButton()) ok->xOffset = 0.0f;
  if (HUDButtonOver* cancel = cancelButton()) cancel->visible = true;
}

void HUDModalDialog::onMouseUp(int x, int y) {
  // Read before the buttons get the release, which could change their state.
  const int hit = hoverButtonAt(hoverButtons, x, y);
  releaseHoverButtons(hoverButtons, x, y);
  if (hoverButtons.size() < 2) {
    cancel();
    return;
  }
  if (hit == 0) cancel();
  if (hit == 1) confirm();
}

HUDWindow* makeModalDialog(const std::wstring& caption, const std::wstring& message) {
  return new HUDModalDialog(caption, message);
}
