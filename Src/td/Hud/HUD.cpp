/*
 * Sorts the layers of "td/ui" into pictures, buttons, spell slots and text places, then runs the
 * counters, the spell buttons and the windows stacked above them. A window moves from pushed to
 * stack, and leaves either by clearing its alive flag, which update handles with onClose, or
 * through the retired and cleared lists, which the next update empties first. The level
 * controller's gameState is shared with the screens: openers set it, and draw reads it to decide
 * what shows. The refresh methods copy the controller's values into the text places and must be
 * called again after a change.
 */
#include "Hud/HUD.h"

#include "App/Game.h"
#include "App/GameWindow.h"
#include "Content/AnimationPlayer.h"
#include "Content/GamePictures.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Hud/HUDSpellButton.h"
#include "Hud/HudFonts.h"
#include "Hud/ScreenFactory.h"
#include "Level/LevelPlace.h"
#include "Level/LevelPurse.h"
#include "Level/TDMap.h"
#include "Level/TDSpellTable.h"
#include "Level/UnlockTable.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/Graphics.h"

#include <cstddef>
#include <cwchar>

namespace {

// The layer's rectangle and, with a container, its picture.
void placeOnLayer(TDFrameEntry& frame, const base::ImageInfo& record, file::ImageContainer* pictures) {
  // Spell slots and text places pass no container: they need only the rectangle, and their picture
  // stays unset.
  frame.ownsPicture = true;
  frame.x = record.mRect.x;
  frame.y = record.mRect.y;
  frame.w = record.mRect.width;
  frame.h = record.mRect.height;
  frame.visible = true;
  if (pictures) frame.picture = loadGamePicture(record.mName, pictures);
}

// "%g": 100.0 shows as 100.
std::wstring general(float value) {
  wchar_t text[32];
  // "%g" keeps six significant digits, so 12.5 stays 12.5 but 1000000 would show as 1e+06. The
  // longest result fits the buffer easily.
  std::swprintf(text, sizeof text / sizeof text[0], L"%g", static_cast<double>(value));
  return text;
}

} // namespace

HUD* HUD::sCurrent = nullptr;

TDMap* HUD::currentMap() {
  // The application's map takes precedence; the HUD's own one is the fallback when the game
  // supplies none.
  if (TDMap* map = Game::getMap()) return map;
  return sCurrent ? sCurrent->map : nullptr;
}

HUD::HUD(TDMap* owner) : map(owner) {
  sCurrent = this;
  spellTarget = std::make_unique<AnimationPlayer>(L"td/spell_cast", L"");
  setFont(rootBoardFont(L"main_42_3"));
  // On failure the HUD stays usable but empty. With no slots, addSpellButton then refuses every
  // spell.
  if (!openFolder(L"td/ui")) return;
  const auto eachLayer = [this](const wchar_t* group, auto&& make) {
    file::FileList names;
    folder->ListImages(group, false, names, false);
    for (const std::wstring& name : names) {
      const base::ImageInfo* record = folder->GetImage(name);
      if (!record) {
        OE_LOG(L"layer '%s' is listed but has no record; skipped\n", name);
        continue;
      }
      make(name, *record);
    }
  };
  // Pictures in listing order, unnamed.
  eachLayer(L"", [this](const std::wstring&, const base::ImageInfo& record) {
    auto frame = std::make_unique<TDFrameEntry>();
    placeOnLayer(*frame, record, folder.get());
    frames.push_back(std::move(frame));
  });
  eachLayer(L"button", [this](const std::wstring& name, const base::ImageInfo& record) {
    auto button = std::make_unique<TDButtonFrame>();
    placeOnLayer(*button, record, folder.get());
    button->name = layerBaseName(name);
    buttons.push_back(std::move(button));
  });
  eachLayer(L"spell", [this](const std::wstring& name, const base::ImageInfo& record) {
    auto slot = std::make_unique<TDFrameEntry>();
    placeOnLayer(*slot, record, nullptr);
    slot->name = layerBaseName(name);
    slots.push_back(std::move(slot));
  });
  eachLayer(L"text", [this](const std::wstring& name, const base::ImageInfo& record) {
    auto place = std::make_unique<TDFrameEntry>();
    placeOnLayer(*place, record, nullptr);
    // Text places keep the full layer name, such as "text/coins", because the refresh methods
    // address them by it; buttons and slots use the base name.
    place->name = name;
    textPlaces[name] = std::move(place);
  });
  // The folder can go only after the last group, since the loops above read records and pictures
  // from it.
  releaseFolder();
}

