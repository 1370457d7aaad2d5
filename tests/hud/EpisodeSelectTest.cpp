// The episode select: the carousel's turns and plate scales, the plates
// made from the setup table and the profile, and a hit test that only
// answers.
#include "hud/SelectsFixture.h"

#include "Content/PlayerProgress.h"
#include "Content/TDButtonFrame.h"
#include "Content/TDFrameEntry.h"
#include "Hud/HUD.h"
#include "Screens/EpisodeCarousel.h"
#include "Screens/HUDEpisodeSelectIOS.h"

#include "Ostrane/Core/Render/Image.h"

#include <memory>
#include <string>

namespace {

using hud_test::SelectsTest;

std::wstring TextOf(const HUDWindow& window, const std::wstring& place) {
  for (const HUDTextEntry& entry : window.texts) {
    if (entry.name == place) return entry.text;
  }
  return L"<none>";
}

TEST(EpisodeCarousel, ADragTurnsAfterAQuarterPageOrOnAFlick) {
  struct Case {
    float dragged;
    float seconds;
    int page;
    float offsetAfterRelease;
  };
  const Case cases[] = {
      {100, 1.0f, 1, 100 - 320},  // past a quarter page
      {60, 1.0f, 0, 60},          // slides back
      {60, 0.2f, 1, 60 - 320},    // a flick
      {-100, 1.0f, 0, 0},         // nothing lies before the first plate
  };
  for (const Case& c : cases) {
    EpisodeCarousel carousel(0);
    for (int i = 0; i < 3; ++i) carousel.addPlate(EpisodePlate());
    carousel.startDrag(600, 400);
    carousel.drag(600 - c.dragged / 2, 400);
    carousel.drag(600 - c.dragged, 400);
    carousel.update(c.seconds);
    carousel.release();
    EXPECT_EQ(carousel.page, c.page) << c.dragged << " px in " << c.seconds << " s";
    EXPECT_FLOAT_EQ(carousel.offset, c.offsetAfterRelease) << c.dragged << " px in " << c.seconds << " s";
    for (int i = 0; i < 100 && !carousel.atRest(); ++i) carousel.update(0.05f);
    EXPECT_TRUE(carousel.atRest());
    EXPECT_EQ(carousel.offset, 0.0f);
  }
}

TEST(EpisodeCarousel, PlatesShrinkAwayFromTheCentre) {
  const std::pair<float, float> cases[] = {{512, 1.0f}, {572, 0.775f}, {452, 0.775f}, {632, 0.55f}, {900, 0.55f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(EpisodeCarousel::plateScale(c.first), c.second) << c.first;
}

TEST_F(SelectsTest, EpisodePlatesFollowTheSetupTableAndTheProfile) {
  // Episode 2 has no levels; the table has no id 3.
  MakeMap("0;2;0;0;x\n1;2;0;6;x\n2;0;0;0;x\n4;2;0;0;x\n");
  Win(0, 0, 0, 3);
  HUDEpisodeSelectIOS screen;
  const EpisodeCarousel& carousel = *screen.carousel;
  ASSERT_EQ(carousel.count(), 4);
  struct Expect {
    int pictureWidth; // 0: no picture in the folder
    bool locked;
    std::wstring caption;
    bool badge;
  };
  const Expect expected[] = {
      {300, false, L"", true},
      // The text is no format: only its "%d" takes the number.
      {301, true, L"Need 6 stars %s%n", false},
      {302, true, L"", false},
      {0, true, L"Coming soon", false},
  };
  for (int i = 0; i < 4; ++i) {
    const EpisodePlate& plate = carousel.plates[static_cast<size_t>(i)];
    const Expect& e = expected[i];
    EXPECT_EQ(plate.picture && plate.picture->picture ? plate.picture->picture->Width() : 0, e.pictureWidth) << i;
    EXPECT_EQ(plate.lock != nullptr, e.locked) << i;
    EXPECT_EQ(plate.caption, e.caption) << i;
    EXPECT_EQ(plate.badge != nullptr, e.badge) << i;
  }
  EXPECT_EQ(TextOf(screen, L"stars"), L"3/12");
  EXPECT_EQ(TextOf(screen, L"caption"), L"Episodes");
  EXPECT_EQ(TextOf(screen, L"levelName"), L"The Marsh");

  // Once the level list was seen, the badge is gone.
  map->progress->setEpisodeVisited(0, 0, 2);
  HUDEpisodeSelectIOS again;
  EXPECT_EQ(again.carousel->plates[0].badge, nullptr);
}

TEST_F(SelectsTest, TheCarouselStartsOnTheLastEpisodeKeptWithinThePlates) {
  MakeMap("0;2;0;0;x\n1;2;0;0;x\n2;2;0;0;x\n");
  struct Case {
    int stored;
    int page;
  };
  for (const Case& c : {Case{1, 1}, Case{7, 2}}) {
    Win(c.stored, 0, 0, 1);
    HUDEpisodeSelectIOS screen;
    screen.update(0.0f);
    EXPECT_EQ(screen.carousel->page, c.page) << c.stored;
    EXPECT_TRUE(screen.findButton(L"arrow_left")->visible);
    EXPECT_EQ(screen.findButton(L"arrow_right")->visible, c.page < 2);
    // The centred plate answers from the centre area.
    EXPECT_EQ(screen.hitTest(512, 400), c.page) << c.stored;
  }
}

TEST_F(SelectsTest, TheHitTestOnlyAnswersWhileAReleaseOnAnArrowTurns) {
  MakeMap("0;2;0;0;x\n1;2;0;6;x\n");
  HUDEpisodeSelectIOS screen;
  screen.update(0.0f);
  EXPECT_EQ(screen.hitTest(500, 640), 0);  // "play"
  EXPECT_EQ(screen.hitTest(920, 380), -1); // the right arrow
  EXPECT_EQ(screen.carousel->page, 0);
  EXPECT_TRUE(screen.carousel->atRest());

  EXPECT_EQ(screen.click(920, 380), L"arrow_right");
  EXPECT_EQ(screen.carousel->page, 1);
  EXPECT_EQ(screen.carousel->offset, -320.0f);
  EXPECT_EQ(TextOf(screen, L"levelName"), L"The Hills");
  // While it slides, the centre is no choice; settled, the locked episode
  // is none either.
  EXPECT_EQ(screen.hitTest(512, 400), -1);
  for (int i = 0; i < 20; ++i) screen.update(0.05f);
  EXPECT_TRUE(screen.carousel->atRest());
  EXPECT_EQ(screen.hitTest(512, 400), -1);
  EXPECT_FALSE(screen.findButton(L"arrow_right")->visible);
}

TEST_F(SelectsTest, APointerDragTurnsThePageAndThePlayButtonFadesMeanwhile) {
  MakeMap("0;2;0;0;x\n1;2;0;0;x\n");
  HUDEpisodeSelectIOS screen;
  // The controller passes the press point as a move before the press.
  screen.onMouseMove(600, 400);
  screen.onMouseDown(600, 400);
  ASSERT_TRUE(screen.pressed);
  screen.onMouseMove(600, 400);
  screen.onMouseMove(500, 400);
  EXPECT_EQ(screen.carousel->offset, 100.0f);
  screen.update(1.0f);
  EXPECT_EQ(screen.playFade, 2);
  EXPECT_FALSE(screen.findButton(L"play")->visible);
  // A release in the centre during a drag chooses nothing.
  EXPECT_EQ(screen.hitTest(500, 400), -1);
  screen.onMouseUp(500, 400);
  EXPECT_EQ(screen.carousel->page, 1);
  EXPECT_FALSE(screen.pressed);
  for (int i = 0; i < 20; ++i) screen.update(0.05f);
  EXPECT_EQ(screen.playFade, 0);
  EXPECT_TRUE(screen.findButton(L"play")->visible);
  EXPECT_EQ(screen.findButton(L"play")->tint[3], 1.0f);

  // A press on a button starts no drag.
  screen.onMouseDown(80, 360);
  EXPECT_FALSE(screen.pressed);
}

} // namespace
