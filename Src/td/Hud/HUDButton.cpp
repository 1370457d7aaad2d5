/*
 * Sets up the base button with its default font, which owners may replace.
 */
#include "Hud/HUDButton.h"

#include "Hud/HudFonts.h"

HUDButton::HUDButton() : font(rootBoardFont(L"main_32_1")) {}
