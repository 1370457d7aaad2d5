// The level's own windows over small picture folders the tests write: the
// level's end and its result window (stars, the tally, the stored result),
// the in-game menu, the level-name banner, the unlock message and the spell
// buttons' cooldown.
#include "hud/HudFixture.h"

#include "Battle/TDSpecialList.h"
#include "Battle/TDTowerSpecial.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Hud/HUD.h"
#include "Hud/HUDSpellButton.h"
#include "Level/LevelPurse.h"
#include "Level/TDMap.h"
#include "Screens/HUDIngameMenu.h"
#include "Screens/HUDLevelName.h"
#include "Screens/HUDLevelResultWindow.h"
#include "Screens/HUDUnlockMessage.h"

#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using hud_test::WritePictureFolder;

// "(unset)" tells a text that was never set from one set to nothing.
std::wstring textOf(const HUDWindow& window, const std::wstring& place) {
  for (const HUDTextEntry& entry : window.texts) {
    if (entry.name == place) return entry.text;
  }
  return L"(unset)";
}

// A missing frame also gives false, so a check for false does not prove that the folder had that
// picture.
bool frameVisible(const HUDWindow& window, const std::wstring& name) {
  for (const auto& frame : window.frames) {
    if (frame->name == name) return frame->visible;
  }
  return false;
}

// Logs what reaches it, so a test can tell that nothing touches it after
// it has been taken off the stack.
class ProbeWindow : public HUDWindow {
 public:
  // The log is held by reference and written in the destructor, which runs at a later update. It
  // has to live until then.
  ProbeWindow(std::wstring name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}
  ~ProbeWindow() override { mLog.push_back("deleted"); }
  std::wstring click(int, int) override { return mName; }
  void onMouseUp(int, int) override { mLog.push_back("up"); }
  void onMouseMove(int, int) override { mLog.push_back("move"); }

 private:
  std::wstring mName;
  std::vector<std::string>& mLog;
};

class LevelScreens : public hud_test::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    {
      std::ofstream strings("strings.csv");
      strings << "game_win;Victory\ngame_lose;Defeat\ngame_kill_score;Kills:\ngame_life_bonus;Lives:\n"
                 "game_total_score;Total:\ngame_best_score;Best:\ngems;Gems\nepisode0;Marches\n"
                 "episodeHardcore0;Marches hard\nlevel_d;Level\ndiff_easy;Easy\ndiff_normal;Normal\n"
                 "diff_hard;Hard\ndiff_hardcore;Hardcore\nunlock_7;Seven\nunlock_8;Eight\nunlock_9;Nine\n";
    }
    // Strings and folders are prepared before the map, whose HUD loads "td/ui" when it is made.
    LocalStrings::Instance()->load(L"strings.csv");
    WritePictureFolder("td/ui", {{"spell/slot_1", 22, 700, 56, 56, 0, false}});
    // "killScore" is the only text with a place here. The other texts are not drawn but stay in
    // the window's list, where textOf reads them.
    WritePictureFolder("td/ui_levelresult", {
        {"back_win", 262, 104, 500, 548, 1},    {"back_lose", 262, 104, 500, 548, 2},
        {"diffictly", 402, 332, 220, 44, 3},    {"diffictly_lose", 402, 332, 220, 44, 4},
        {"victory_label", 372, 90, 280, 50, 5}, {"defeat_label", 372, 90, 280, 50, 6},
        {"star0", 394, 254, 66, 66, 7},         {"star1", 474, 240, 76, 76, 8},
        {"star2", 564, 254, 66, 66, 9},         {"button/restart", 296, 566, 138, 62, 10},
        {"text/killScore", 312, 384, 400, 36, 11, false},
    });
    map = std::make_unique<TDMap>();
    hud = map->hud;
  }
  void TearDown() override {
    map.reset();
    HudTest::TearDown();
  }

  // A level in play with that purse and those lives.
  void Playing(int kills, float lives, float maxLives, int mode = 0) {
    map->gameState = 0;
    map->mode = mode;
    map->purse->killMoney = kills;
    map->purse->comboBonus = 0;
    map->lives = lives;
    map->maxLives = maxLives;
  }
  // The window the level's end pushed, on the stack.
  HUDWindow* ResultWindow() {
    // An update of zero length brings the pending window onto the stack without moving its
    // animation on.
    hud->update(0.0f);
    return hud->topWindow();
  }
  // Frames of dt, each updated and drawn, for that many seconds.
  void Run(HUDWindow& window, float seconds, float dt = 0.05f) {
    // The time is a running float sum, so rounding can add a frame; checks after a run should not
    // hang on a single step. Drawing each frame also exercises every stage of the animation.
    for (float t = 0.0f; t < seconds; t += dt) {
      window.update(dt);
      window.draw(graphics.get());
    }
  }

  std::unique_ptr<TDMap> map;
  HUD* hud = nullptr;
};

