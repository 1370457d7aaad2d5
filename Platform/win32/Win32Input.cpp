/*
 * Turns SDL keyboard events into Win32 key and character messages and keeps the key state that
 * programs query. TranslateKeyEvent and TranslateTextEvent run on the event side and post
 * messages; OnMessageRemoved runs on the queue side and updates the 256 key bytes from the
 * messages it is given. The two sides share one Keyboard object but separate fields, so
 * GetKeyboardState and GetKeyState reflect the messages already taken, not events still waiting.
 * ToUnicode later prefers the text that was attached to a key-down over working a character out
 * from the layout.
 */
#include "Platform/win32/Win32Input.h"

#include "Platform/win32/Win32Internal.h"
#include "Platform/win32/Win32Process.h"

#include <SDL.h>
#include <cstring>

namespace win32 {

static_assert(sizeof(LPARAM) == 8, "key text travels in the upper half of lParam");

namespace {

// The code 0 means that the key has no Win32 counterpart. `extended` ends up as bit 24 of the key
// data and separates keys that share a code, such as the two Enter keys.
struct KeyMapping {
  UINT vk = 0;
  bool extended = false;
};

// Keys as Win32 reports them: letters by the layout's letter, everything
// else by position. Modifiers arrive with their generic code.
KeyMapping MapKey(const SDL_Keysym& key) {
  const SDL_Scancode sc = key.scancode;
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    // On a French layout the key in the US Q position yields 'a' and is reported as 'A'. When the
    // layout gives no Latin letter there, as with Cyrillic, the line below falls back to the US
    // letter of that position.
    if (key.sym >= 'a' && key.sym <= 'z') return {static_cast<UINT>(key.sym - 'a' + 'A')};
    return {static_cast<UINT>('A' + (sc - SDL_SCANCODE_A))};
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return {static_cast<UINT>('1' + (sc - SDL_SCANCODE_1))};
  // SDL places the scan code of 0 after that of 9, so 0 cannot be computed with the range above.
  if (sc == SDL_SCANCODE_0) return {'0'};
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return {VK_F1 + (sc - SDL_SCANCODE_F1)};
  // F13 to F24 form a separate scan code range but continue the same run of virtual keys: F13
  // becomes 0x70 + 12 = 0x7C.
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return {VK_F1 + 12 + (sc - SDL_SCANCODE_F13)};
  const bool numLock = (key.mod & KMOD_NUM) != 0;
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) {
    // The keypad range also runs 1 to 9 and then 0. Keypad 7 gives digit 7, which is VK_NUMPAD0 +
    // 7 with Num Lock on and kNavigation[7], VK_HOME, with it off.
    const int digit = sc == SDL_SCANCODE_KP_0 ? 0 : 1 + (sc - SDL_SCANCODE_KP_1);
    if (numLock) return {VK_NUMPAD0 + digit};
    static const UINT kNavigation[10] = {VK_INSERT, VK_END,  VK_DOWN, VK_NEXT, VK_LEFT,
                                         VK_CLEAR,  VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR};
    // Not marked as extended, which tells the keypad's Home from the dedicated Home key below.
    return {kNavigation[digit]};
  }
  switch (sc) {
    case SDL_SCANCODE_RETURN: return {VK_RETURN};
    case SDL_SCANCODE_KP_ENTER: return {VK_RETURN, true};
    case SDL_SCANCODE_ESCAPE: return {VK_ESCAPE};
    case SDL_SCANCODE_BACKSPACE: return {VK_BACK};
    case SDL_SCANCODE_TAB: return {VK_TAB};
    case SDL_SCANCODE_SPACE: return {VK_SPACE};
    case SDL_SCANCODE_MINUS: return {VK_OEM_MINUS};
    case SDL_SCANCODE_EQUALS: return {VK_OEM_PLUS};
    case SDL_SCANCODE_LEFTBRACKET: return {VK_OEM_4};
    case SDL_SCANCODE_RIGHTBRACKET: return {VK_OEM_6};
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return {VK_OEM_5};
    case SDL_SCANCODE_SEMICOLON: return {VK_OEM_1};
    case SDL_SCANCODE_APOSTROPHE: return {VK_OEM_7};
    case SDL_SCANCODE_GRAVE: return {VK_OEM_3};
    case SDL_SCANCODE_COMMA: return {VK_OEM_COMMA};
    case SDL_SCANCODE_PERIOD: return {VK_OEM_PERIOD};
    case SDL_SCANCODE_SLASH: return {VK_OEM_2};
    case SDL_SCANCODE_NONUSBACKSLASH: return {VK_OEM_102};
    case SDL_SCANCODE_CAPSLOCK: return {VK_CAPITAL};
    case SDL_SCANCODE_PRINTSCREEN: return {VK_SNAPSHOT, true};
    case SDL_SCANCODE_SCROLLLOCK: return {VK_SCROLL};
    case SDL_SCANCODE_PAUSE: return {VK_PAUSE};
    case SDL_SCANCODE_INSERT: return {VK_INSERT, true};
    case SDL_SCANCODE_HOME: return {VK_HOME, true};
    case SDL_SCANCODE_PAGEUP: return {VK_PRIOR, true};
    case SDL_SCANCODE_DELETE: return {VK_DELETE, true};
    case SDL_SCANCODE_END: return {VK_END, true};
    case SDL_SCANCODE_PAGEDOWN: return {VK_NEXT, true};
    case SDL_SCANCODE_RIGHT: return {VK_RIGHT, true};
    case SDL_SCANCODE_LEFT: return {VK_LEFT, true};
    case SDL_SCANCODE_DOWN: return {VK_DOWN, true};
    case SDL_SCANCODE_UP: return {VK_UP, true};
    case SDL_SCANCODE_NUMLOCKCLEAR: return {VK_NUMLOCK, true};
    case SDL_SCANCODE_KP_DIVIDE: return {VK_DIVIDE, true};
    case SDL_SCANCODE_KP_MULTIPLY: return {VK_MULTIPLY};
    case SDL_SCANCODE_KP_MINUS: return {VK_SUBTRACT};
    case SDL_SCANCODE_KP_PLUS: return {VK_ADD};
    case SDL_SCANCODE_KP_PERIOD: return {numLock ? VK_DECIMAL : VK_DELETE};
    case SDL_SCANCODE_APPLICATION: return {VK_APPS, true};
    case SDL_SCANCODE_HELP: return {VK_HELP};
    case SDL_SCANCODE_CLEAR: return {VK_CLEAR};
    case SDL_SCANCODE_LCTRL: return {VK_CONTROL};
    case SDL_SCANCODE_RCTRL: return {VK_CONTROL, true};
    // Both Shift keys look the same here, without the extended bit; SidedKey separates them by
    // scan code later.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return {VK_SHIFT};
    case SDL_SCANCODE_LALT: return {VK_MENU};
    case SDL_SCANCODE_RALT: return {VK_MENU, true};
    case SDL_SCANCODE_LGUI: return {VK_LWIN, true};
    case SDL_SCANCODE_RGUI: return {VK_RWIN, true};
    default: return {0};
  }
}

// The left/right entry a generic modifier also sets, from its scan code.
UINT SidedKey(UINT vk, unsigned scanCode) {
  switch (vk) {
    case VK_SHIFT: return scanCode == SDL_SCANCODE_RSHIFT ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return scanCode == SDL_SCANCODE_RCTRL ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return scanCode == SDL_SCANCODE_RALT ? VK_RMENU : VK_LMENU;
    default: return 0;
  }
}

// State shared by the event side and the queue side. The key bytes and the modifier flags may
// differ while messages are still queued, so one must not stand in for the other.
struct Keyboard {
  // Snapshot as of the messages taken from the queue.
  BYTE keys[256] = {};
  bool togglesRead = false;
  // Modifiers as of the events translated so far, for WM_SYSKEYDOWN.
  bool altDown = false;
  bool controlDown = false;
};

Keyboard& TheKeyboard() {
  static Keyboard keyboard;
  return keyboard;
}

void ReadToggles(Keyboard& keyboard) {
  // The lock states are taken from SDL once, as a starting point; later changes come from key
  // messages through SetKey. Before video is up the read is put off, not marked as done.
  if (keyboard.togglesRead || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  keyboard.togglesRead = true;
  const SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_CAPS) keyboard.keys[VK_CAPITAL] |= 0x01;
  if (mod & KMOD_NUM) keyboard.keys[VK_NUMLOCK] |= 0x01;
}

void SetKey(Keyboard& keyboard, UINT vk, bool down) {
  if (vk == 0 || vk > 255) return;
  BYTE& entry = keyboard.keys[vk];
  if (down) {
    // A toggle flips only on the change from up to down, so auto-repeat does not flip it again.
    // Caps Lock goes 0x00, 0x81 on press, 0x01 on release, then 0x80 and 0x00 for the second press
    // and release.
    if (!(entry & 0x80) && (vk == VK_CAPITAL || vk == VK_NUMLOCK)) entry ^= 0x01;
    entry |= 0x80;
  } else {
    entry &= static_cast<BYTE>(~0x80);
  }
}

bool Down(const BYTE* keys, UINT vk) { return (keys[vk] & 0x80) != 0; }

// The two strings are parallel and must stay in the same order: '2' is at index 2 in the first and
// '@' at index 2 in the second. Characters not listed come back unchanged.
wchar_t ShiftedUs(wchar_t c) {
  static const char kPlain[] = "`1234567890-=[]\\;',./";
  static const char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
  const char* at = c < 128 ? std::strchr(kPlain, static_cast<char>(c)) : nullptr;
  // strchr also finds the terminating zero when c is 0; the test of *at rules that out.
  return at && *at ? static_cast<wchar_t>(kShifted[at - kPlain]) : c;
}

// The layout's character for a key when no text came with it.
wchar_t LayoutCharacter(unsigned scanCode, const BYTE* keys) {
  const SDL_Keycode sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scanCode));
  // Keys without a character have the scancode mask bit set in their SDL code. The upper limit
  // keeps surrogates and anything beyond them out, so the result is one UTF-16 unit.
  if (sym <= 0 || (sym & SDLK_SCANCODE_MASK) || sym >= 0xD800) return 0;
  const bool shift = Down(keys, VK_SHIFT);
  const bool caps = (keys[VK_CAPITAL] & 0x01) != 0;
  wchar_t c = static_cast<wchar_t>(sym);
  // Shift and Caps Lock cancel each other: with both active, 'a' stays 'a'. Caps Lock has no
  // effect on the other characters below.
  if (c >= L'a' && c <= L'z') return (shift != caps) ? static_cast<wchar_t>(c - L'a' + L'A') : c;
  if (c < 32 || c == 127) return 0;
  return shift ? ShiftedUs(c) : c;
}

} // namespace

