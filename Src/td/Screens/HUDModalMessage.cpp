/*
 * Shows a caption and a message and hands mouse events to the shared hover-button helpers. The
 * buttons are told apart by their place in the list, not by name, so their order in the art
 * matters. click only reports the button's name; the saved state comes back when the object is
 * destroyed.
 */
#include "Screens/HUDModalMessage.h"

#include "Hud/HUD.h"
#include "Hud/HUDButtonOver.h"
#include "Hud/ScreenFactory.h"

#include "Ostrane/Core/Base/Log.h"

namespace {

const wchar_t kFolder[] = L"td/data/mm";
// The lone button is moved from the art's left place to the middle.
constexpr float kLoneButtonShift = 120.0f;

} // namespace

HUDModalMessage::HUDModalMessage(const std::wstring& caption, const std::wstring& message, int returnState)
    : returnState(returnState) {
  drawLayer = 1;
  loadHoverButtonScreen(kFolder, hoverButtons);
  if (hoverButtons.size() < 2) {
    OE_LOG(L"'%s' holds %d of the two buttons; the missing ones are left out\n", kFolder,
           static_cast<int>(hoverButtons.size()));
  }
  // The name entry uses the same folder, and its input field has no place in a message.
  setFrameVisible(L"input", false);
  setText(L"caption", caption);
  setText(L"message", message);
  // HUDModalDialog's constructor runs after this one and reverses both of these settings.
  if (HUDButtonOver* cancel = cancelButton()) cancel->visible = false;
  if (HUDButtonOver* ok = okButton()) ok->xOffset = kLoneButtonShift;
}

HUDModalMessage::~HUDModalMessage() {
  if (returnState != -1) restoreGameState(HUD::currentMap(), returnState);
  deleteHoverButtons(hoverButtons);
  releaseFolder();
}

HUDButtonOver* HUDModalMessage::cancelButton() const { return hoverButtons.empty() ? nullptr : hoverButtons[0]; }

// A single loaded button counts as the first, so ok is null then and callers must check.
HUDButtonOver* HUDModalMessage::okButton() const { return hoverButtons.size() < 2 ? nullptr : hoverButtons[1]; }

void HUDModalMessage::draw(render::Graphics* graphics) {
  if (!graphics) return;
  HUDWindow::draw(graphics);
  drawHoverButtons(hoverButtons, graphics);
}

void HUDModalMessage::update(float dt) { updateHoverWindow(*this, hoverButtons, dt); }

void HUDModalMessage::onMouseMove(int x, int y) {
  HUDWindow::onMouseMove(x, y);
  moveHoverButtons(hoverButtons, x, y);
}

void HUDModalMessage::onMouseUp(int x, int y) { releaseHoverButtons(hoverButtons, x, y); }

void HUDModalMessage::onMouseDown(int x, int y) { pressHoverButtons(hoverButtons, x, y); }

std::wstring HUDModalMessage::click(int x, int y) { return clickHoverButtons(hoverButtons, x, y); }

HUDWindow* makeModalMessage(const std::wstring& caption, const std::wstring& message, int returnState) {
  return new HUDModalMessage(caption, message, returnState);
}