// All lives give three stars, at least half give two, anything above zero one, and none zero. 10
// of 20 is exactly half and still gets two, while 9.9 drops to one. A maximum of 0 gives no stars
// instead of a meaningless quotient.
TEST(LevelStars, FollowTheShareOfLivesLeft) {
  struct Case {
    float lives, maxLives;
    int stars;
  };
  for (const Case c : {Case{20, 20, 3}, Case{19.9f, 20, 2}, Case{10, 20, 2}, Case{9.9f, 20, 1}, Case{0.1f, 20, 1},
                       Case{0, 20, 0}, Case{1, 1, 3}, Case{0, 0, 0}}) {
    EXPECT_EQ(starCount(c.lives, c.maxLives), c.stars) << c.lives << " of " << c.maxLives;
  }
}

// The purse holds 300, and every life left is worth 100, so 12.5 lives make 1250 and the total is
// 1550. Each line starts only after the one before: half a second into the kill line it shows 150
// while the life line still reads 0.
TEST_F(LevelScreens, TheTallyCountsKillsThenLivesThenTheTotal) {
  Playing(20 * 15, 12.5f, 20.0f);
  map->onLevelWon();
  HUDWindow* window = ResultWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(textOf(*window, L"totalScore"), L"Total:0");
  Run(*window, 0.3f);  // grows in
  EXPECT_EQ(window->phase, 1);
  Run(*window, 0.5f);
  EXPECT_FLOAT_EQ(window->scale, 1.0f);
  EXPECT_EQ(textOf(*window, L"killScore"), L"Kills:150") << "half way through the kill line";
  EXPECT_EQ(textOf(*window, L"lifeBonus"), L"Lives:0");
  Run(*window, 3.5f);
  EXPECT_EQ(textOf(*window, L"killScore"), L"Kills:300");
  EXPECT_EQ(textOf(*window, L"lifeBonus"), L"Lives:1250");
  EXPECT_EQ(textOf(*window, L"totalScore"), L"Total:1550");
  EXPECT_EQ(window->phase, 5);
}

// With nothing to count, the kill line's phases are passed in two updates instead of being waited
// out.
TEST_F(LevelScreens, NoKillMoneyGoesStraightToTheLifeBonus) {
  Playing(0, 20.0f, 20.0f);
  map->onLevelWon();
  HUDWindow* window = ResultWindow();
  Run(*window, 0.3f);
  ASSERT_EQ(window->phase, 1);
  window->update(0.05f);
  window->update(0.05f);
  EXPECT_EQ(window->phase, 3) << "within two frames";
}

TEST_F(LevelScreens, TheWinShowsItsOwnPicturesAndTexts) {
  struct Case {
    bool won;
    int mode;
    float lives, maxLives;
    int stars;
    const wchar_t* difficulty;
  };
  // 12.5 of 20 lives is over half but not all, giving two stars; 1 of 1 is all of them, giving
  // three even in hardcore; a loss gives none.
  for (const Case c : {Case{true, 1, 12.5f, 20.0f, 2, L"Normal"}, Case{true, 3, 1.0f, 1.0f, 3, L"Hardcore"},
                       Case{false, 2, 0.0f, 20.0f, 0, L"Hard"}}) {
    // Removes the previous case's result window, so the one read below belongs to this case.
    hud->clearWindows();
    Playing(100, c.lives, c.maxLives, c.mode);
    map->episode = 0;
    map->level = 1;
    c.won ? map->onLevelWon() : map->onLevelLost();
    EXPECT_EQ(map->gameState, c.won ? 1 : 2);
    EXPECT_EQ(map->afterShopAction, c.won ? 2 : 1) << "the shop's return button: next level or the same again";
    EXPECT_FLOAT_EQ(map->gameSpeed, 0.0f);
    HUDWindow* window = ResultWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(frameVisible(*window, L"back_win"), c.won);
    EXPECT_EQ(frameVisible(*window, L"back_lose"), !c.won);
    EXPECT_EQ(frameVisible(*window, L"diffictly"), c.won);
    EXPECT_EQ(frameVisible(*window, L"diffictly_lose"), !c.won);
    // Both label pictures stay hidden whatever the outcome; the word comes from the "levelResult"
    // text instead.
    EXPECT_FALSE(frameVisible(*window, L"victory_label"));
    EXPECT_FALSE(frameVisible(*window, L"defeat_label"));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(frameVisible(*window, L"star" + std::to_wstring(i)), i < c.stars) << "star " << i;
    }
    EXPECT_EQ(textOf(*window, L"levelResult"), c.won ? L"Victory" : L"Defeat");
    EXPECT_EQ(textOf(*window, L"gameName"), c.difficulty) << "hardcore has a name of its own";
    // Episode and level count from 0 but are shown from 1, so episode 0, level 1 reads "1 - 2".
    // Mode 3 takes the episode's hardcore name, and a loss sets no level name at all.
    EXPECT_EQ(textOf(*window, L"levelName"),
              !c.won ? L"(unset)" : c.mode == 3 ? L"Marches hard 1 - 2" : L"Marches 1 - 2");
    EXPECT_EQ(textOf(*window, L"gems"), L"Gems: 0");
    // Results are stored per mode as well as per episode and level, so each case reads back its
    // own.
    EXPECT_EQ(map->progress->getLevelResult(0, 1, c.mode)->stars, c.stars);
  }
}

