// A demo level played through its interface by pushed mouse releases: the
// unlock message at its start, pause and resume, restart, a win and a loss
// with their result windows, and what the profile keeps.
#include "Battle/TDWaveManager.h"
#include "Content/GamePictures.h"
#include "Content/PlayerProgress.h"
#include "Hud/HUD.h"
#include "Hud/HUDSpellButton.h"
#include "Level/LevelPurse.h"
#include "Level/TDMap.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "Ostrane/Core/Sound/SoundSystem.h"
#include "content/ContentFixtures.h"
#include "support/DemoLevelTest.h"
#include "support/LevelIntro.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Centres of the generated windows' buttons.
constexpr int kOptionsX = 986, kOptionsY = 36;     // the HUD's options button
constexpr int kPlayX = 886, kPlayY = 36;           // the HUD's play button
constexpr int kMenuX = 512, kResumeY = 219, kRestartY = 291;  // the in-game menu's column
constexpr int kRetryX = 365, kLevelsX = 512, kDoneX = 659, kResultButtonsY = 597;

class LevelPlay : public testsupport::DemoLevelTest {
 protected:
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "level-play"); }

  void SetUp() override {
    OpenMap(true);
    if (HasFatalFailure()) return;
    map->bannerSlot = [this](HUDWindow* banner) {
      ++banners;
      delete banner;
    };
  }

  // A frame, then a release at the point, as the root board hands it on.
  void Click(int x, int y) {
    map->update(0.02f);
    map->onMouseMove(x, y);
    map->onMouseUp(x, y);
  }
  int DismissIntro() { return testsupport::acknowledgeLevelIntro(*map); }

  int banners = 0;
};

TEST_F(LevelPlay, PauseRestartWinAndLoseThroughTheInterface) {
  map->mode = 0;
  map->episode = 0;
  map->level = 0;
  map->startLevel();
  ASSERT_EQ(map->gameState, 11) << "the first level introduces its towers and spells";
  EXPECT_FLOAT_EQ(map->gameSpeed, 0.0f);
  EXPECT_GT(DismissIntro(), 1);
  ASSERT_EQ(map->gameState, 0);
  EXPECT_EQ(banners, 1) << "the banner follows the message";
  EXPECT_FLOAT_EQ(map->gameSpeed, 1.0f);
  ASSERT_FALSE(map->hud->spellButtons().empty());
  // A cooldown's end flashes the button; the flash plays out on its own.
  HUDSpellButton& spell = *map->hud->spellButtons().front();
  spell.speed = 1.0f;
  spell.startCooldown(0.1f, 1.0f);
  spell.update(0.2f);
  EXPECT_FALSE(spell.coolingDown());
  EXPECT_TRUE(spell.flashing());
  for (int i = 0; i < 200 && spell.flashing(); ++i) spell.update(0.1f);
  EXPECT_FALSE(spell.flashing());

  // Pause through the options button, resume from the menu: the level
  // stands until play.
  Click(kOptionsX, kOptionsY);
  ASSERT_EQ(map->gameState, 4);
  Click(kMenuX, kResumeY);
  EXPECT_EQ(map->gameState, 0);
  EXPECT_FLOAT_EQ(map->gameSpeed, 0.0f);
  Click(kPlayX, kPlayY);
  EXPECT_FLOAT_EQ(map->gameSpeed, 1.0f);

  // Restart from the menu: the level again, its message again.
  map->purse->killMoney = 99;
  Click(kOptionsX, kOptionsY);
  Click(kMenuX, kRestartY);
  EXPECT_EQ(map->purse->killMoney, 0);
  DismissIntro();
  ASSERT_EQ(map->gameState, 0);

  // A win with 20 kills of 15 and half the lives: two stars, and the
  // result window's "done" leads to the shop after the level.
  map->purse->killMoney = 300;
  map->lives = map->maxLives / 2.0f;
  EXPECT_EQ(SoundSystem::Instance()->CurrentMusicName(), "td/data/music/ingame.ogg");
  map->onLevelWon();
  EXPECT_EQ(map->gameState, 1);
  EXPECT_EQ(SoundSystem::Instance()->CurrentMusicName(), "") << "the empty name stops the music";
  EXPECT_EQ(SoundSystem::Instance()->MusicStream(), 0u);
  Click(kDoneX, kResultButtonsY);
  EXPECT_EQ(map->gameState, 8);
  EXPECT_EQ(ShopReturn, L"game");
  std::unique_ptr<LevelResult> stored = map->progress->getLevelResult(0, 0, 0);
  EXPECT_EQ(stored->stars, 2);
  EXPECT_EQ(stored->kills, 300);

  // Back in the level (the shop's return restarts it after a loss), lost:
  // "retry" plays it again; lost again, "levels" goes to the level select.
  map->hud->clearWindows();
  map->startLevel();
  DismissIntro();
  map->lives = 0.0f;
  map->onLevelLost();
  EXPECT_EQ(map->gameState, 2);
  EXPECT_EQ(map->afterShopAction, 1);
  Click(kRetryX, kResultButtonsY);
  DismissIntro();
  EXPECT_EQ(map->gameState, 0) << "restarted";
  map->lives = 0.0f;
  map->onLevelLost();
  Click(kLevelsX, kResultButtonsY);
  EXPECT_EQ(map->gameState, 6);
  stored = map->progress->getLevelResult(0, 0, 0);
  EXPECT_EQ(stored->stars, 2) << "the best result stays";
  EXPECT_EQ(stored->high, 300 + static_cast<int>(map->maxLives / 2.0f * 100.0f));
}

TEST_F(LevelPlay, WaveCounterShowsTheNextWaveFromTheStart) {
  map->mode = 0;
  map->episode = 0;
  map->level = 0;
  map->startLevel();
  DismissIntro();
  ASSERT_EQ(map->gameState, 0);
  const int total = map->waveManager->mainWaveCount();
  ASSERT_GT(total, 1);
  const auto counter = [total](int shown) { return L"Wave " + std::to_wstring(shown) + L"/" + std::to_wstring(total); };
  EXPECT_EQ(map->hud->textAt(L"text/waves"), counter(1));
  // The counter follows the waves as they start, in play.
  Click(kPlayX, kPlayY);
  for (int i = 0; i < 4000 && map->waveManager->nextWaveIndex < 2; ++i) map->update(0.05f);
  ASSERT_GE(map->waveManager->nextWaveIndex, 2);
  const int next = map->waveManager->nextWaveIndex;
  EXPECT_EQ(map->hud->textAt(L"text/waves"), counter(next + 1 < total ? next + 1 : total));
}

} // namespace
