#pragma once
// How the level and the battle report named events to the tutorial without
// knowing the screens: the tutorial (created on first use) hears the name.
#include <string>

void tutorialEvent(const std::wstring& name);
// The tutorial goes on after the pause menu.
void tutorialResume();

// "level_<e>_<l>_start" from the 0-based episode and level indices, written
// from 1 without leading zeros.
std::wstring levelStartEvent(int episode, int level);
// "wave_vanish_<n>" for the n-th wave of the level, counted from 1.
std::wstring waveVanishEvent(int wave);
