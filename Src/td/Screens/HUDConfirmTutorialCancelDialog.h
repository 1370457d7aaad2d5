#pragma once
// The confirmation that guards skipping the tutorial, held in the root
// board's first overlay slot. Confirming switches the tutorial off;
// cancelling brings its skip button back.
#include "Screens/HUDModalDialog.h"

class HUDConfirmTutorialCancelDialog : public HUDModalDialog {
 public:
  HUDConfirmTutorialCancelDialog();

  void confirm() override;
  void cancel() override;
};