HUD::~HUD() {
  if (sCurrent == this) sCurrent = nullptr;
  // The scope must be in place before the first window is deleted and lasts to the end of the
  // destructor, so every window below goes as part of a teardown.
  const TeardownScope teardown;
  deleteSpellButtons();
  deleteRetired();
  for (HUDWindow* window : stack) delete window;
  for (HUDWindow* window : pushed) delete window;
}

void HUD::setState(int state) {
  if (map) map->gameState = state;
}

// Popped windows are deleted outside a teardown scope and cleared ones inside it, which is why the
// two kinds are kept in separate lists.
void HUD::deleteRetired() {
  // A window deleted here may retire no other; the lists are taken first.
  std::vector<HUDWindow*> going;
  going.swap(retired);
  std::vector<HUDWindow*> dropped;
  dropped.swap(cleared);
  for (HUDWindow* window : going) delete window;
  // The stack was emptied on purpose: whoever did it has set the state, and
  // a message going with it must not put its own back over that.
  const TeardownScope teardown;
  for (HUDWindow* window : dropped) delete window;
}

void HUD::update(float dt) {
  deleteRetired();
  HUDWindow::update(dt);
  if (spellTarget) spellTarget->step(dt);
  // Time runs only in phase 1. With steps of 0.04 it reaches 0.12 on the third update and phase
  // becomes 2; the cap matters only after a very long frame.
  if (phase == 1) {
    time += dt;
    if (time > 0.1f) phase = 2;
    if (time > 1.0f) time = 1.0f;
  }
  for (HUDSpellButton* button : spells) {
    if (map) button->speed = map->gameSpeed;
    button->update(dt);
  }
  // A window's update may push others; the stack itself only grows at the
  // end, so walking it by index is safe.
  for (std::size_t i = 0; i < stack.size(); ++i) stack[i]->update(dt);
  std::vector<HUDWindow*> closing;
  for (HUDWindow* window : stack) {
    if (!window->alive) closing.push_back(window);
  }
  // Every closing window hears onClose before any is deleted.
  for (HUDWindow* window : closing) window->onClose();
  for (HUDWindow* window : closing) {
    // Each erase shifts later entries, so the window is searched for again by pointer instead of
    // by a remembered index.
    for (std::size_t i = 0; i < stack.size(); ++i) {
      if (stack[i] != window) continue;
      stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    delete window;
  }
  // Joining comes last, so a window pushed during this update, even from an onClose, gets its
  // first update on the next one.
  stack.insert(stack.end(), pushed.begin(), pushed.end());
  pushed.clear();
}

void HUD::draw(render::Graphics* graphics) {
  if (!graphics) return;
  const int state = map ? map->gameState : -1;
  // States 5 and 6 are in both lists, so they hide the HUD but draw the side panels; 7 and 12 show
  // neither, and 8 and 13 to 16 show both. Without a map the state is -1 and the HUD is drawn.
  const bool menu = state == 5 || state == 6 || state == 7 || state == 12;
  if (!menu) {
    if (map && map->selectedSpell && spellTarget) {
      Game* game = Game::instance();
      GameWindow* board = game ? game->rootBoard() : nullptr;
      if (board) {
        spellTarget->draw(*graphics, static_cast<float>(board->pointerX), static_cast<float>(board->pointerY), 0.0f);
      }
    }
    // The buttons go over the HUD's own pictures: the bar they stand on is
    // one of them.
    HUDWindow::draw(graphics);
    for (HUDSpellButton* button : spells) {
      button->levelHasTowers = map && !map->towers.empty();
      button->draw(graphics);
    }
  }
  const bool panels = state == 5 || state == 6 || state == 8 || state == 13 || state == 14 || state == 15 ||
                      state == 16;
  if (panels) {
    if (Game* game = Game::instance()) game->drawSidePanels(*graphics);
  }
  // Blend mode and colour are set again on the way out, so whatever the drawing above left behind
  // does not carry over to the next caller.
  graphics->SetBlendMode(1);
  graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void HUD::drawWindows(render::Graphics* graphics, int layer) {
  for (HUDWindow* window : stack) {
    if (window->drawLayer == layer) window->draw(graphics);
  }
}

void HUD::onKeyDown(int keyCode) {
  // A window may push another on the key; the stack does not change until
  // the next update.
  for (std::size_t i = 0; i < stack.size(); ++i) stack[i]->onKeyDown(keyCode);
}

void HUD::onChar(int character) {
  for (std::size_t i = 0; i < stack.size(); ++i) stack[i]->onChar(character);
}

void HUD::onWheel(int delta) {
  for (std::size_t i = 0; i < stack.size(); ++i) stack[i]->onWheel(delta);
}

void HUD::onMouseMove(int x, int y) {
  HUDWindow::onMouseMove(x, y);
  if (HUDWindow* top = topWindow()) top->onMouseMove(x, y);
  for (HUDSpellButton* button : spells) button->onMouseMove(x, y);
}

void HUD::onMouseUp(int x, int y) {
  if (HUDWindow* top = topWindow()) top->onMouseUp(x, y);
}

void HUD::onMouseDown(int x, int y) {
  if (HUDWindow* top = topWindow()) top->onMouseDown(x, y);
}

int HUD::hitTest(int x, int y) {
  // Counts down from the top window, so the one in front wins. The unsigned index is tested before
  // it is decremented, which ends the loop correctly at 0 and on an empty stack.
  for (std::size_t i = stack.size(); i-- > 0;) {
    const int hit = stack[i]->hitTest(x, y);
    if (hit != -1) return hit;
  }
  if (!stack.empty()) return -1;
  const int own = HUDWindow::hitTest(x, y);
  if (own != -1) return own;
  return spellButtonAt(x, y);
}

int HUD::spellButtonAt(int x, int y) const {
  if (!stack.empty()) return -1;
  for (std::size_t i = 0; i < spells.size(); ++i) {
    // Acceptance is asked first, so -2 is left for a button that is under the point but refuses
    // the click.
    if (spells[i]->acceptsClick(x, y)) return static_cast<int>(i);
    if (spells[i]->hitTest(x, y)) return -2;
  }
  return -1;
}

std::wstring HUD::click(int x, int y) {
  if (HUDWindow* top = topWindow()) return top->click(x, y);
  // Spell buttons are asked before the HUD's own frames, the reverse of hitTest. A button that
  // refuses the click does not stop the search.
  for (HUDSpellButton* button : spells) {
    if (button->acceptsClick(x, y)) return button->name;
  }
  return HUDWindow::click(x, y);
}

void HUD::pushWindow(HUDWindow* window) {
  if (!window) return;
  // Only the first window over an empty stack starts the fade; one pushed above another leaves
  // phase and time alone.
  if (stack.empty()) {
    phase = 1;
    time = 0.0f;
  }
  pushed.push_back(window);
}

void HUD::popWindow() {
  if (stack.empty()) return;
  // Works on the stack alone: a window still waiting in pushed is not affected and joins at the
  // next update.
  retired.push_back(stack.back());
  stack.pop_back();
}

void HUD::clearWindows() {
  cleared.insert(cleared.end(), stack.begin(), stack.end());
  stack.clear();
  cleared.insert(cleared.end(), pushed.begin(), pushed.end());
  pushed.clear();
}

void HUD::refreshTopWindow() {
  if (HUDWindow* top = topWindow()) top->refresh();
}

void HUD::resetFade() {
  phase = 0;
  time = 0.0f;
}

void HUD::resetSpellCooldowns() {
  for (HUDSpellButton* button : spells) button->resetCooldown();
}

void HUD::deleteSpellButtons() {
  // The selection is dropped before the buttons are deleted, so the map is not left with a
  // selected spell that has no button.
  if (map && map->selectedSpell) map->selectedSpell = nullptr;
  for (HUDSpellButton* button : spells) delete button;
  spells.clear();
}

bool HUD::addSpellButton(int spellId, const TDSpellTable& table, const UnlockTable& unlocks,
                         const LevelPlace& place) {
  const TDSpellEntry* entry = table.find(spellId);
  if (!entry || !unlocks.isAvailableInLevel(entry->protoId, place)) return false;
  // Buttons are only appended or deleted all together, so their count is also the number of the
  // next free slot.
  if (spells.size() >= slots.size()) {
    OE_LOG(L"no spell slot left for spell %d\n", spellId);
    return false;
  }
  const TDFrameEntry& slot = *slots[spells.size()];
  auto* button = new HUDSpellButton(spellId, entry->icon, entry->altIcon);
  // The slot gives a corner and a size while the button wants its centre: x 100 and width 60 give
  // 130.
  button->centreX = slot.x + slot.w / 2.0f;
  button->centreY = slot.y + slot.h / 2.0f;
  button->index = static_cast<int>(spells.size());
  button->name = slot.name;
  button->protoId = entry->protoId;
  spells.push_back(button);
  return true;
}

bool HUD::addSpellButton(int spellId) {
  if (!map || !map->spellTable || !map->unlocks) return false;
  return addSpellButton(spellId, *map->spellTable, *map->unlocks, LevelPlace{map->episode, map->level, map->mode});
}

void HUD::refreshCoins() {
  if (map && map->purse) setText(L"text/coins", std::to_wstring(map->purse->shownMoney));
}

void HUD::refreshCrystals() {
  if (map && map->purse) setText(L"text/crystals", std::to_wstring(map->purse->gems));
}

void HUD::refreshLives() {
  if (map) setText(L"text/mana", general(map->lives) + L"/" + general(map->maxLives));
}

void HUD::refreshWaves(int nextWave, int mainWaves) {
  // The wave number starts at 0 and is shown from 1, capped at the total: 2 of 10 shows 3/10, and
  // 10 of 10 stays 10/10.
  const int shown = nextWave + 1 < mainWaves ? nextWave + 1 : mainWaves;
  setText(L"text/waves", LocalStrings::Instance()->get(L"game_wave") + L" " + general(static_cast<float>(shown)) +
                             L"/" + std::to_wstring(mainWaves));
}

std::wstring HUD::textAt(const std::wstring& place) const {
  for (const HUDTextEntry& entry : texts) {
    if (entry.name == place) return entry.text;
  }
  return std::wstring();
}

void HUD::openEpisodeSelect() {
  setState(5);
  pushWindow(makeEpisodeSelect());
}

void HUD::openLevelSelect() {
  setState(6);
  pushWindow(makeLevelSelect());
}

void HUD::openMainMenu() {
  setState(7);
  pushWindow(makeMainMenu());
}

void HUD::openShop(int afterLevel) {
  setState(8);
  pushWindow(makeShop(afterLevel));
}

bool HUD::showUnlockMessage(const std::vector<int>& itemIds) {
  HUDWindow* message = makeUnlockMessage(itemIds);
  // The message is built before anything else changes, so returning here leaves state and speed as
  // they were.
  if (!message) return false;
  setState(11);
  if (map) map->gameSpeed = 0.0f;
  pushWindow(message);
  // Must follow pushWindow, which may have started the fade; this sets phase back to 0, where
  // update does not advance it.
  resetFade();
  return true;
}

void HUD::openSplashScreens() {
  HUDWindow* splash = makeSplashScreens();
  setState(12);
  pushWindow(splash);
}

void HUD::openProfiles() {
  setState(13);
  if (map) map->nameEntryReturn.clear();
  pushWindow(makeProfiles());
}

void HUD::showModalMessage(const std::wstring& caption, const std::wstring& message, int returnState) {
  setState(16);
  // The return state is also kept on the map, which is the only place the dialog variant below
  // passes it, since its window does not receive it.
  if (map) map->modalReturnState = returnState;
  pushWindow(makeModalMessage(caption, message, returnState));
}

void HUD::showModalDialog(const std::wstring& caption, const std::wstring& message, int returnState) {
  setState(16);
  if (map) map->modalReturnState = returnState;
  pushWindow(makeModalDialog(caption, message));
}

void HUD::openNameInput() { pushWindow(makeNameInput()); }

void HUD::nextLevel() {
  if (!map) return;
  // The level counts from 0, so in an episode of 10, leaving level 9 gives 10 and opens the
  // episode select.
  map->level += 1;
  if (map->mode == 3) {
    if (map->level >= map->levelCount(map->episode, true)) {
      // Mode 3 has its own level count, and the player's stored mode comes back only once its
      // levels run out.
      if (map->progress) map->mode = map->progress->getMode();
      openEpisodeSelect();
      return;
    }
  } else if (map->level >= map->levelCount(map->episode, false)) {
    openEpisodeSelect();
    return;
  }
  map->startLevel();
}
