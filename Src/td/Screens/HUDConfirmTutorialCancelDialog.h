#pragma once
// The confirmation that guards skipping the tutorial, held in the root
// board's first overlay slot. Confirming switches the tutorial off; either
// answer closes it.
#include "Hud/HUDWindow.h"

class HUDConfirmTutorialCancelDialog : public HUDWindow {
 public:
  HUDConfirmTutorialCancelDialog();

  void confirm();
  void cancel();
};

// A new dialog into the root board's first overlay; nothing without a board.
void openTutorialCancelDialog();
