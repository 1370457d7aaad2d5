#pragma once
// The portable main window. Each task update handles at most one message,
// then runs one frame, or instead of the frame the switch between window
// and full screen that Alt+Enter asked for. The game framework fills in the
// frame and the switch.
#include "Ostrane/Core/App/Win32/WindowWin32.h"

namespace app {

class Window : public WindowWin32 {
 public:
  using WindowWin32::WindowWin32;

  // The stored outer size.
  virtual int GetWidth() const { return WindowSize().width; }
  virtual int GetHeight() const { return WindowSize().height; }

 protected:
  OEResultEnum OnUpdate(float dt) override;

  virtual OEResultEnum OnFrame(float dt) { return OE_OK; }
  virtual OEResultEnum OnSwitchScreenMode() { return OE_OK; }
};

} // namespace app
