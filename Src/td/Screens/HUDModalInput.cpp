/*
 * Edits a player name and, on ok, creates or renames a profile with it. The constructor picks the
 * starting text from the game state, so that state must be set before the window is made. Typing
 * and Backspace change the text and then run nameChanged, which copies it to the map and decides
 * whether ok shows. click works from the map's copy, pops the window and picks the next screen by
 * nameEntryReturn.
 */
#include "Screens/HUDModalInput.h"

#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Hud/HUD.h"
#include "Hud/HUDButtonOver.h"
#include "Hud/HudFonts.h"
#include "Hud/ScreenFactory.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/File/Profiles.h"
#include "Ostrane/Core/Render/Graphics.h"

#include <algorithm>

namespace {

const wchar_t kFolder[] = L"td/data/mm";
const wchar_t kNameFont[] = L"main_32_2";
constexpr size_t kMaxNameLength = 16;
constexpr int kBackspace = 8;
constexpr int kSpace = 32;
constexpr int kNewProfile = 14;
constexpr int kRename = 15;
constexpr int kProfilesScreen = 13;

} // namespace

bool HUDModalInput::isValidName(const std::wstring& name) {
  if (name.empty()) return false;
  const std::vector<std::wstring> names = file::Profiles::Instance()->Names();
  // An exact match against the stored names. When renaming, a current name found among them is
  // refused too, so ok stays hidden until the text differs.
  return std::find(names.begin(), names.end(), name) == names.end();
}

HUDModalInput::HUDModalInput() {
  drawLayer = 1;
  loadHoverButtonScreen(kFolder, hoverButtons);
  if (hoverButtons.size() < 2) {
    OE_LOG(L"'%s' holds %d of the two buttons; the missing ones are left out\n", kFolder,
           static_cast<int>(hoverButtons.size()));
  }
  TDMap* map = HUD::currentMap();
  const int state = map ? map->gameState : -1;
  if (state == kNewProfile) {
    // With two stored names the suggestion ends in 2. If that name is already stored, nameChanged
    // below leaves ok hidden until it is edited.
    name = LocalStrings::Instance()->get(L"default_player") +
           std::to_wstring(file::Profiles::Instance()->Names().size());
  } else if (state == kRename && map->progress) {
    // The state is -1 without a map, so reaching kRename proves that map is not null.
    name = map->progress->currentName();
  }
  for (const auto& frame : frames) {
    if (frame->name == L"input") nameField = frame.get();
  }
  if (!nameField) OE_LOG(L"'%s' has no layer 'input'; the typed name is not shown\n", kFolder);
  setText(L"caption", LocalStrings::Instance()->get(L"profile_edit_caption"));
  // Has to come after the buttons are loaded and the name is set, since it uses both.
  nameChanged();
}

HUDModalInput::~HUDModalInput() {
  deleteHoverButtons(hoverButtons);
  releaseFolder();
}

void HUDModalInput::nameChanged() {
  if (TDMap* map = HUD::currentMap()) map->typedName = name;
  if (hoverButtons.size() >= 2) hoverButtons[1]->visible = isValidName(name);
}

void HUDModalInput::draw(render::Graphics* graphics) {
  if (!graphics) return;
  HUDWindow::draw(graphics);
  drawHoverButtons(hoverButtons, graphics);
  const FontHandle nameFont = rootBoardFont(kNameFont);
  if (!nameField || !nameFont.Get() || name.empty()) return;
  // The graphics object is shared with other drawing, so its font is put back at the end.
  render::Font* previous = graphics->mFont;
  graphics->mFont = nameFont.Get();
  graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  auto text = graphics->DrawText(name);
  text->mAlignX = 0;
  text->mAlignY = 2;
  // Starts 10 px inside the field at half its height: a field at (200, 300) with height 40 puts
  // the text at (210, 320).
  text.Translate(math::Point2(nameField->x + 10.0f, nameField->y + nameField->h / 2.0f));
  graphics->mFont = previous;
}

void HUDModalInput::update(float dt) { updateHoverWindow(*this, hoverButtons, dt); }

void HUDModalInput::onMouseMove(int x, int y) { moveHoverButtons(hoverButtons, x, y); }

void HUDModalInput::onMouseUp(int x, int y) { releaseHoverButtons(hoverButtons, x, y); }

void HUDModalInput::onMouseDown(int x, int y) { pressHoverButtons(hoverButtons, x, y); }

void HUDModalInput::onChar(int character) {
  if (name.size() >= kMaxNameLength) return;
  const FontHandle nameFont = rootBoardFont(kNameFont);
  // The range is checked before the cast to 16 bits; otherwise 65601 would wrap to 65 and be taken
  // for "A".
  const bool shown = character > 0 && character <= 0xFFFF && nameFont.Get() &&
                     nameFont->HasGlyph(static_cast<uint16_t>(character));
  if (shown && character != kSpace) name.push_back(static_cast<wchar_t>(character));
  nameChanged();
}

void HUDModalInput::onKeyDown(int keyCode) {
  if (keyCode != kBackspace) return;
  if (!name.empty()) name.pop_back();
  nameChanged();
}

std::wstring HUDModalInput::click(int x, int y) {
  const std::wstring clicked = clickHoverButtons(hoverButtons, x, y);
  TDMap* map = HUD::currentMap();
  if (!map || !map->hud) return clicked;
  HUD& hud = *map->hud;
  // Only a rename is cancelled here; for a new profile "cancel" is just returned to the caller.
  if (clicked == L"cancel" && map->gameState == kRename) {
    map->typedName.clear();
    hud.popWindow();
    map->gameState = kProfilesScreen;
  } else if (clicked == L"ok") {
    // The profile is stored before typedName is cleared below, because the map's copy supplies the
    // name.
    if (map->progress) {
      if (map->gameState == kNewProfile) {
        map->progress->createProfile(map->typedName);
      } else if (map->gameState == kRename) {
        map->progress->renameProfile(map->typedName);
      }
    }
    hud.popWindow();
    map->typedName.clear();
    // The first pop removed this entry; the second removes the screen under it, so the next one
    // does not open on top of the old menu.
    if (map->nameEntryReturn == L"mmenu") {
      hud.popWindow();
      hud.openEpisodeSelect();
    } else if (map->nameEntryReturn == L"shop") {
      hud.popWindow();
      hud.openShop(0);
      ShopReturn = L"mmenu";
    } else {
      map->gameState = kProfilesScreen;
    }
    // Lets the window now on top show the new name.
    hud.refreshTopWindow();
  }
  return clicked;
}

HUDWindow* makeNameInput() { return new HUDModalInput(); }
