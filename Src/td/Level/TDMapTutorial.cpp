// The level controller's calls into the tutorial.
#include "Level/TDMap.h"

#include "Level/TutorialEvents.h"
#include "Screens/Tutorial/TDTutorial.h"

void TDMap::tutorialEvent(const std::wstring& name) { ::tutorialEvent(name); }

void TDMap::tutorialUpdate(float dt) { TDTutorial::instance()->update(dt); }

void TDMap::tutorialReset() { TDTutorial::instance()->reset(); }

void TDMap::tutorialSuspend() { TDTutorial::instance()->suspend(); }

// Never created here just to hide a step.
void TDMap::tutorialHideStep() {
  if (TDTutorial* tutorial = TDTutorial::existing()) tutorial->hideStep();
}

// A tutorial not made yet reads the profile when it is.
void TDMap::tutorialReload() {
  if (TDTutorial* tutorial = TDTutorial::existing()) tutorial->loadFromProfile();
}

void TDMap::tutorialPointer(int x, int y) { TDTutorial::instance()->onPointer(x, y); }

bool TDMap::tutorialRelease(int x, int y) { return TDTutorial::instance()->onRelease(x, y); }
