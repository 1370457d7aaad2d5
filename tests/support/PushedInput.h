#pragma once
// A player's hands on the real game window: mouse and keyboard events
// pushed into SDL's queue, design points turned into window points by the
// screen layout, and the game stepped as its run loop does.
#include "App/Game.h"

#include "Ostrane/Framework/GameWindow.h"
#include "Platform/win32/Win32Messages.h"
#include "Platform/win32/Win32Window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace testsupport {

class PushedInput {
 public:
  explicit PushedInput(Game* game) : mGame(game) {
    mId = SDL_GetWindowID(win32::WindowToSdl(game->Window()->GetHandle()));
  }

  void Button(bool down, float designX, float designY) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = mId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    const auto& layout = mGame->Layout();
    e.button.x = static_cast<int>(designX / layout.mConvertScaleX - layout.mConvertOffsetX);
    e.button.y = static_cast<int>(designY / layout.mConvertScaleY - layout.mConvertOffsetY);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void Key(bool down, SDL_Keycode sym, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = mId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // Each character as a keyboard gives it: the key's press, the text it
  // types, the key's release. The text's key is "a" for every character
  // but the space; the text decides the character.
  void Type(const std::string& utf8) {
    for (size_t at = 0; at < utf8.size();) {
      size_t length = 1;
      while (at + length < utf8.size() && (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80) ++length;
      const bool space = utf8[at] == ' ';
      Key(true, space ? SDLK_SPACE : SDLK_a, space ? SDL_SCANCODE_SPACE : SDL_SCANCODE_A);
      SDL_Event e{};
      e.type = SDL_TEXTINPUT;
      e.text.windowID = mId;
      std::memcpy(e.text.text, utf8.data() + at, length);
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      Key(false, space ? SDLK_SPACE : SDLK_a, space ? SDL_SCANCODE_SPACE : SDL_SCANCODE_A);
      at += length;
      Frames(1);
    }
  }
  void Backspace(int times = 1) {
    for (int i = 0; i < times; ++i) {
      Key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
      Key(false, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
      Frames(1);
    }
  }
  // The window's messages dispatched as the run loop does, then n frames.
  // The loop runs a frame with each message it takes, and the window's
  // timer ticks with the wall clock: it is stopped and its messages dropped,
  // so the frames a test plays follow its own events alone.
  void Frames(int n, float step = 0.016f) {
    base::Task* window = mGame->Window();
    const win32::HWND handle = mGame->Window()->GetHandle();
    win32::KillTimer(handle, app::WindowWin32::kCursorTimer);
    win32::MSG msg;
    while (win32::PeekMessageW(&msg, handle, win32::WM_TIMER, win32::WM_TIMER, win32::PM_REMOVE)) {
    }
    for (int i = 0; i < 50 && !window->IsStopRequested(); ++i) {
      if (!win32::PeekMessageW(&msg, handle, 0, 0, win32::PM_NOREMOVE)) break;
      window->Update(step);
    }
    for (int i = 0; i < n; ++i) ASSERT_EQ(mGame->Frame(step), OE_OK);
  }

 protected:
  Game* mGame;
  uint32_t mId = 0;
};

} // namespace testsupport
