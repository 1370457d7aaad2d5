/*
 * Maps the player's profile list onto a fixed set of slots and lets a press choose one. refresh
 * does the mapping, pairing list index i with slot i + 1; it runs at construction and after a
 * selection, so the texts, signs and confirm button follow the list. Selection happens on the
 * press in onMouseDown, while click deals with button names and acts itself only on "delete".
 */
#include "Screens/HUDProfiles.h"

#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Hud/ConfirmationOpeners.h"
#include "Hud/HUD.h"
#include "Hud/HUDButtonOver.h"
#include "Hud/HudFonts.h"
#include "Hud/ProfileSlots.h"
#include "Hud/ScreenFactory.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/Base/Log.h"

#include <string>

namespace {

const wchar_t kFolder[] = L"td/data/profiles";

PlayerProgress* progress() {
  TDMap* map = HUD::currentMap();
  // Null without a map or progress; refresh then shows every slot as empty, and presses select
  // nothing.
  return map ? map->progress : nullptr;
}

std::wstring numbered(const wchar_t* prefix, int n) { return prefix + std::to_wstring(n); }

bool strictlyInside(const TDFrameEntry& place, int x, int y) {
  // The edges do not count: a place at x 100 with width 50 takes whole x values from 101 to 149.
  return place.x < x && x < place.x + place.w && place.y < y && y < place.y + place.h;
}

} // namespace

HUDProfiles::HUDProfiles() {
  loadHoverButtonScreen(kFolder, hoverButtons);
  setText(L"caption", LocalStrings::Instance()->get(L"profiles_caption"));
  for (int n = 1; n <= kProfileSlots; ++n) {
    // Only logged, since refresh skips a sign it cannot find and the slot's text still works.
    if (!findHoverButton(hoverButtons, numbered(L"p", n))) OE_LOG(L"'%s' has no button p%d\n", kFolder, n);
  }
  if (!findHoverButton(hoverButtons, L"confirm")) OE_LOG(L"'%s' has no button confirm\n", kFolder);
  refresh();
  setFont(rootBoardFont(L"main_32_2"));
  setText(L"select", LocalStrings::Instance()->get(L"profiles_select"));
}

HUDProfiles::~HUDProfiles() {
  deleteHoverButtons(hoverButtons);
  releaseFolder();
}

void HUDProfiles::refresh() {
  PlayerProgress* profiles = progress();
  // Gives names something lasting to refer to when there is no progress.
  static const std::vector<std::wstring> kNone;
  const std::vector<std::wstring>& names = profiles ? profiles->profileNames() : kNone;
  const std::wstring current = profiles ? profiles->currentName() : std::wstring();
  const std::wstring empty = LocalStrings::Instance()->get(L"empty_profile");
  for (int n = 1; n <= kProfileSlots; ++n) {
    const size_t i = static_cast<size_t>(n - 1);
    // With two names, slots 1 and 2 show them and the remaining slots show the empty text.
    const std::wstring& shown = i < names.size() ? names[i] : empty;
    setText(numbered(L"profile", n), shown);
    HUDButtonOver* sign = findHoverButton(hoverButtons, numbered(L"p", n));
    if (!sign) continue;
    sign->label = shown;
    sign->font = rootBoardFont(L"main_42_3");
    // Only a named slot: a player may be called what empty slots read.
    sign->visible = i < names.size() && sign->label == current;
  }
  // With no profile there is nothing to confirm, so the button goes away.
  if (HUDButtonOver* confirm = findHoverButton(hoverButtons, L"confirm")) confirm->visible = !names.empty();
}

void HUDProfiles::draw(render::Graphics* graphics) {
  if (!graphics) return;
  HUDWindow::draw(graphics);
  drawHoverButtons(hoverButtons, graphics);
}

void HUDProfiles::update(float dt) { updateHoverWindow(*this, hoverButtons, dt); }

void HUDProfiles::onMouseMove(int x, int y) { moveHoverButtons(hoverButtons, x, y); }

void HUDProfiles::onMouseUp(int x, int y) { releaseHoverButtons(hoverButtons, x, y); }

void HUDProfiles::onMouseDown(int x, int y) {
  pressHoverButtons(hoverButtons, x, y);
  PlayerProgress* profiles = progress();
  if (!profiles) return;
  // Slot N is the place "profileN", whatever other places the art holds.
  for (const auto& [placeName, place] : textPlaces) {
    const int slot = profileSlotNumber(placeName);
    // Slot number 0 marks a place that is not a profile slot.
    if (slot == 0 || !strictlyInside(*place, x, y)) continue;
    // An empty slot takes no selection: with two names, a press in slot 3 is passed over.
    if (slot > static_cast<int>(profiles->profileNames().size())) continue;
    // Takes the slot number counted from 1, not the list index.
    profiles->selectNamedProfile(slot);
    refresh();
  }
}

std::wstring HUDProfiles::click(int x, int y) {
  const std::wstring clicked = clickHoverButtons(hoverButtons, x, y);
  PlayerProgress* profiles = progress();
  // Without a current name there is nothing to delete, so no dialog opens; the name is still
  // returned.
  if (clicked == L"delete" && profiles && !profiles->currentName().empty()) openProfileDeletionDialog();
  return clicked;
}

HUDWindow* makeProfiles() { return new HUDProfiles(); }
