// The level select: plates and stars from the stored results, the new
// signs of one visit, the difficulty tabs, and the hardcore buttons with
// their unlock.
#include "hud/SelectsFixture.h"

#include "Content/PlayerProgress.h"
#include "Content/TDButtonFrame.h"
#include "Content/TDFrameEntry.h"
#include "Hud/HUD.h"
#include "Hud/HUDTabBar.h"
#include "Screens/HUDLevelSelect.h"

#include "Ostrane/Core/Render/Image.h"

#include <memory>
#include <string>

namespace {

using hud_test::SelectsTest;

// A null layer or a layer without a picture gives 0, which is none of the widths 110 to 113, so a
// missing picture fails the comparison instead of crashing the test.
int WidthOf(const layer::ImageLayer* image) {
  return image && image->GetImage() ? image->GetImage()->Width() : 0;
}

// An unknown name gives false just as a hidden frame does. The check that "skulls" is visible in
// hardcore mode is what proves that the frame exists at all.
bool FrameVisible(const HUDWindow& window, const std::wstring& name) {
  for (const auto& frame : window.frames) {
    if (frame->name == name) return frame->visible;
  }
  return false;
}

// Nine normal and two hardcore levels in episode 0; none in episode 1.
const char kSetup[] = "0;9;2;0;x\n1;3;0;0;x\n";

TEST_F(SelectsTest, PlatesShowTheStoredResults) {
  MakeMap(kSetup);
  Win(0, 0, 0, 3);
  Win(0, 1, 0, 2);
  Win(0, 2, 0, 1);
  HUDLevelSelect screen;
  // Fatal on a mismatch, because the lines below index the plates up to 7.
  ASSERT_EQ(screen.plates.size(), 9u);
  struct Expect {
    int pictureWidth; // 110 super, 111 complete, 112 incomplete, 113 locked
    size_t stars;
    bool number;
    bool glow;
  };
  const Expect expected[] = {
      {110, 3, false, false}, {111, 2, true, false}, {111, 1, true, false},
      {112, 0, true, true},   {113, 0, false, false},
  };
  // The rows follow the wins: levels 0 to 2 hold 3, 2 and 1 stars. Level 3 has no result but
  // follows a won one, so it is open, glows and shows its number (width 112). Level 4 follows an
  // unwon level, so it is locked (113), and i < 4 is false for it.
  for (size_t i = 0; i < 5; ++i) {
    const LevelPlate& plate = *screen.plates[i];
    const Expect& e = expected[i];
    EXPECT_EQ(WidthOf(plate.plateLayer.get()), e.pictureWidth) << i;
    EXPECT_EQ(plate.starLayers.size(), e.stars) << i;
    EXPECT_EQ(plate.starsLayer != nullptr, e.stars > 0) << i;
    EXPECT_EQ(plate.numberText->IsVisible(), e.number) << i;
    EXPECT_EQ(plate.glowLayer != nullptr, e.glow) << i;
    EXPECT_EQ(plate.available, i < 4) << i;
  }
  EXPECT_EQ(screen.plates[3]->numberText->GetColor().r, 0.0f);
  EXPECT_EQ(screen.plates[3]->numberText->GetColor().g, 1.0f);
  // The printed number counts from one, so the plate at index 1 reads "2".
  EXPECT_EQ(screen.plates[1]->numberText->GetText(), L"2");
  // The stars strip sits centred at the plate's foot, its stars 33 px apart.
  EXPECT_EQ(screen.plates[0]->starsLayer->GetPosition().x, 5.0f);
  EXPECT_EQ(screen.plates[0]->starsLayer->GetPosition().y, 96.0f);
  // Star positions are relative to the strip: the third star is at 2 * 33 = 66.
  EXPECT_EQ(screen.plates[0]->starLayers[2]->GetPosition().x, 66.0f);

  // The eighth level opens the second row.
  EXPECT_EQ(screen.plates[7]->x, 77.0f);
  // The hit test below takes 188 as the top of the first row, so the second row is 130 px lower.
  // The step across is the same: plate 4 starts at 77 + 4 * 130 = 77 + 520.
  EXPECT_EQ(screen.plates[7]->y, 318.0f);
  // A locked plate is still hit; the dispatcher refuses it.
  EXPECT_EQ(screen.hitTest(77 + 520 + 50, 188 + 50), 4);
  // A point exactly on the left edge of the first column is a miss.
  EXPECT_EQ(screen.hitTest(77, 188 + 50), -1);
  EXPECT_EQ(screen.hitTest(20, 20), -1);
  EXPECT_EQ(screen.texts.empty(), false);
}

// The glow belongs to the open level that has no result yet. With all three levels won there is no
// such level, so no plate may have a glow layer.
TEST_F(SelectsTest, WithEveryLevelWonNoPlateGlows) {
  MakeMap("0;3;0;0;x\n");
  for (int i = 0; i < 3; ++i) Win(0, i, 0, 2);
  HUDLevelSelect screen;
  for (const auto& plate : screen.plates) EXPECT_EQ(plate->glowLayer, nullptr);
}

TEST_F(SelectsTest, OnlyOpenPlatesHoverShrinkingAtHalfTheSpeedTheyGrowBack) {
  MakeMap(kSetup);
  HUDLevelSelect screen;
  // Nothing is won yet, so plate 0 is open and plate 1 is locked. With plates 130 px apart from x
  // 77, the mouse at 130 is over the first and at 260 over the second.
  LevelPlate& open = *screen.plates[0];
  LevelPlate& locked = *screen.plates[1];
  screen.onMouseMove(130, 240);
  EXPECT_TRUE(open.hover);
  screen.onMouseMove(260, 240);
  EXPECT_FALSE(locked.hover);
  // The move to 260 ended the hover, so the mouse has to come back before the shrinking can be
  // timed.
  screen.onMouseMove(130, 240);
  // Shrinking runs at 0.5 per second: 0.1 s takes 1.0 to 0.95. The full second that follows would
  // take off another 0.5, but the scale stops at 0.9.
  screen.update(0.1f);
  EXPECT_NEAR(open.scale, 0.95f, 1e-5);
  screen.update(1.0f);
  EXPECT_NEAR(open.scale, 0.9f, 1e-5);
  EXPECT_NEAR(open.rootLayer->GetScale().x, 0.9f, 1e-5);
  screen.onMouseMove(0, 0);
  // Growing runs at 1.0 per second: 0.05 s takes 0.9 back to 0.95, half the time the same step
  // took going down.
  screen.update(0.05f);
  EXPECT_NEAR(open.scale, 0.95f, 1e-5);
}

TEST_F(SelectsTest, NewSignsShowOnOneVisitOnly) {
  MakeMap(kSetup);
  Win(0, 0, 0, 1);
  {
    // The win on level 0 opens level 1, so these two plates carry a sign. The screen goes out of
    // scope before the second one is built, which makes them two visits.
    HUDLevelSelect first;
    EXPECT_NE(first.plates[0]->newImage, nullptr);
    EXPECT_NE(first.plates[1]->newImage, nullptr);
    EXPECT_EQ(first.plates[2]->newImage, nullptr); // locked
    EXPECT_EQ(first.plates[0]->newImage->GetPosition().x, 50.0f);
    EXPECT_EQ(first.plates[0]->newText->GetPosition().x, 30.0f);
    EXPECT_EQ(first.plates[0]->newText->GetPosition().y, 15.0f);
    // A tab change on the same visit already finds them seen.
    first.onMouseDown(336, 130);
    // The plates are rebuilt by the press, so plate 0 is fetched again here and not kept in a
    // reference from before it.
    EXPECT_EQ(first.plates[0]->newImage, nullptr);
  }
  // Nothing is won between the two screens, so no level has opened since and no plate has a reason
  // for a sign.
  HUDLevelSelect second;
  for (const auto& plate : second.plates) EXPECT_EQ(plate->newImage, nullptr);
}

TEST_F(SelectsTest, ATabChangesTheModeAndRebuildsThePlates) {
  MakeMap(kSetup);
  Win(0, 0, 0, 3);
  HUDLevelSelect screen;
  ASSERT_EQ(screen.tabBar->tabs.size(), 3u);
  EXPECT_TRUE(screen.tabBar->tabs[0]->selected);
  screen.onMouseDown(526, 130);
  EXPECT_EQ(map->mode, 1);
  // The press must reach both the controller and the stored progress, which each hold the mode.
  EXPECT_EQ(map->progress->getMode(), 1);
  EXPECT_TRUE(screen.tabBar->tabs[1]->selected);
  // Results are kept per mode: the three stars of level 0 do not carry over, and its plate shows
  // the open picture, 112.
  EXPECT_EQ(WidthOf(screen.plates[0]->plateLayer.get()), 112);
  // A press beside the tabs changes nothing.
  screen.onMouseDown(100, 130);
  EXPECT_EQ(map->mode, 1);

  // Set before the screen is built, which takes its selected tab from the controller's mode.
  map->mode = 2;
  HUDLevelSelect onHard;
  EXPECT_TRUE(onHard.tabBar->tabs[2]->selected);
}

TEST_F(SelectsTest, TheHardcoreButtonsFollowTheUnlock) {
  MakeMap(kSetup);
  struct Case {
    const char* what;
    int episode;
    int starsEach; // on all nine levels of episode 0
    bool locked, unlocked, sign;
  };
  const Case cases[] = {
      {"not yet", 0, 2, true, false, true},
      {"three stars everywhere", 0, 3, false, true, false},
      {"no hardcore levels", 1, 3, false, false, false},
  };
  for (const Case& c : cases) {
    // Wins stay in the store for the following rows, so the rows go up from two stars to three and
    // never down.
    for (int i = 0; i < 9; ++i) Win(0, i, 0, c.starsEach);
    map->episode = c.episode;
    HUDLevelSelect screen;
    EXPECT_EQ(screen.findButton(L"locked_d")->visible, c.locked) << c.what;
    EXPECT_EQ(screen.findButton(L"unlocked_d")->visible, c.unlocked) << c.what;
    EXPECT_EQ(screen.newSignImage != nullptr, c.sign) << c.what;
    EXPECT_FALSE(FrameVisible(screen, L"skulls")) << c.what;
    if (c.episode == 0) {
      EXPECT_EQ(screen.findButton(L"unlocked_d")->x, 857.0f);
      EXPECT_EQ(screen.findButton(L"locked_d")->y, 448.0f);
    }
    if (c.sign) {
      // The sign is 50 px right of the buttons' x 857 and 20 px above their y 448. Its text is
      // offset from it by 30 and 15, the same numbers as on a plate.
      EXPECT_EQ(screen.newSignImage->GetPosition().x, 907.0f);
      EXPECT_EQ(screen.newSignImage->GetPosition().y, 428.0f);
      EXPECT_EQ(screen.newSignText->GetPosition().x, 937.0f);
      EXPECT_EQ(screen.newSignText->GetPosition().y, 443.0f);
      // Seen once the hardcore list is stored as visited.
      map->progress->setEpisodeVisited(0, 3, 2);
    }
  }
}

TEST_F(SelectsTest, HardcoreModeHasNoTabsAndDescribesItselfOncePerProfile) {
  MakeMap(kSetup);
  // The mode has to be 3 before the screen is built, since tabs, plates and buttons are checked
  // straight after construction. The two plates are the hardcore levels of kSetup.
  map->mode = 3;
  map->gameState = 6;
  {
    HUDLevelSelect screen;
    EXPECT_TRUE(screen.tabBar->tabs.empty());
    EXPECT_EQ(screen.plates.size(), 2u);
    for (const wchar_t* name : {L"locked_d", L"unlocked_d", L"upgrade"}) {
      EXPECT_FALSE(screen.findButton(name)->visible) << name;
    }
    EXPECT_TRUE(FrameVisible(screen, L"skulls"));
    EXPECT_EQ(screen.title->GetText(), L"The Marsh, hard");
    // A press where tabs would be leaves the mode alone.
    screen.onMouseDown(336, 130);
    EXPECT_EQ(map->mode, 3);
    // A step of no time is enough to bring up the description. It marks event 0 as seen, moves the
    // state to 16 and keeps the former state, 6, to return to.
    screen.update(0.0f);
    EXPECT_TRUE(map->progress->isEventSeen(0));
    EXPECT_EQ(map->gameState, 16);
    EXPECT_EQ(map->modalReturnState, 6);
  }
  // Put back by hand, so that a second description would show as a change to 16.
  map->gameState = 6;
  HUDLevelSelect again;
  again.update(0.0f);
  EXPECT_EQ(map->gameState, 6);
  // The test never stores this visit itself, so the screens must have done it.
  EXPECT_EQ(map->progress->isEpisodeVisited(0, 3), 2);
}

} // namespace
