#pragma once
// The screens the HUD's openers push, each made beside its screen so that
// the HUD needs none of their headers.
#include <string>
#include <vector>

class HUDWindow;

HUDWindow* makeEpisodeSelect();
HUDWindow* makeLevelSelect();
HUDWindow* makeMainMenu();
HUDWindow* makeShop(int afterLevel);
HUDWindow* makeUnlockMessage(const std::vector<int>& itemIds);
HUDWindow* makeSplashScreens();
HUDWindow* makeProfiles();
HUDWindow* makeModalMessage(const std::wstring& caption, const std::wstring& message, int returnState);
HUDWindow* makeModalDialog(const std::wstring& caption, const std::wstring& message);
HUDWindow* makeNameInput();
// The level's own windows: the result window (it records the result when
// made), the in-game menu and the level-name banner.
HUDWindow* makeLevelResult();
HUDWindow* makeIngameMenu();
HUDWindow* makeLevelName();
