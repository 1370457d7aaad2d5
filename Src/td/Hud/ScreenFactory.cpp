#include "Hud/ScreenFactory.h"

#include "Screens/HUDMainMenu.h"
#include "Screens/TDSplashScreens.h"

HUDWindow* makeMainMenu() { return new HUDMainMenu(); }
HUDWindow* makeSplashScreens() { return new TDSplashScreens(); }

// Screens still to come.
HUDWindow* makeProfiles() { return nullptr; }
HUDWindow* makeModalMessage(const std::wstring&, const std::wstring&, int) { return nullptr; }
HUDWindow* makeModalDialog(const std::wstring&, const std::wstring&) { return nullptr; }
HUDWindow* makeNameInput() { return nullptr; }
