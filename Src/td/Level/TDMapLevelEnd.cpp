// The end of a level: the battle stops, the gems still lying on the map are
// credited, the music stops and the result window comes up.
#include "Level/TDMap.h"

#include "Battle/TDSpecialList.h"
#include "Battle/TDTowerSpecial.h"
#include "Content/LocalStrings.h"
#include "Content/SoundTags.h"
#include "Hud/HUD.h"
#include "Hud/HudFonts.h"
#include "Hud/ScreenFactory.h"

#include "Ostrane/Core/Sound/SoundSystem.h"

#include <string>

namespace {

std::wstring text(const std::wstring& key) { return LocalStrings::Instance()->get(key); }

// Hardcore has a name of its own: there is no difficulty to show.
const wchar_t* difficultyKey(int mode) {
  switch (mode) {
  case 0: return L"diff_easy";
  case 1: return L"diff_normal";
  case 2: return L"diff_hard";
  default: return L"diff_hardcore";
  }
}

} // namespace

int TDMap::gemsLeftOnMap() {
  int count = 0;
  if (!droppedGems) return 0;
  for (const TDTowerSpecial* gem : droppedGems->specials) {
    if (gem && gem->state != TDTowerSpecial::Flying) ++count;
  }
  return count;
}

void TDMap::onLevelWon() { endLevel(true); }

void TDMap::onLevelLost() { endLevel(false); }

void TDMap::endLevel(bool won) {
  if (gameState != 0) return;
  gameSpeed = 0.0f;
  updateSpeedButtons();
  afterShopAction = won ? 2 : 1;
  purse->addGems(gemsLeftOnMap());
  deleteDroppedGems();
  gameState = won ? 1 : 2;
  // A lesson of the level that ended would lie over its result window.
  tutorialHideStep();
  // The empty name is a stop, never a file to open.
  SoundSystem::Instance()->PlayMusic(std::string());
  qz::SoundTags::Instance()->play(won ? L"winSound" : L"loseSound");
  HUDWindow* window = makeLevelResult();
  hud->pushWindow(window);
  if (won) {
    for (const wchar_t* name : {L"back_lose", L"diffictly_lose", L"defeat_label", L"victory_label"}) {
      window->setFrameVisible(name, false);
    }
    window->setText(L"levelResult", text(L"game_win"));
    window->setFont(rootBoardFont(L"main_42_3"));
    const std::wstring title = (mode == 3 ? L"episodeHardcore" : L"episode") + std::to_wstring(episode);
    window->setText(L"levelName", text(title) + L" " + std::to_wstring(episode + 1) + L" - " +
                                      std::to_wstring(level + 1));
  } else {
    window->setFont(rootBoardFont(L"main_42_2"));
    for (const wchar_t* name : {L"back_win", L"diffictly", L"victory_label"}) window->setFrameVisible(name, false);
    window->setFrameVisible(L"diffictly_lose", true);
    window->setFrameVisible(L"defeat_label", false);
    window->setText(L"levelResult", text(L"game_lose"));
    for (const wchar_t* name : {L"star0", L"star1", L"star2"}) window->setFrameVisible(name, false);
  }
  window->setText(L"gameName", text(difficultyKey(mode)));
  window->setText(L"killScore", text(L"game_kill_score") + L"0");
  window->setText(L"goldBonus", std::wstring());
  window->setText(L"lifeBonus", text(L"game_life_bonus") + L"0");
  window->setText(L"totalScore", text(L"game_total_score") + L"0");
  window->setText(L"gems", text(L"gems") + L": " + std::to_wstring(purse->gemsEarned));
}
