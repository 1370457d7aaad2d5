#pragma once
// The confirmation that guards skipping the tutorial, held in the root
// board's first overlay slot: the box of "td/data/mm" with its caption, its
// message and two hover buttons, cancel first and ok second. Confirming
// switches the tutorial off; either answer closes it.
#include "Hud/HUDWindow.h"

#include <vector>

class HUDButtonOver;

class HUDConfirmTutorialCancelDialog : public HUDWindow {
 public:
  HUDConfirmTutorialCancelDialog();
  ~HUDConfirmTutorialCancelDialog() override;

  void draw(render::Graphics* graphics) override;
  void update(float dt) override;
  void onMouseMove(int x, int y) override;
  void onMouseDown(int x, int y) override;
  // Over the first button cancels, over the second confirms. Without its
  // buttons (art missing) any release cancels, so the overlay never keeps
  // the mouse with no way out.
  void onMouseUp(int x, int y) override;

  void confirm();
  void cancel();

  std::vector<HUDButtonOver*> hoverButtons;
};
