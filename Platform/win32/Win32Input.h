#pragma once
// Keyboard of the Win32 stand-in: virtual-key codes, the key-state snapshot
// and key-to-character translation.
//
// Key messages carry Win32's key data in the low 32 bits of lParam: repeat
// count (bits 0-15, always 1), the key's scan code (bits 16-23; SDL's
// scancode, which is the USB usage number), extended key (bit 24), Alt held
// (bit 29), previous state (bit 30) and transition (bit 31). A key-down for
// which the keyboard layout produced text also carries that text, as up to
// two UTF-16 units in bits 32-47 and 48-63, for ToUnicode.
#include "Platform/win32/Win32Messages.h"

#include <cstdint>

namespace win32 {

using BYTE = uint8_t;

constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_PRINT = 0x2A;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_HELP = 0x2F;
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_RWIN = 0x5C;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F24 = 0x87;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
constexpr UINT VK_LSHIFT = 0xA0;
constexpr UINT VK_RSHIFT = 0xA1;
constexpr UINT VK_LCONTROL = 0xA2;
constexpr UINT VK_RCONTROL = 0xA3;
constexpr UINT VK_LMENU = 0xA4;
constexpr UINT VK_RMENU = 0xA5;
constexpr UINT VK_OEM_1 = 0xBA;
constexpr UINT VK_OEM_PLUS = 0xBB;
constexpr UINT VK_OEM_COMMA = 0xBC;
constexpr UINT VK_OEM_MINUS = 0xBD;
constexpr UINT VK_OEM_PERIOD = 0xBE;
constexpr UINT VK_OEM_2 = 0xBF;
constexpr UINT VK_OEM_3 = 0xC0;
constexpr UINT VK_OEM_4 = 0xDB;
constexpr UINT VK_OEM_5 = 0xDC;
constexpr UINT VK_OEM_6 = 0xDD;
constexpr UINT VK_OEM_7 = 0xDE;
constexpr UINT VK_OEM_102 = 0xE2;

// The 256 key bytes as of the key messages taken from the queue so far:
// bit 7 down, bit 0 toggled (Caps Lock, Num Lock). Both the generic and the
// left/right entries of Shift, Control and Alt are kept.
BOOL GetKeyboardState(BYTE* keys);
// Bit 15 set when down, bit 0 when toggled, from the same snapshot.
int16_t GetKeyState(int virtualKey);

// Translates a key-down to characters (UTF-16 units) with the layout, Shift
// and Caps Lock: the text the layout produced for this press when the key
// data carries it, the control characters of Return, Backspace, Escape, Tab
// and Ctrl+letter, and, while SDL's text input is off, the layout's
// character for the key. Returns the number of units written, 0 for none.
int ToUnicode(UINT virtualKey, LPARAM keyData, const BYTE* keys, wchar_t* buffer, int size, UINT flags);

} // namespace win32
