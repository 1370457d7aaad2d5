#pragma once
// The confirmation that guards deleting the current profile, held in the
// root board's first overlay slot. Confirming deletes it and lets the
// screen below (the profiles) show the list that is left.
#include "Screens/HUDModalDialog.h"

class HUDConfirmProfileDeletionDialog : public HUDModalDialog {
 public:
  HUDConfirmProfileDeletionDialog();

  void confirm() override;
};
