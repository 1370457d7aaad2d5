#pragma once
#include "Ostrane/Framework/GameApplication.h"

// The game's application object: design sizes, the per-user folder's names,
// the data archive, the window mode kept in the player's profile, and the
// root board that takes the keyboard directly.
class Game : public framework::GameApplication {
 public:
  Game();
  ~Game() override;

  static Game* instance() { return sInstance; }

  OEResultEnum PreInit() override;
  OEResultEnum InitGame() override;
  OEResultEnum UpdateGame(float dt) override { return OE_OK; }
  void OnActivate() override;
  // Sound pauses while the window is not active.
  void OnDeactivate() override;
  // The engine's switch, then the new choice stored in the profile.
  OEResultEnum SwitchScreenMode() override;

  // Straight to the root board, not through the frame stack.
  OEResultEnum OnKeyDown(int keyCode) override;
  OEResultEnum OnKeyUp(int keyCode) override;
  OEResultEnum OnChar(wchar_t character) override;

 private:
  static Game* sInstance;
};
