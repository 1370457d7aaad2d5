#pragma once
// The in-level HUD and the owner of the stack of screen windows. Windows on
// the stack get keys and typed characters bottom to top.
#include "Hud/HUDWindow.h"

#include <vector>

class TDMap;

class HUD : public HUDWindow {
 public:
  explicit HUD(TDMap* owner) : map(owner) {}
  ~HUD() override;

  void update(float dt) override;
  void draw(render::Graphics* graphics) override;
  void onKeyDown(int keyCode) override;
  void onChar(int character) override;
  void onWheel(int delta) override;
  // Stacked windows get pointer moves and releases, never presses.
  void onMouseMove(int x, int y) override;
  void onMouseUp(int x, int y) override;

  // The window is drawn and takes input from the next update on; the stack
  // owns it.
  void pushWindow(HUDWindow* window);
  const std::vector<HUDWindow*>& windows() const { return stack; }
  // Every window deleted, the bottom one first, and the ones about to be
  // pushed too; onClose is not called.
  void clearWindows();

  // The splash sequence, GameState 12.
  void openSplashScreens();
  // Every spell button's cooldown cleared.
  void resetSpellCooldowns();

 private:
  TDMap* map;
  std::vector<HUDWindow*> stack;
  std::vector<HUDWindow*> pushed;
};