// The scores are 300 + 1250 = 1550 for the first win, 200 for the loss without lives, and 2000 +
// 2000 = 4000 for the last. The loss leaves the best score alone and the last win replaces it.
TEST_F(LevelScreens, TheBestScoreIsKeptAfterALoss) {
  Playing(300, 12.5f, 20.0f);
  map->onLevelWon();
  EXPECT_EQ(textOf(*ResultWindow(), L"bestScore"), L"Best:1550");
  hud->clearWindows();

  Playing(200, 0.0f, 20.0f);
  map->onLevelLost();
  EXPECT_EQ(textOf(*ResultWindow(), L"bestScore"), L"Best:1550");
  // The stored record mixes two rules: score and stars keep their best values, while kills are
  // overwritten by the latest game.
  const std::unique_ptr<LevelResult> stored = map->progress->getLevelResult(0, 0, 0);
  EXPECT_EQ(stored->high, 1550);
  EXPECT_EQ(stored->stars, 2) << "the loss records 0 stars; the best stays";
  EXPECT_EQ(stored->kills, 200) << "the loss is recorded too";
  hud->clearWindows();

  Playing(2000, 20.0f, 20.0f);
  map->onLevelWon();
  EXPECT_EQ(textOf(*ResultWindow(), L"bestScore"), L"Best:4000");
}

TEST_F(LevelScreens, GemsLeftOnTheMapAreCreditedAtTheEnd) {
  Playing(0, 20.0f, 20.0f);
  map->purse->addGems(5);
  map->droppedGems = new TDSpecialList();
  // One gem in each state: landing and waiting add 2 to the 5 already in the purse. Counting the
  // flying one as well would pay for it twice.
  for (const int state : {TDTowerSpecial::Landing, TDTowerSpecial::Waiting, TDTowerSpecial::Flying}) {
    auto* gem = new TDTowerSpecial();
    gem->state = state;
    map->droppedGems->add(gem);
  }
  map->onLevelWon();
  EXPECT_EQ(map->purse->gems, 7) << "a gem already flying to the counter was counted when it was picked";
  // The gems reach the stored progress too, not only the level's purse.
  EXPECT_EQ(map->progress->getGems(), 7);
  EXPECT_TRUE(!map->droppedGems || map->droppedGems->specials.empty());
  EXPECT_EQ(textOf(*ResultWindow(), L"gems"), L"Gems: 7");
}

// The first outcome stands: once the loss has set the state to 2, the win changes nothing and
// pushes no second window.
TEST_F(LevelScreens, AWinAndALossInOneFrameEndTheLevelOnce) {
  Playing(10, 0.0f, 20.0f);
  map->onLevelLost();
  map->onLevelWon();
  EXPECT_EQ(map->gameState, 2);
  EXPECT_EQ(map->afterShopAction, 1);
  // No update has run, so the result window is still waiting and not yet on the stack.
  EXPECT_EQ(hud->pendingWindows().size(), 1u);
  EXPECT_EQ(map->progress->getLevelResult(0, 0, 0)->stars, 0);
}

