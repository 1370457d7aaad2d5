#pragma once
// What the windows made of hover buttons do alike: the buttons drawn,
// updated, moved, pressed and released as a list, and the click name of
// the first one under the point.
#include <string>
#include <vector>

namespace render {
class Graphics;
}

class HUDButtonOver;
class HUDWindow;

using HoverButtonList = std::vector<HUDButtonOver*>;

void drawHoverButtons(const HoverButtonList& buttons, render::Graphics* graphics);
// The window's base update, its pointer taken from the root board's, then
// every button's update.
void updateHoverWindow(HUDWindow& window, const HoverButtonList& buttons, float dt);
void moveHoverButtons(const HoverButtonList& buttons, int x, int y);
void pressHoverButtons(const HoverButtonList& buttons, int x, int y);
void releaseHoverButtons(const HoverButtonList& buttons, int x, int y);
// The first button (list order) whose hit test takes the point, or -1.
int hoverButtonAt(const HoverButtonList& buttons, int x, int y);
// That button's name with the sound tag "simple"; empty and silent for none.
std::wstring clickHoverButtons(const HoverButtonList& buttons, int x, int y);
// The button of exactly that name, or null.
HUDButtonOver* findHoverButton(const HoverButtonList& buttons, const std::wstring& name);
void deleteHoverButtons(HoverButtonList& buttons);
