// The screen-flow dispatcher: a release asks the HUD for the name under the
// point and the current gameState says what that name does. Screens never
// switch themselves; this is where the simulation meets them, through the
// HUD's openers only.
#include "Level/TDMap.h"

#include "App/Game.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Content/SoundTags.h"
#include "Hud/HUD.h"
#include "Hud/HUDSpellButton.h"
#include "Hud/OptionsOpener.h"
#include "Level/TutorialEvents.h"

#include <cmath>
#include <string>

std::wstring ShopReturn;

namespace {

void playSimple() { qz::SoundTags::Instance()->play(L"simple"); }

// The handlers of the states. Each answers whether the closing step (the
// release and a pointer move to (-1, -1) for the top window) still runs.
class Flow {
 public:
  Flow(TDMap& map, int x, int y) : m(map), hud(*map.hud), x(x), y(y) {}

  bool run() {
    switch (m.gameState) {
    case 0: return play();
    case 1:
    case 2: return result();
    case 4: return paused();
    case 5: return episodes();
    case 6: return levels();
    case 7: return mainMenu();
    case 8: return shop();
    case 11: return unlockMessage();
    case 13: return profiles();
    case 14: return newProfileEntry();
    case 15: hud.click(x, y); return true;
    case 16: return modal();
    case 21: return gemsOffer();
    default: return true;
    }
  }

 private:
  bool play() {
    if (m.selectedSpell && hud.hitTest(x, y) == -1) {
      castSelected(false);
      return false;
    }
    // A gem under the release is picked up before any button or spot.
    if (m.collectGemAt(std::trunc(mapX()), std::trunc(mapY()))) return false;
    const std::wstring name = hud.click(x, y);
    if (!name.empty()) {
      playSimple();
      if (name == L"ok") {
        hud.popWindow();
        return false;
      }
      if (name == L"options_btn") {
        m.pause();
        return false;
      }
      if (name == L"pause_btn_ac" || name == L"play_btn_ac" || name == L"options_btn_ac" ||
          name == L"speed_btn_ac") {
        return false;
      }
      if (name == L"pause_btn") {
        m.gameSpeed = 0.0f;
        m.updateSpeedButtons();
        return false;
      }
      if (name == L"play_btn") {
        if (hud.interfaceBlock <= 1) {
          m.gameSpeed = 1.0f;
          m.updateSpeedButtons();
          tutorialEvent(L"game_play");
        }
        return false;
      }
      if (name == L"speed_btn") {
        if (hud.interfaceBlock == 0) {
          m.gameSpeed = 2.0f;
          m.updateSpeedButtons();
        }
        return false;
      }
    }
    // Spell buttons by their own hit test: a frame index is no spell.
    const int v = hud.spellButtonAt(x, y);
    if (m.selectedSpell && v == m.selectedSpell->index) {
      m.selectedSpell = nullptr;
    } else if (v >= 0 && hud.interfaceBlock == 0 && v < static_cast<int>(hud.spellButtons().size())) {
      m.selectedSpell = hud.spellButtons()[static_cast<std::size_t>(v)];
      playSimple();
      // The fifth spell needs no aim.
      if (v == 4) castSelected(true);
    }
    return m.openContextMenuAt(static_cast<int>(mapX()), static_cast<int>(mapY()));
  }

  // The release's point on the map.
  float mapX() const { return (static_cast<float>(x) - m.mapOffset.x) / m.mapScale; }
  float mapY() const { return (static_cast<float>(y) - m.mapOffset.y) / m.mapScale; }

  // The fifth spell is cast where its button was pressed, in screen
  // coordinates; the others at the map point of the release. The cast
  // plays the spell's sound.
  void castSelected(bool atScreenPoint) { m.castSpellOf(*m.selectedSpell, x, y, atScreenPoint); }

  bool result() {
    const std::wstring name = hud.click(x, y);
    if (name == L"done" || name == L"close") {
      hud.popWindow();
      hud.openShop(1);
      ShopReturn = L"game";
    } else if (name == L"restart") {
      m.restartLevel();
      hud.phase = 0;
    } else if (name == L"menu") {
      hud.popWindow();
      hud.openLevelSelect();
    }
    return true;
  }

  bool paused() {
    const std::wstring name = hud.click(x, y);
    if (name == L"resume" || name == L"close") {
      tutorialResume();
      hud.popWindow();
      hud.phase = 0;
      m.gameState = 0;
      // The speed stays 0 until play is pressed.
      return false;
    }
    if (name == L"restart") {
      hud.popWindow();
      m.restartLevel();
      hud.phase = 0;
      return false;
    }
    if (name == L"mmenu") {
      hud.popWindow();
      hud.openMainMenu();
      return false;
    }
    if (name == L"options") {
      showOptions();
      return false;
    }
    if (name == L"levels") {
      hud.popWindow();
      hud.openLevelSelect();
    }
    return true;
  }

  bool episodes() {
    const std::wstring name = hud.click(x, y);
    const int v = hud.hitTest(x, y);
    if (name == L"back") {
      hud.popWindow();
      hud.openMainMenu();
      return false;
    }
    if (name == L"shop") {
      hud.popWindow();
      hud.openShop(0);
      ShopReturn = L"episodes";
      return false;
    }
    if (v != -1 && m.isEpisodeAvailable(v)) {
      m.episode = v;
      hud.popWindow();
      hud.openLevelSelect();
    }
    return true;
  }

