#include "Hud/HUD.h"

#include "Content/SoundTags.h"

#include "Level/TDMap.h"

#include <cstddef>

HUD::~HUD() {
  const TeardownScope teardown;
  for (HUDWindow* window : pushed) delete window;
  for (HUDWindow* window : stack) delete window;
}

void HUD::update(float dt) {
  HUDWindow::update(dt);
  stack.insert(stack.end(), pushed.begin(), pushed.end());
  pushed.clear();
  for (std::size_t i = 0; i < stack.size();) {
    HUDWindow* window = stack[i];
    if (window->alive) {
      window->update(dt);
      ++i;
      continue;
    }
    window->onClose();
    delete window;
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void HUD::draw(render::Graphics* graphics) {
  for (HUDWindow* window : stack) window->draw(graphics);
}

void HUD::onKeyDown(int keyCode) {
  // A window may close itself on the key; the list is walked by index.
  for (std::size_t i = 0; i < stack.size(); ++i) stack[i]->onKeyDown(keyCode);
}

void HUD::onChar(int character) {
  for (std::size_t i = 0; i < stack.size(); ++i) stack[i]->onChar(character);
}

void HUD::onWheel(int delta) {
  for (std::size_t i = 0; i < stack.size(); ++i) stack[i]->onWheel(delta);
}

void HUD::onMouseMove(int x, int y) {
  HUDWindow::onMouseMove(x, y);
  for (std::size_t i = 0; i < stack.size(); ++i) stack[i]->onMouseMove(x, y);
}

void HUD::onMouseUp(int x, int y) {
  for (std::size_t i = 0; i < stack.size(); ++i) stack[i]->onMouseUp(x, y);
}

void HUD::pushWindow(HUDWindow* window) {
  if (window) pushed.push_back(window);
}

void HUD::openSplashScreens() {
  if (map) map->gameState = 12;
  playGameMusic(L"td/data/music/main_menu.ogg");
}

void HUD::resetSpellCooldowns() {}
