#pragma once
// The title screen over "td/main_menu": hover buttons, the greeting, four
// looping effects over the art. It reports what was clicked; the strip at
// the bottom (y 721 to 1023) is "profile", silently.
#include "Hud/HUDWindow.h"

#include <vector>

namespace render {
class ParticleEmitter;
}

class HUDMainMenu : public HUDWindow {
 public:
  HUDMainMenu();
  ~HUDMainMenu() override;

  void draw(render::Graphics* graphics) override;
  void update(float dt) override;
  // The greeting.
  void refresh() override;
  void onMouseMove(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDown(int x, int y) override;
  std::wstring click(int x, int y) override;

  std::vector<HUDButtonOver*> hoverButtons;
  std::vector<render::ParticleEmitter*> effects;
};
