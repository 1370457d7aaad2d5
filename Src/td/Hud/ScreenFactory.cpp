/*
 * Creates two of the HUD's screens and returns them as HUDWindow pointers.
 */
#include "Hud/ScreenFactory.h"

#include "Screens/HUDMainMenu.h"
#include "Screens/TDSplashScreens.h"

HUDWindow* makeMainMenu() { return new HUDMainMenu(); }
HUDWindow* makeSplashScreens() { return new TDSplashScreens(); }
