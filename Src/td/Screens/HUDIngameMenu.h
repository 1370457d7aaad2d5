#pragma once
// The pause menu over "td/data/ingame": hover buttons reporting "resume",
// "restart", "options", "mmenu", "levels" and "close", the caption, and the
// main-menu icon drawn over the buttons. The level controller pushes it
// when the level is paused.
#include "Hud/HUDWindow.h"

#include <vector>

class HUDIngameMenu : public HUDWindow {
 public:
  HUDIngameMenu();
  ~HUDIngameMenu() override;

  void draw(render::Graphics* graphics) override;
  void update(float dt) override;
  void onMouseMove(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDown(int x, int y) override;
  // The first hover button under the point, with the sound tag "simple".
  std::wstring click(int x, int y) override;

  std::vector<HUDButtonOver*> hoverButtons;
};