TEST_F(LevelScreens, RestartLeavesTheClickedWindowAlone) {
  // From the result windows and the pause menu: the clicked window goes
  // with the stack and hears nothing more; it is deleted at the next update.
  for (const int state : {1, 2, 4}) {
    // Declared inside the loop, yet it outlives the window, because the second update of each
    // round deletes it.
    std::vector<std::string> log;
    map->gameState = state;
    hud->pushWindow(new ProbeWindow(L"restart", log));
    hud->update(0.0f);
    map->onMouseUp(500, 400);
    EXPECT_TRUE(hud->windows().empty()) << "state " << state;
    // Had the clicked window still been sent the button release after the restart, "up" would be
    // in the log here. The empty log also shows that it is not deleted during its own click.
    EXPECT_TRUE(log.empty()) << "state " << state << ": " << (log.empty() ? "" : log.front());
    hud->update(0.0f);
    EXPECT_EQ(log, std::vector<std::string>{"deleted"}) << "state " << state;
  }
}

TEST_F(LevelScreens, TheInGameMenuReportsItsButtonsAndSkipsOneWithoutAPlace) {
  WritePictureFolder("td/data/ingame", {
      {"main_menu_ico", 372, 436, 40, 40, 9},
      {"button/b3_normal", 372, 186, 280, 66, 8},
      {"button/b3_over", 372, 186, 280, 66, 7},
      {"button/b3_resume/pos", 372, 186, 280, 66, 6, false},
      {"button/b3_levels/label", 372, 258, 280, 62, 5, false},
      {"button/b3_mmenu/pos", 372, 330, 280, 66, 4, false},
      {"text/caption", 322, 108, 380, 72, 3, false},
      {"box", 302, 92, 420, 548, 1},
  });
  Playing(0, 20.0f, 20.0f);
  map->gameSpeed = 2.0f;
  map->pause();
  EXPECT_EQ(map->gameState, 4);
  hud->update(0.0f);
  auto* menu = dynamic_cast<HUDIngameMenu*>(hud->topWindow());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->hoverButtons.size(), 2u) << "\"levels\" has no place to stand";
  // The point lies on the label of "levels", 258..320, where the button would be. A label without
  // a "pos" layer makes no button, so nothing answers.
  EXPECT_EQ(menu->click(400, 280), L"");
  EXPECT_EQ(menu->click(400, 350), L"mmenu");
  EXPECT_FALSE(frameVisible(*menu, L"main_menu_ico"));

  // The icon is drawn over the buttons although it is hidden: box, two
  // buttons, icon.
  menu->draw(graphics.get());
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_NEAR(quads.back().first.x, 372.0f, 1.0f);
  EXPECT_NEAR(quads.back().first.y, 436.0f, 1.0f);

  // (400, 200) is inside the "resume" rectangle, 186..252 down. The click goes through the map,
  // which acts on the name the menu returns.
  map->onMouseUp(400, 200);
  EXPECT_EQ(map->gameState, 0) << "resume";
  // Resuming brings back the state but not the speed of 2 set before the pause.
  EXPECT_FLOAT_EQ(map->gameSpeed, 0.0f);
}

TEST_F(LevelScreens, TheBannerFadesInHoldsAndFadesOut) {
  // Each step ends on the update that takes its timer below 0.
  struct Case {
    float step;
    float opacity;
  };
  HUDLevelName banner;
  // Fading in takes 0.5 s, holding 2 s and fading out 0.5 s. After 0.25 s the banner is half
  // opaque; the small extra 0.0001 pushes each timer below 0, which an exact sum would not do.
  for (const Case c : {Case{0.25f, 0.5f}, Case{0.2501f, 1.0f}, Case{2.0001f, 1.0f}, Case{0.25f, 0.5f}}) {
    banner.update(c.step);
    EXPECT_NEAR(banner.opacity(), c.opacity, 1e-3f) << "after " << c.step;
    EXPECT_TRUE(banner.alive);
  }
  banner.update(0.2501f);
  EXPECT_FALSE(banner.alive) << "gone after 3 s";
  EXPECT_EQ(banner.levelTitle, L"Level 1");

  map->mode = 3;
  // The banner is given no map, but its title follows the mode of the current one: mode 3 selects
  // the hardcore episode name.
  EXPECT_EQ(HUDLevelName().episodeTitle, L"Marches hard");
}