  bool levels() {
    const std::wstring name = hud.click(x, y);
    if (name == L"back") {
      hud.popWindow();
      if (m.mode != 3) {
        hud.openEpisodeSelect();
      } else {
        m.mode = m.progress->getMode();
        hud.openLevelSelect();
      }
      return true;
    }
    if (name == L"upgrade") {
      hud.popWindow();
      hud.openShop(0);
      ShopReturn = L"levels";
      return false;
    }
    if (name == L"unlocked_d") {
      hud.popWindow();
      m.mode = 3;
      hud.openLevelSelect();
      return false;
    }
    if (name == L"locked_d") {
      LocalStrings* strings = LocalStrings::Instance();
      hud.showModalMessage(strings->get(L"HardcoreTitle"), strings->get(L"HardcoreUnlockMessage"), 6);
      m.progress->setEpisodeVisited(m.episode, 3, m.levelCount(m.episode, true));
      return false;
    }
    if (!name.empty()) return true;
    const int v = hud.hitTest(x, y);
    if (v != -1 && m.progress->isLevelAvailable(m.episode, v, m.mode)) {
      m.level = v;
      hud.popWindow();
      m.startLevel();
      return false;
    }
    return true;
  }

  bool mainMenu() {
    const std::wstring name = hud.click(x, y);
    const bool named = !m.progress->currentName().empty();
    if (name == L"play" || name == L"shop") {
      if (!named) {
        m.nameEntryReturn = name == L"play" ? L"mmenu" : L"shop";
        m.gameState = 14;
        hud.openNameInput();
      } else if (name == L"play") {
        hud.popWindow();
        hud.openEpisodeSelect();
      } else {
        hud.popWindow();
        hud.openShop(0);
        ShopReturn = L"mmenu";
      }
    } else if (name == L"cloze") {
      if (Game* game = Game::instance()) game->Finish();
    } else if (name == L"options") {
      showOptions();
    } else if (name == L"profile") {
      hud.popWindow();
      hud.openProfiles();
    }
    return true;
  }

  bool shop() {
    const std::wstring name = hud.click(x, y);
    if (name == L"back_ac") {
      tutorialEvent(L"shop_state_changed");
      if (ShopReturn == L"mmenu") {
        hud.popWindow();
        hud.openMainMenu();
      } else if (ShopReturn == L"levels") {
        hud.popWindow();
        hud.openLevelSelect();
      } else if (ShopReturn == L"episodes") {
        hud.popWindow();
        hud.openEpisodeSelect();
      }
      return false;
    }
    if (name == L"return_ac") {
      tutorialEvent(L"shop_state_changed");
      hud.popWindow();
      if (m.afterShopAction == 1) {
        m.restartLevel();
      } else if (m.afterShopAction == 2) {
        hud.nextLevel();
      }
      m.afterShopAction = -1;
    }
    return true;
  }

  bool unlockMessage() {
    if (hud.click(x, y) == L"ok") {
      hud.popWindow();
      hud.phase = 0;
      m.gameState = 0;
      m.showLevelBanner();
      // A lesson that paused the level at its start keeps it paused.
      if (!m.tutorialPaused) m.gameSpeed = 1.0f;
      tutorialEvent(L"unlock_window_close");
    }
    return true;
  }

  bool profiles() {
    const std::wstring name = hud.click(x, y);
    if (name == L"create") {
      if (m.progress->profileNames().size() >= 5) {
        LocalStrings* strings = LocalStrings::Instance();
        hud.showModalMessage(strings->get(L"profiles_error"), strings->get(L"profiles_maxcount"), 13);
      } else {
        m.gameState = 14;
        hud.openNameInput();
      }
    } else if (name == L"back" || name == L"confirm") {
      hud.popWindow();
      hud.openMainMenu();
    } else if (name == L"rename") {
      if (!m.progress->currentName().empty()) {
        m.gameState = 15;
        hud.openNameInput();
      }
    }
    return true;
  }

  bool newProfileEntry() {
    if (hud.click(x, y) == L"cancel") {
      hud.popWindow();
      m.gameState = m.nameEntryReturn == L"mmenu" || m.nameEntryReturn == L"shop" ? 7 : 13;
    }
    return true;
  }

  bool modal() {
    // Every way out of a message gives its state back, "cancel" too: no
    // state is left without one.
    const std::wstring name = hud.click(x, y);
    if (name == L"ok" || name == L"cancel") {
      hud.popWindow();
      m.gameState = m.modalReturnState;
    }
    return true;
  }

  bool gemsOffer() {
    const std::wstring name = hud.click(x, y);
    if (name == L"ok") m.acceptGemsOffer();
    if (name == L"ok" || name == L"cancel") {
      hud.popWindow();
      hud.phase = 0;
      m.gameState = 0;
    }
    return true;
  }

  TDMap& m;
  HUD& hud;
  int x;
  int y;
};

} // namespace

void TDMap::onMouseUp(int x, int y) {
  // The tutorial hears the release first: one its skip button took is not
  // also a click below. The map point serves the level's objects.
  if (tutorialRelease(x, y)) return;
  if (Flow(*this, x, y).run()) {
    hud->onMouseUp(x, y);
    hud->onMouseMove(-1, -1);
  }
}
