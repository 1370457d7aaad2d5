#pragma once
// The player-name entry over "td/data/mm", for a new profile (state 14)
// or the current one's new name (state 15). It keeps the level
// controller's typed name equal to its own and shows its ok button only
// for a name that can be taken: not empty and unlike every stored name,
// letter case counting. Typing: at most 16 characters, no spaces, only
// what the name font can show; Backspace takes the last one back.
#include "Hud/HUDWindow.h"
#include "Hud/HoverButtons.h"

class HUDModalInput : public HUDWindow {
 public:
  HUDModalInput();
  ~HUDModalInput() override;

  void draw(render::Graphics* graphics) override;
  void update(float dt) override;
  void onMouseMove(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onChar(int character) override;
  void onKeyDown(int keyCode) override;
  // Acts on its own "ok", and on "cancel" while renaming; the window and
  // the menu below it leave the stack then but are deleted only at the
  // HUD's next update.
  std::wstring click(int x, int y) override;

  static bool isValidName(const std::wstring& name);

  HoverButtonList hoverButtons;
  const TDFrameEntry* nameField = nullptr; // not owned
  std::wstring name;

 private:
  // The typed name to the level controller, and the ok button's look.
  void nameChanged();
};
