#pragma once
// Lookups the game-window tests make in a level controller's HUD: the top
// window as its own type, a button of a window by name.
#include "Hud/HUD.h"
#include "Hud/HUDButtonOver.h"
#include "Level/TDMap.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace testsupport {

template <class W>
W* Top(TDMap* map) {
  return dynamic_cast<W*>(map->hud->topWindow());
}

inline HUDButtonOver* ButtonOf(const std::vector<HUDButtonOver*>& buttons, const wchar_t* name) {
  for (HUDButtonOver* button : buttons) {
    if (button->name == name) return button;
  }
  ADD_FAILURE() << "no button " << std::string(name, name + std::wcslen(name));
  return nullptr;
}

} // namespace testsupport
