#pragma once
// Keyboard and mouse messages of the main window to an InputListener, with
// pointer positions converted to design coordinates.
//
// A four-state table over the 256 virtual keys, refreshed once per frame
// and at every key-down, makes each physical press one key-down event
// however long the key is held, while characters repeat with the keyboard.
#include "Ostrane/Core/Input/CoordConverter.h"
#include "Ostrane/Core/Input/InputListener.h"
#include "Platform/win32/Win32Input.h"

#include <cstdint>

namespace input {

class InputWin32 {
 public:
  // Key states.
  static constexpr int kKeyUp = 0;
  static constexpr int kKeyPressed = 1;   // went down at the last update
  static constexpr int kKeyHeld = 2;
  static constexpr int kKeyReleased = 3;  // went up at the last update
  // Button states.
  static constexpr int kButtonUp = 0;
  static constexpr int kButtonPressed = 1;
  static constexpr int kButtonDoubleClicked = 4;

  static constexpr int kKeyCodeCount = 324;

  InputWin32(InputListener* listener, CoordConverter* converter);
  InputWin32(const InputWin32&) = delete;
  InputWin32& operator=(const InputWin32&) = delete;

  // Reads the keyboard and advances every key's state; 1 when the keyboard
  // cannot be read (the states are then left as they were).
  OEResultEnum Update();

  // From WM_KEYDOWN/WM_SYSKEYDOWN and WM_KEYUP/WM_SYSKEYUP.
  OEResultEnum HandleKeyDown(unsigned virtualKey, win32::LPARAM keyData);
  OEResultEnum HandleKeyUp(unsigned virtualKey, win32::LPARAM keyData);

  // Points are client pixels. Buttons 0-3; anything else is refused with 1.
  OEResultEnum HandleMouseDown(const Point2& point, int button);
  OEResultEnum HandleMouseUp(const Point2& point, int button);
  OEResultEnum HandleMouseDoubleClick(const Point2& point, int button);
  OEResultEnum HandleMouseMove(const Point2& point);
  OEResultEnum HandleMouseWheel(const Point2& point, int value);
  OEResultEnum HandleMouseLeave(const Point2& point);

  int KeyState(unsigned virtualKey) const { return virtualKey < 256 ? mKeyStates[virtualKey] : kKeyUp; }
  int ButtonState(int button) const { return button >= 0 && button < 4 ? mButtonStates[button] : kButtonUp; }
  const Point2& LastPosition() const { return mPosition; }
  // Engine key code of a virtual key (0 for keys without one), and back.
  int KeyCodeOf(unsigned virtualKey) const { return virtualKey < 256 ? mReverse[virtualKey] : 0; }
  unsigned VirtualKeyOf(int keyCode) const {
    return keyCode >= 0 && keyCode < kKeyCodeCount ? mKeyCodes[keyCode] : 0;
  }

 private:
  const Point2& Convert(const Point2& point);
  bool SetButton(int button, int state);
  void BuildTables();

  InputListener* mListener;
  CoordConverter* mConverter;
  Point2 mPosition;
  int32_t mButtonStates[4] = {};
  int32_t mKeyStates[256] = {};
  win32::BYTE mKeyboard[256] = {};
  uint16_t mKeyCodes[kKeyCodeCount] = {};
  uint16_t mReverse[256] = {};
};

} // namespace input
