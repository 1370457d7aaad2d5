/*
 * Passes events and the resume call on to the tutorial, creating it if need be, so callers need
 * not know its class.
 */
#include "Level/TutorialEvents.h"

#include "Screens/Tutorial/TDTutorial.h"

void tutorialEvent(const std::wstring& name) { TDTutorial::instance()->onEvent(name); }

void tutorialResume() { TDTutorial::instance()->resume(); }
