/*
 * Turns Windows key and mouse input into listener events. Key events translate the virtual key
 * through a reverse table that BuildTables fills at construction; mouse events pass the point
 * through Convert, whose result in mPosition is what the listener gets. Key states advance only in
 * Update, which HandleKeyDown also runs, so extra Update calls can change when a key counts as
 * newly pressed. Listener and converter may both be null.
 */
#include "Ostrane/Core/Input/Win32/InputWin32.h"

#include <initializer_list>

namespace input {

InputWin32::InputWin32(InputListener* listener, CoordConverter* converter)
    : mListener(listener), mConverter(converter) {
  BuildTables();
}

// Fills mKeyCodes from engine code to virtual key, then inverts it into mReverse. Codes may share
// a key: 58 and 59 both map to VK_OEM_1, and looking that key up in reverse gives 59.
void InputWin32::BuildTables() {
  auto set = [this](int code, unsigned vk) { mKeyCodes[code] = static_cast<uint16_t>(vk); };
  for (int code : {8, 9, 12, 19, 27, 32}) set(code, static_cast<unsigned>(code));
  set(13, 13);
  set(271, 13);  // keypad Enter shares Return's virtual key and wins it
  for (int i = 0; i <= 9; ++i) set(48 + i, 48 + i);
  // Letter codes are lower case, 97 for a, while Windows numbers letter keys by their capitals, 65
  // for A.
  for (int i = 0; i < 26; ++i) set(97 + i, 65 + i);
  set(127, win32::VK_DELETE);
  set(58, win32::VK_OEM_1);
  set(59, win32::VK_OEM_1);
  for (int i = 0; i <= 9; ++i) set(256 + i, win32::VK_NUMPAD0 + i);
  set(266, win32::VK_DECIMAL);
  set(267, win32::VK_DIVIDE);
  set(268, win32::VK_MULTIPLY);
  set(269, win32::VK_SUBTRACT);
  set(270, win32::VK_ADD);
  set(273, win32::VK_UP);
  set(274, win32::VK_DOWN);
  set(275, win32::VK_RIGHT);
  set(276, win32::VK_LEFT);
  set(277, win32::VK_INSERT);
  set(278, win32::VK_HOME);
  set(279, win32::VK_END);
  set(280, win32::VK_PRIOR);
  set(281, win32::VK_NEXT);
  for (int i = 0; i < 15; ++i) set(282 + i, win32::VK_F1 + i);
  set(300, win32::VK_NUMLOCK);
  set(301, win32::VK_CAPITAL);
  set(302, win32::VK_SCROLL);
  set(303, win32::VK_RSHIFT);
  set(304, win32::VK_LSHIFT);
  set(305, win32::VK_RCONTROL);
  set(306, win32::VK_LCONTROL);
  set(307, win32::VK_LMENU);
  set(308, win32::VK_RMENU);
  set(311, win32::VK_LWIN);
  set(312, win32::VK_RWIN);
  set(315, win32::VK_HELP);
  set(316, win32::VK_PRINT);
  set(317, win32::VK_SNAPSHOT);
  // Walking upwards lets the higher code win a shared virtual key; the
  // generic Shift, Control and Alt keys are named by no code and stay 0.
  for (int code = 0; code < kKeyCodeCount; ++code) {
    // Codes without a key are skipped, since their 0 would otherwise overwrite entry 0 of
    // mReverse.
    if (mKeyCodes[code]) mReverse[mKeyCodes[code]] = static_cast<uint16_t>(code);
  }
}

OEResultEnum InputWin32::Update() {
  if (!win32::GetKeyboardState(mKeyboard)) return OE_FAIL;
  for (int vk = 0; vk < 256; ++vk) {
    int32_t& state = mKeyStates[vk];
    // The high bit is set while the key is down. A key seen down twice and then up twice goes
    // through pressed, held, released and up.
    if (mKeyboard[vk] & 0x80) {
      state = (state == kKeyPressed || state == kKeyHeld) ? kKeyHeld : kKeyPressed;
    } else {
      state = state == kKeyHeld ? kKeyReleased : kKeyUp;
    }
  }
  return OE_OK;
}

OEResultEnum InputWin32::HandleKeyDown(unsigned virtualKey, win32::LPARAM keyData) {
  // A failed read leaves the old states to judge this key by.
  (void)Update();
  if (virtualKey >= 256) return OE_OK;
  // A held key repeats its message: the first finds the key pressed and calls OnKeyDown, later
  // ones find it held and can only give characters.
  if (mListener && mKeyStates[virtualKey] == kKeyPressed) OE_RETURN_IF_FAILED(mListener->OnKeyDown(mReverse[virtualKey]));
  wchar_t character[2] = {};
  // A result of 1 means one UTF-16 unit was written. A key without a character gives 0 and a dead
  // key a negative value, and neither reaches OnChar. The Shift and Caps Lock states come from
  // mKeyboard.
  if (win32::ToUnicode(virtualKey, keyData, mKeyboard, character, 2, 0) == 1 && mListener) {
    return mListener->OnChar(character[0]);
  }
  return OE_OK;
}

OEResultEnum InputWin32::HandleKeyUp(unsigned virtualKey, win32::LPARAM) {
  if (!mListener) return OE_OK;
  // A virtual key outside the table is still reported, with code 0.
  return mListener->OnKeyUp(virtualKey < 256 ? mReverse[virtualKey] : 0);
}

// The result refers to mPosition itself, so its value changes with the next mouse event.
const Point2& InputWin32::Convert(const Point2& point) {
  if (mConverter) {
    mConverter->ConvertPoint(mPosition, point);
  } else {
    mPosition = point;
  }
  return mPosition;
}

// A refused button makes the calling handler return OE_FAIL before Convert, so mPosition stays as
// it was and the listener is not called.
bool InputWin32::SetButton(int button, int state) {
  if (button < 0 || button >= 4) return false;
  mButtonStates[button] = state;
  return true;
}

OEResultEnum InputWin32::HandleMouseDown(const Point2& point, int button) {
  if (!SetButton(button, kButtonPressed)) return OE_FAIL;
  Convert(point);
  return mListener ? mListener->OnMouseDown(mPosition, button) : OE_OK;
}

OEResultEnum InputWin32::HandleMouseUp(const Point2& point, int button) {
  if (!SetButton(button, kButtonUp)) return OE_FAIL;
  Convert(point);
  return mListener ? mListener->OnMouseUp(mPosition, button) : OE_OK;
}

OEResultEnum InputWin32::HandleMouseDoubleClick(const Point2& point, int button) {
  if (!SetButton(button, kButtonDoubleClicked)) return OE_FAIL;
  Convert(point);
  return mListener ? mListener->OnMouseDoubleClick(mPosition, button) : OE_OK;
}

OEResultEnum InputWin32::HandleMouseMove(const Point2& point) {
  Convert(point);
  if (!mListener) return OE_OK;
  // Only a plain press drags: after a double click the held button moves.
  for (int32_t state : mButtonStates) {
    // One pressed button is enough, and returning here gives a single drag event even when two are
    // pressed.
    if (state == kButtonPressed) return mListener->OnMouseDrag(mPosition);
  }
  return mListener->OnMouseMove(mPosition);
}

// The value is passed on as received; only the position is converted, and the button states are
// left alone.
OEResultEnum InputWin32::HandleMouseWheel(const Point2& point, int value) {
  Convert(point);
  return mListener ? mListener->OnMouseWheel(mPosition, value) : OE_OK;
}

OEResultEnum InputWin32::HandleMouseLeave(const Point2& point) {
  Convert(point);
  return mListener ? mListener->OnMouseLeave(mPosition) : OE_OK;
}

} // namespace input
