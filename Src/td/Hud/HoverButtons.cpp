/*
 * Passes one draw, update or mouse call from a window on to its hover buttons, in list order. No
 * state is kept here: the caller holds the list, whose pointers must not be null, and
 * deleteHoverButtons frees the buttons behind it. Clicks and hit tests stop at the first button
 * that takes the point, so where two overlap the lower index wins.
 */
#include "Hud/HoverButtons.h"

#include "App/Game.h"
#include "App/GameWindow.h"
#include "Content/SoundTags.h"
#include "Hud/HUDButtonOver.h"
#include "Hud/HUDWindow.h"

void drawHoverButtons(const HoverButtonList& buttons, render::Graphics* graphics) {
  if (!graphics) return;
  for (HUDButtonOver* button : buttons) button->draw(graphics);
}

void updateHoverWindow(HUDWindow& window, const HoverButtonList& buttons, float dt) {
  // The qualified name bypasses virtual dispatch; a window whose own update calls this helper
  // would otherwise recurse without end.
  window.HUDWindow::update(dt);
  // Without a game or root board the window keeps its last pointer position.
  if (Game* game = Game::instance()) {
    if (GameWindow* board = game->rootBoard()) {
      window.pointerX = static_cast<float>(board->pointerX);
      window.pointerY = static_cast<float>(board->pointerY);
    }
  }
  for (HUDButtonOver* button : buttons) button->update(dt);
}

void moveHoverButtons(const HoverButtonList& buttons, int x, int y) {
  for (HUDButtonOver* button : buttons) button->onMouseMove(x, y);
}

void pressHoverButtons(const HoverButtonList& buttons, int x, int y) {
  for (HUDButtonOver* button : buttons) button->onMouseDown(x, y);
}

void releaseHoverButtons(const HoverButtonList& buttons, int x, int y) {
  for (HUDButtonOver* button : buttons) button->onMouseUp(x, y);
}

int hoverButtonAt(const HoverButtonList& buttons, int x, int y) {
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i]->hitTest(x, y)) return static_cast<int>(i);
  }
  return -1;
}

std::wstring clickHoverButtons(const HoverButtonList& buttons, int x, int y) {
  const int hit = hoverButtonAt(buttons, x, y);
  // A miss must leave here: -1 cast to size_t would index far past the list.
  if (hit < 0) return std::wstring();
  qz::SoundTags::Instance()->play(L"simple");
  return buttons[static_cast<size_t>(hit)]->name;
}

HUDButtonOver* findHoverButton(const HoverButtonList& buttons, const std::wstring& name) {
  for (HUDButtonOver* button : buttons) {
    if (button->name == name) return button;
  }
  return nullptr;
}

void deleteHoverButtons(HoverButtonList& buttons) {
  for (HUDButtonOver* button : buttons) delete button;
  // Drops the dangling pointers, so a second call deletes nothing twice.
  buttons.clear();
}
