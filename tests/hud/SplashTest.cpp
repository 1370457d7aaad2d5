// The splash sequence: its list file, the logo clock, skipping by presses
// and the main menu after it, on a level controller without the game.
#include "hud/HudFixture.h"

#include "Hud/HUD.h"
#include "Level/TDMap.h"
#include "Screens/HUDMainMenu.h"
#include "Screens/TDSplashScreens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::wstring>;

// The part before the semicolon is dropped and the names after it are trimmed and joined across
// lines, so "a;x" and "b;y,z" give x, y, z. A line without a semicolon adds no names.
TEST(SplashList, LinesBlanksAndCarriageReturns) {
  EXPECT_EQ(splashLogoNames("a;x\r\nb;y,z\r\n"), (Names{L"x", L"y", L"z"}));
  EXPECT_EQ(splashLogoNames("a; x , y"), (Names{L"x", L"y"}));
  EXPECT_EQ(splashLogoNames("any;studio,engine\n\nno list\n"), (Names{L"studio", L"engine"}));
  EXPECT_EQ(splashLogoNames(""), Names{});
}

// If the excess of the 0.6 step were carried over, the following 1.5 would already pass the second
// limit. Instead time restarts at 0, reaches exactly 1.5 and stays in phase 1 until 0.01 more.
// Phase 3 is final, however much time is added.
TEST(SplashList, TheClockDropsTheTimeBeyondEachLimit) {
  SplashLogo logo;
  logo.update(0.6f);
  EXPECT_EQ(logo.phase, 1);
  EXPECT_FLOAT_EQ(logo.time, 0.0f);
  logo.update(1.5f);
  EXPECT_EQ(logo.phase, 1) << "the limits are strict";
  logo.update(0.01f);
  EXPECT_EQ(logo.phase, 2);
  logo.update(0.51f);
  EXPECT_EQ(logo.phase, 3);
  logo.update(5.0f);
  EXPECT_EQ(logo.phase, 3);
}

class Splash : public hud_test::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    std::filesystem::create_directories("logo");
    // Two lines with different line ends hold three names, hence the three logos the tests count
    // on.
    std::ofstream("logo/logo.ini") << "one;a,b\r\ntwo;c\n";
    hud_test::WritePictureFolder("td/main_menu", {
        {"button/b1_normal", 412, 392, 200, 64, 0},
        {"button/b1_over", 412, 392, 200, 64, 1},
        {"button/b1_shop/pos", 412, 392, 200, 64, 2, false},
        {"text/greet", 242, 724, 520, 42, 3, false},
        {"en", 192, 40, 640, 170, 4},
        {"de", 192, 40, 640, 170, 5},
    });
    map = std::make_unique<TDMap>();
  }
  void TearDown() override {
    // The controller goes before the base fixture is taken down, so it is destroyed while that
    // setup still stands.
    map.reset();
    HudTest::TearDown();
  }
  std::unique_ptr<TDMap> map;
};

// With three logos the first press leads to logo 1, the second to logo 2 and the third ends the
// sequence, moving gameState from 12 to 7.
TEST_F(Splash, PressesSkipLogosAndTheLastOpensTheMainMenu) {
  map->hud->openSplashScreens();
  EXPECT_EQ(map->gameState, 12);
  map->update(0.016f);
  auto* splash = dynamic_cast<TDSplashScreens*>(map->hud->topWindow());
  ASSERT_NE(splash, nullptr);
  ASSERT_EQ(splash->logos.size(), 3u);
  // Runs the first logo part of the way, so the press interrupts it and the checks below can show
  // that none of its time reaches the next one.
  splash->logos[0]->update(0.3f);

  map->onMouseDown(10, 10);
  EXPECT_EQ(splash->current, 1);
  EXPECT_EQ(splash->logos[1]->phase, 0) << "the next logo starts at its fade-in";
  EXPECT_FLOAT_EQ(splash->logos[1]->time, 0.0f);
  map->onMouseUp(10, 10);
  EXPECT_EQ(map->gameState, 12) << "releases do nothing here";
  map->onMouseDown(10, 10);
  map->onMouseDown(10, 10);
  EXPECT_EQ(map->gameState, 7);
  EXPECT_EQ(map->hud->topWindow(), nullptr) << "the menu comes at the next update";
  map->update(0.016f);
  auto* menu = dynamic_cast<HUDMainMenu*>(map->hud->topWindow());
  ASSERT_NE(menu, nullptr);
  // One window means the splash is gone, not merely covered by the menu.
  EXPECT_EQ(map->hud->windows().size(), 1u);
  EXPECT_EQ(map->nameEntryReturn, L"mmenu");
}

TEST_F(Splash, TheSequenceEndsByItselfIntoTheMainMenu) {
  map->hud->openSplashScreens();
  // The bound allows 600 updates of 0.05 s, 30 s in all or 10 s per logo, so a sequence that never
  // ends fails the next check instead of hanging the test.
  for (int i = 0; i < 3 * 200 && map->gameState == 12; ++i) map->update(0.05f);
  EXPECT_EQ(map->gameState, 7);
  map->update(0.016f);
  EXPECT_NE(dynamic_cast<HUDMainMenu*>(map->hud->topWindow()), nullptr);
}

TEST_F(Splash, TheMainMenuReportsTheProfileStripSilentlyAndShowsOneTitle) {
  HUDMainMenu menu;
  ASSERT_EQ(menu.hoverButtons.size(), 1u);
  EXPECT_EQ(menu.click(500, 420), L"shop");
  EXPECT_EQ(menu.click(500, 721), L"profile");
  // The strip answers at 721 and 1023 but not at 720 and 1024, so both of its edges are exclusive.
  EXPECT_EQ(menu.click(500, 1023), L"profile");
  EXPECT_EQ(menu.click(500, 720), L"");
  EXPECT_EQ(menu.click(500, 1024), L"");
  int shown = 0;
  for (const auto& frame : menu.frames) {
    if (frame->name == L"en") {
      EXPECT_TRUE(frame->visible);
    }
    if (frame->name == L"de") {
      EXPECT_FALSE(frame->visible);
    }
    // A visible frame adds 1, so a total of 1 together with the check on "en" proves that nothing
    // else in the list is shown.
    shown += frame->visible;
  }
  EXPECT_EQ(shown, 1);
  ASSERT_FALSE(menu.texts.empty());
  EXPECT_EQ(menu.texts[0].name, L"greet");
  EXPECT_EQ(menu.texts[0].text, L"?????????") << "greet_1, unnamed_player, greet_2: none loaded";
}

} // namespace
