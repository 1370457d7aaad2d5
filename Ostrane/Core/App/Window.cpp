#include "Ostrane/Core/App/Window.h"

namespace app {

OEResultEnum Window::OnUpdate(float dt) {
  OE_RETURN_IF_FAILED(WindowWin32::Update(dt));
  // No frames before the window exists or once it is gone.
  if (!IsCreated() || IsDestroyed()) return OE_OK;
  if (TakeModeSwitchRequest()) return OnSwitchScreenMode();
  return OnFrame(dt);
}

} // namespace app