namespace detail {

void TranslateKeyEvent(HWND window, const SDL_KeyboardEvent& event) {
  Keyboard& keyboard = TheKeyboard();
  const bool down = event.state == SDL_PRESSED;
  const KeyMapping mapping = MapKey(event.keysym);
  // The flags are updated before the message is chosen, so pressing Alt already counts as Alt
  // held. On its release the flag is already false, which is why altContext has a second
  // condition.
  if (mapping.vk == VK_MENU) keyboard.altDown = down;
  if (mapping.vk == VK_CONTROL) keyboard.controlDown = down;
  if (mapping.vk == 0) return;
  // Alt without Control (AltGr is both) makes the system variants, and so
  // does F10, as on Win32; a released Alt reports WM_SYSKEYUP.
  const bool altContext = keyboard.altDown || (!down && mapping.vk == VK_MENU);
  const bool system = (altContext && !keyboard.controlDown) || mapping.vk == VK_F10;
  // The A key has SDL scan code 4, so its first press gives 0x00040001 and its release, with bits
  // 30 and 31 added, 0xC0040001.
  uint32_t data = 1u | ((static_cast<uint32_t>(event.keysym.scancode) & 0xFF) << 16);
  if (mapping.extended) data |= 1u << 24;
  if (altContext) data |= 1u << 29;
  if (!down || event.repeat) data |= 1u << 30;
  if (!down) data |= 1u << 31;
  const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  // The data is unsigned, so widening it leaves the upper half of lParam zero even with bit 31
  // set. TranslateTextEvent reads that zero as "no text attached yet".
  PostMessageW(window, message, mapping.vk, static_cast<LPARAM>(data));
}

void TranslateTextEvent(HWND window, const SDL_TextInputEvent& event) {
  const std::wstring text = Utf8ToWide(std::string(event.text, strnlen(event.text, sizeof(event.text))));
  std::u16string units;
  for (wchar_t c : text) {
    const char32_t code = static_cast<char32_t>(c);
    // Characters beyond 0xFFFF need a surrogate pair. U+1F600 leaves 0xF600 after the subtraction,
    // giving 0xD83D and 0xDE00.
    if (code >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
  }
  // One character typed by one key press belongs to that press's key-down.
  if (text.size() == 1 && !units.empty()) {
    MSG* key = FindNewestMessage(window, WM_KEYDOWN, WM_SYSCHAR);
    // A press that already carries text is left alone, so a second text event cannot overwrite the
    // first.
    if (key && (key->message == WM_KEYDOWN || key->message == WM_SYSKEYDOWN) && (key->lParam >> 32) == 0) {
      uint64_t attached = static_cast<uint64_t>(units[0]);
      // The first unit goes into the low 16 bits and the second above it: the pair 0xD83D, 0xDE00
      // is stored as 0xDE00D83D.
      if (units.size() > 1) attached |= static_cast<uint64_t>(units[1]) << 16;
      key->lParam = static_cast<LPARAM>((static_cast<uint64_t>(key->lParam) & 0xFFFFFFFFu) | (attached << 32));
    }
  }
  for (char16_t unit : units) PostMessageW(window, WM_CHAR, unit, 1);
}

void OnMessageRemoved(const MSG& msg) {
  Keyboard& keyboard = TheKeyboard();
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      // The starting lock states must be in place before this key is applied, as SetKey flips them
      // relative to the current value.
      ReadToggles(keyboard);
      const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
      const UINT vk = static_cast<UINT>(msg.wParam);
      const unsigned scanCode = (static_cast<uint64_t>(msg.lParam) >> 16) & 0xFF;
      SetKey(keyboard, vk, down);
      const UINT sided = SidedKey(vk, scanCode);
      if (sided) {
        SetKey(keyboard, sided, down);
        // The generic entry stays down while either side is.
        const UINT left = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        // With both Shift keys down, releasing the left one first clears VK_SHIFT and VK_LSHIFT;
        // this line sets VK_SHIFT again because VK_RSHIFT is still down. Left + 1 relies on each
        // right code following its left one.
        SetKey(keyboard, vk, Down(keyboard.keys, left) || Down(keyboard.keys, left + 1));
      }
      break;
    }
    case WM_ACTIVATEAPP:
      // Releases made while another program had the focus never arrive.
      if (msg.wParam == 0) {
        // Keeps bit 0, so Caps Lock and Num Lock survive the loss of focus while held keys are let
        // go.
        for (BYTE& entry : keyboard.keys) entry &= 0x01;
      }
      break;
    default: break;
  }
}