class UnlockMessage : public LevelScreens {
 protected:
  // Call it before building the message. An id left out of the list has no "icons/id" picture,
  // which is how the tests make an item that cannot be shown.
  void WriteMessage(const std::vector<int>& iconIds) {
    std::vector<hud_test::Layer> layers = {
        {"button/ok", 412, 446, 200, 64, 1}, {"text/message", 414, 318, 320, 120, 2, false}, {"box", 262, 226, 500, 310, 0}};
    for (int id : iconIds) layers.push_back({"icons/id" + std::to_string(id), 294, 322, 108, 108, 3});
    WritePictureFolder("td/data/message", layers);
  }
};

TEST_F(UnlockMessage, ShowsItsItemsOneByOneAndOnlyThoseWithAPicture) {
  WriteMessage({8, 9});
  {
    HUDUnlockMessage one({7, 8});
    // Item 7 has no picture and is dropped when the message is built, leaving 8 as the only one;
    // its first acknowledgement is therefore already the last.
    EXPECT_EQ(one.items, std::vector<int>{8});
    EXPECT_EQ(textOf(one, L"message"), L"Eight");
    EXPECT_EQ(one.click(500, 470), L"ok") << "its only item acknowledged";
  }
  // A repeated item is kept and shown twice. The clicks on the button move from 9 to 8 to 9, each
  // answering with an empty name, and the third answers "ok".
  HUDUnlockMessage three({9, 8, 9});
  EXPECT_EQ(three.click(300, 300), L"") << "not on the button";
  EXPECT_EQ(three.current, 0);
  EXPECT_EQ(three.click(500, 470), L"");
  EXPECT_EQ(textOf(three, L"message"), L"Eight");
  EXPECT_TRUE(frameVisible(three, L"icons/id8"));
  EXPECT_FALSE(frameVisible(three, L"icons/id9"));
  EXPECT_EQ(three.click(500, 470), L"");
  EXPECT_EQ(three.click(500, 470), L"ok");
  // With every item acknowledged the button no longer takes hits, so "ok" cannot be reported
  // twice.
  EXPECT_EQ(three.hitTest(500, 470), -1);
}

TEST_F(UnlockMessage, TheLevelIntroOpensTheMessageTheBannerOrNothing) {
  WriteMessage({8});
  {
    std::ofstream unlocks("td/unlocks.csv");
    unlocks << "0;0;7\n0;1;8\n0;2;-1\n";
  }
  // One controller at a time: the old one's teardown clears the shared sets.
  map.reset();
  // The map from SetUp was made before the unlock file existed, so a new one is needed, and the
  // borrowed hud pointer has to be taken again.
  map = std::make_unique<TDMap>();
  hud = map->hud;
  int banners = 0;
  // The slot is handed ownership of the banner, so it deletes what it counts. The counter is
  // captured by reference and is valid only for this test.
  map->bannerSlot = [&banners](HUDWindow* banner) {
    ++banners;
    delete banner;
  };
  struct Case {
    int level;
    int state;
    int banners;
  };
  // Level 0 introduces 7, which has no picture: the banner instead of an
  // empty message. Level 2's list starts with -1: nothing. Level 3 has no
  // row: the banner.
  for (const Case c : {Case{0, 0, 1}, Case{1, 11, 0}, Case{2, 0, 0}, Case{3, 0, 1}}) {
    banners = 0;
    map->gameState = 0;
    map->gameSpeed = 1.0f;
    map->level = c.level;
    // Drops a message left over from the previous level, so each case starts with no window.
    hud->clearWindows();
    map->showLevelIntro();
    EXPECT_EQ(map->gameState, c.state) << "level " << c.level;
    EXPECT_EQ(banners, c.banners) << "level " << c.level;
  }
  // The message's last "ok" brings the banner and the level back.
  map->level = 1;
  hud->clearWindows();
  map->showLevelIntro();
  // Reset after the intro, so the count below covers only what the click brings.
  banners = 0;
  // The message is still pending until this update; a click before it would not reach the message.
  hud->update(0.0f);
  map->onMouseUp(500, 470);
  EXPECT_EQ(map->gameState, 0);
  EXPECT_EQ(banners, 1);
  EXPECT_FLOAT_EQ(map->gameSpeed, 1.0f);
}

