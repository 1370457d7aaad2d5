/*
 * Runs the pause menu by passing drawing, time and pointer events on to a list of hover buttons
 * created from the screen's data. A click gives the name of the button hit, and acting on that
 * name is left to the caller.
 */
#include "Screens/HUDIngameMenu.h"

#include "Content/LocalStrings.h"
#include "Content/SoundTags.h"
#include "Hud/HUDButtonOver.h"
#include "Hud/HudFonts.h"

#include "Ostrane/Core/Render/Graphics.h"

namespace {

constexpr const wchar_t* kIcon = L"main_menu_ico";

} // namespace

HUDIngameMenu::HUDIngameMenu() {
  loadHoverButtonScreen(L"td/data/ingame", hoverButtons);
  setFrameVisible(kIcon, false);
  const FontHandle labels = rootBoardFont(L"main_80");
  for (HUDButtonOver* button : hoverButtons) button->font = labels;
  setFont(labels);
  setText(L"caption", LocalStrings::Instance()->get(L"ingame_caption"));
}

HUDIngameMenu::~HUDIngameMenu() {
  releaseFolder();
  // The list holds plain pointers that this window owns, so clearing the vector alone would leak
  // the buttons.
  for (HUDButtonOver* button : hoverButtons) delete button;
}

void HUDIngameMenu::draw(render::Graphics* graphics) {
  if (!graphics) return;
  HUDWindow::draw(graphics);
  for (HUDButtonOver* button : hoverButtons) button->draw(graphics);
  // The buttons may leave another colour set, which would tint the icon.
  graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  // The icon is loaded hidden and drawn over the buttons all the same.
  for (const auto& frame : frames) {
    // The visible flag is deliberately not tested here: it is false for the icon, which keeps the
    // base draw from painting it under the buttons.
    if (frame->name != kIcon || !frame->picture) continue;
    graphics->DrawImage(frame->picture).Translate(math::Point2(frame->x + offsetX, frame->y + offsetY));
  }
}

void HUDIngameMenu::update(float dt) {
  HUDWindow::update(dt);
  for (HUDButtonOver* button : hoverButtons) button->update(dt);
}

void HUDIngameMenu::onMouseMove(int x, int y) {
  HUDWindow::onMouseMove(x, y);
  for (HUDButtonOver* button : hoverButtons) button->onMouseMove(x, y);
}

void HUDIngameMenu::onMouseUp(int x, int y) {
  for (HUDButtonOver* button : hoverButtons) button->onMouseUp(x, y);
}

void HUDIngameMenu::onMouseDown(int x, int y) {
  for (HUDButtonOver* button : hoverButtons) button->onMouseDown(x, y);
}

std::wstring HUDIngameMenu::click(int x, int y) {
  for (HUDButtonOver* button : hoverButtons) {
    if (!button->hitTest(x, y)) continue;
    qz::SoundTags::Instance()->play(L"simple");
    return button->name;
  }
  // An empty name means no button was hit, and no sound is played.
  return std::wstring();
}
