#pragma once
// The message box with both buttons at their places in the art: the first
// cancels, the second confirms. Either closes it; the confirmations built
// on it act on their own answer.
#include "Screens/HUDModalMessage.h"

class HUDModalDialog : public HUDModalMessage {
 public:
  HUDModalDialog(const std::wstring& caption, const std::wstring& message);

  // Over the first button cancels, over the second confirms, elsewhere
  // nothing. Without both buttons (art missing) any release cancels, so
  // the dialog never keeps the mouse with no way out.
  void onMouseUp(int x, int y) override;

  virtual void confirm() { alive = false; }
  virtual void cancel() { alive = false; }
};
