#include "Level/TutorialEvents.h"

#include "Screens/Tutorial/TDTutorial.h"

void tutorialEvent(const std::wstring& name) { TDTutorial::instance()->onEvent(name); }

void tutorialResume() { TDTutorial::instance()->resume(); }

std::wstring levelStartEvent(int episode, int level) {
  return L"level_" + std::to_wstring(episode + 1) + L"_" + std::to_wstring(level + 1) + L"_start";
}

std::wstring waveVanishEvent(int wave) { return L"wave_vanish_" + std::to_wstring(wave); }
