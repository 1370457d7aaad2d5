#pragma once
// How the level and the battle report named events to the tutorial without
// knowing the screens: the tutorial (created on first use) hears the name.
#include <string>

void tutorialEvent(const std::wstring& name);
// The tutorial goes on after the pause menu.
void tutorialResume();
