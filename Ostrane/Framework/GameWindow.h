#pragma once
// The game's main window: each pass runs one frame of the game application,
// or instead the switch between window and full screen that Alt+Enter asked
// for, and reports activation changes to the application.
#include "Ostrane/Core/App/Window.h"

namespace framework {

class GameApplication;

class GameWindow : public app::Window {
 public:
  GameWindow(GameApplication& application, input::InputWin32* input);

 protected:
  OEResultEnum OnFrame(float dt) override;
  OEResultEnum OnSwitchScreenMode() override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  GameApplication& mApplication;
};

} // namespace framework