// Time left falls by real time multiplied by the level's speed: from 8 s, two seconds leave 6 at
// normal speed and 4 at double, and a stopped level leaves all 8.
TEST_F(LevelScreens, ASpellButtonCoolsDownOnLevelTimeUnderItsCurtain) {
  HUDSpellButton button(1, nullptr, nullptr);
  struct Case {
    float speed;
    float seconds;  // real time
    float left;
  };
  for (const Case c : {Case{1.0f, 2.0f, 6.0f}, Case{2.0f, 2.0f, 4.0f}, Case{0.0f, 3.0f, 8.0f}}) {
    button.startCooldown(8.0f, 10.0f);
    EXPECT_FLOAT_EQ(button.curtainShare(), 0.8f) << "an upgraded 8 s of the record's 10 s";
    button.speed = c.speed;
    // Adding 0.5 rounds to the nearest whole number of steps, so 2 s make 20 updates even if the
    // product falls slightly short.
    for (int i = 0; i < static_cast<int>(c.seconds * 10.0f + 0.5f); ++i) button.update(0.1f);
    EXPECT_NEAR(button.remaining(), c.left, 1e-3f) << "speed " << c.speed;
    EXPECT_TRUE(button.coolingDown());
  }
  button.speed = 2.0f;
  button.startCooldown(10.0f, 10.0f);
  // 49 steps of 0.1 s at double speed use up 9.8 of the 10 s. The last step of 0.11 covers 0.22,
  // enough to finish despite rounding in the sum.
  for (int i = 0; i < 49; ++i) button.update(0.1f);
  EXPECT_TRUE(button.coolingDown());
  button.update(0.11f);
  EXPECT_FALSE(button.coolingDown()) << "double speed: 10 s in 5 s";

  // The share is the cooldown divided by the record's own. With a record of 0 the curtain simply
  // covers the whole button.
  button.startCooldown(3.0f, 0.0f);
  EXPECT_FLOAT_EQ(button.curtainShare(), 1.0f) << "a record without a cooldown divides nothing";
  button.resetCooldown();
  EXPECT_FALSE(button.coolingDown());
  EXPECT_FALSE(button.flashing()) << "a reset starts no flash";
}

TEST_F(LevelScreens, TheFaceIsSeventyPixelsWideAndSpellFourShowsItsSecondPictureWithoutTowers) {
  WritePictureFolder("pics", {{"face", 0, 0, 140, 140, 0}, {"curtain", 0, 0, 100, 100, 1}});
  const std::unique_ptr<file::ImageContainer> folder = file::FileManager::Instance()->OpenImageContainer(L"pics");
  ASSERT_NE(folder, nullptr);
  std::unique_ptr<render::Image> wide(render.LoadImage(L"face", folder.get()));
  std::unique_ptr<render::Image> curtain(render.LoadImage(L"curtain", folder.get()));
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(curtain, nullptr);
  // The button keeps plain pointers to pictures owned by this test, which are declared before it
  // and so outlive it.
  HUDSpellButton four(4, wide.get(), curtain.get());
  four.centreX = 100.0f;
  four.centreY = 100.0f;
  // The 140-pixel face is shown at half size, 70 wide, so around (100, 100) it covers 65..135 with
  // the edges included.
  EXPECT_TRUE(four.hitTest(65, 65));
  EXPECT_TRUE(four.hitTest(135, 135));
  EXPECT_FALSE(four.hitTest(136, 100)) << "70 px around the centre";
  struct Case {
    bool towers;
    float width;
  };
  // The scale of 0.5 comes from the face and is applied to either picture: the 100-pixel second
  // one is drawn 50 wide and the face 70, so the width tells which was chosen.
  for (const Case c : {Case{false, 50.0f}, Case{true, 70.0f}}) {
    four.levelHasTowers = c.towers;
    four.draw(graphics.get());
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].second.x - quads[0].first.x, c.width, 0.01f) << "towers " << c.towers;
    // Quads ended the frame, so a new one is begun for the next case and for the button without
    // pictures after the loop.
    ASSERT_EQ(OE_OK, render.BeginFrame());
  }
  // Without pictures nothing divides by a zero width: the area is 70 px
  // and a cooling button draws nothing that is not finite.
  HUDSpellButton bare(2, nullptr, nullptr);
  bare.centreX = bare.centreY = 100.0f;
  EXPECT_TRUE(bare.hitTest(135, 135));
  // Brings both zeros together: no picture width to scale by and no record cooldown to divide by.
  bare.startCooldown(5.0f, 0.0f);
  bare.draw(graphics.get());
  for (const auto& quad : Quads()) {
    EXPECT_TRUE(std::isfinite(quad.first.x) && std::isfinite(quad.second.y));
  }
}

} // namespace