// Clears only the event-side modifiers. The key bytes follow the queue and are cleared when
// WM_ACTIVATEAPP is taken from it.
void ResetKeyboard() {
  Keyboard& keyboard = TheKeyboard();
  keyboard.altDown = false;
  keyboard.controlDown = false;
}

} // namespace detail

BOOL GetKeyboardState(BYTE* keys) {
  if (!keys) return 0;
  Keyboard& keyboard = TheKeyboard();
  ReadToggles(keyboard);
  std::memcpy(keys, keyboard.keys, sizeof(keyboard.keys));
  return 1;
}

int16_t GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  const BYTE entry = TheKeyboard().keys[virtualKey];
  // A key that is down and toggled gives 0x8001, so a negative result means "down".
  return static_cast<int16_t>(((entry & 0x80) ? 0x8000 : 0) | (entry & 0x01));
}

int ToUnicode(UINT virtualKey, LPARAM keyData, const BYTE* keys, wchar_t* buffer, int size, UINT) {
  if (!buffer || size <= 0 || !keys) return 0;
  const uint64_t attached = static_cast<uint64_t>(keyData) >> 32;
  if (attached) {
    const wchar_t first = static_cast<wchar_t>(attached & 0xFFFF);
    const wchar_t second = static_cast<wchar_t>((attached >> 16) & 0xFFFF);
    const int count = second ? 2 : 1;
    // A pair is written whole or not at all; half a surrogate pair would not be a character.
    if (count > size) return 0;
    buffer[0] = first;
    if (second) buffer[1] = second;
    return count;
  }
  // Control together with Alt is how AltGr appears, which selects characters of the layout and
  // must not produce control codes. Ctrl+C alone gives 3.
  const bool control = Down(keys, VK_CONTROL) && !Down(keys, VK_MENU);
  if (control && virtualKey >= 'A' && virtualKey <= 'Z') {
    buffer[0] = static_cast<wchar_t>(virtualKey - 'A' + 1);
    return 1;
  }
  switch (virtualKey) {
    case VK_RETURN: buffer[0] = 13; return 1;
    case VK_BACK: buffer[0] = 8; return 1;
    case VK_ESCAPE: buffer[0] = 27; return 1;
    case VK_TAB: buffer[0] = 9; return 1;
    default: break;
  }
  // While text input is on, SDL delivers the characters itself, so a press without attached text
  // yields none here instead of a guess from the layout.
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive()) return 0;
  const unsigned scanCode = (static_cast<uint64_t>(keyData) >> 16) & 0xFF;
  const wchar_t c = LayoutCharacter(scanCode, keys);
  if (!c) return 0;
  buffer[0] = c;
  return 1;
}

} // namespace win32
