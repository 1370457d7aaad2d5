#include "Ostrane/Framework/GameWindow.h"

#include "Ostrane/Framework/GameApplication.h"

namespace framework {

// Not deleted by the task tree: the application deletes its window. While
// the window task lives it keeps the application running.
GameWindow::GameWindow(GameApplication& application, input::InputWin32* input)
    : app::Window(input, false, false, true), mApplication(application) {}

OEResultEnum GameWindow::OnFrame(float dt) { return mApplication.Frame(dt); }

OEResultEnum GameWindow::OnSwitchScreenMode() { return mApplication.SwitchScreenMode(); }

void GameWindow::OnActivate() { mApplication.OnActivate(); }

void GameWindow::OnDeactivate() { mApplication.OnDeactivate(); }

} // namespace framework
