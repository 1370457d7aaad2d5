// The HUD's makers of the two select screens.
#include "Hud/ScreenFactory.h"
#include "Screens/HUDEpisodeSelectIOS.h"
#include "Screens/HUDLevelSelect.h"

HUDWindow* makeEpisodeSelect() { return new HUDEpisodeSelectIOS(); }
HUDWindow* makeLevelSelect() { return new HUDLevelSelect(); }
