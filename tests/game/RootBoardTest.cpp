// The root board without a running application: overlay slots, input
// routing, and the developer keys.
#include "App/GameWindow.h"

#include "Hud/HUD.h"
#include "Hud/HUDWindow.h"
#include "Level/LevelPurse.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/App/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The tests build and drive their boards directly, so this factory has no application to hand out.
app::Application* CreateApplication() { return nullptr; }

namespace {

// One log for all windows, so a test can check the order of calls between them. It has to outlive
// the windows, because their destructors write to it too. Tests also clear it midway to drop
// whatever their preparation logged.
std::vector<std::string> gEvents;

// Turns each call into one line of text: a press at (10, 20) on "confirm" becomes "confirm down
// 10,20". Tests create these with new and never delete them. The board or the HUD owns them once
// they are handed over, and the "~name" line shows when one was freed.
class LoggedWindow : public HUDWindow {
 public:
  explicit LoggedWindow(std::string name) : mName(std::move(name)) {}
  ~LoggedWindow() override { gEvents.push_back("~" + mName); }
  void update(float) override { gEvents.push_back(mName + " update"); }
  void onClose() override { gEvents.push_back(mName + " close"); }
  void onMouseDown(int x, int y) override { gEvents.push_back(mName + " down " + Point(x, y)); }
  void onMouseUp(int x, int y) override { gEvents.push_back(mName + " up " + Point(x, y)); }
  void onMouseMove(int x, int y) override { gEvents.push_back(mName + " move " + Point(x, y)); }
  void onKeyDown(int key) override { gEvents.push_back(mName + " key " + std::to_string(key)); }
  void onChar(int c) override { gEvents.push_back(mName + " char " + std::to_string(c)); }
  void onWheel(int delta) override { gEvents.push_back(mName + " wheel " + std::to_string(delta)); }

 private:
  static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  std::string mName;
};

class RootBoard : public testing::Test {
 protected:
  // The map is borrowed from the board, so the pointer is good only until the board is reset.
  void SetUp() override {
    gEvents.clear();
    board = std::make_unique<GameWindow>();
    ASSERT_EQ(board->Init(), OE_OK);
    map = board->getMap();
    ASSERT_NE(map, nullptr);
  }
  void TearDown() override {
    // The board goes first: destroying it logs a "~name" line for each logged window it still
    // holds, and the clear then removes those.
    board.reset();
    gEvents.clear();
  }
  std::unique_ptr<GameWindow> board;
  TDMap* map = nullptr;
};

TEST_F(RootBoard, StartsOnTheSplashWithEmptyOverlaysAndTheWholePlaneToHit) {
  EXPECT_EQ(map->gameState, 12);
  EXPECT_EQ(board->confirmation(), nullptr);
  EXPECT_EQ(board->banner(), nullptr);
  EXPECT_EQ(board->pointerX, 0);
  EXPECT_EQ(board->pointerY, 0);
  for (const wchar_t* name : {L"main_32_1", L"main_32_2", L"main_42_1", L"main_42_2", L"main_42_3", L"main_80"}) {
    EXPECT_TRUE(board->font(name)) << "the handle is there even when the file is not";
  }
  // A name the board does not know gets no handle at all, unlike a known font whose file is
  // absent.
  EXPECT_FALSE(board->font(L"main_99"));
}

TEST_F(RootBoard, AClosedOverlayIsDeletedAtTheNextUpdateAndItsSlotFreed) {
  auto* banner = new LoggedWindow("banner");
  board->openBanner(banner);
  ASSERT_EQ(board->OnUpdate(0.1f), OE_OK);
  // Clearing the flag by hand does not call onClose, so no "banner close" is expected. The next
  // update deletes the window before it would update it, which is why "banner update" appears
  // once. The pointer dangles from then on.
  banner->alive = false;
  ASSERT_EQ(board->OnUpdate(0.1f), OE_OK);
  EXPECT_EQ(board->banner(), nullptr);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"banner update", "~banner"}));
}

TEST_F(RootBoard, OpeningOverAFullSlotClosesTheWindowItHeld) {
  auto* first = new LoggedWindow("first");
  board->openConfirmation(first);
  board->openConfirmation(new LoggedWindow("second"));
  // Closed at once, deleted at the next update: never under its own caller.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"first close"}));
  // The replaced window can still be read here because its deletion waits for the update on the
  // next line. After that the pointer must not be used.
  EXPECT_FALSE(first->alive);
  ASSERT_EQ(board->OnUpdate(0.1f), OE_OK);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"first close", "~first", "second update"}));
  // No update follows b1's replacement, so it is closed but not yet deleted when the board is
  // destroyed. The destructor has to free it as well as the two windows still open, b2 and second.
  board->openBanner(new LoggedWindow("b1"));
  board->openBanner(new LoggedWindow("b2"));
  gEvents.clear();
  board.reset();
  // Every window is deleted once.
  std::vector<std::string> deleted;
  for (const std::string& e : gEvents) {
    if (e[0] == '~') deleted.push_back(e);
  }
  // Sorted because the order in which the board frees its windows is not part of the rule. A
  // window freed twice would still show as a repeated entry.
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (std::vector<std::string>{"~b1", "~b2", "~second"}));
}

TEST_F(RootBoard, AConfirmationTakesTheClicksWhileDragsStillReachTheLevel) {
  // Without logos the splash ends at once into the main menu; neither stays.
  ASSERT_EQ(board->OnUpdate(0.0f), OE_OK);
  ASSERT_EQ(board->OnUpdate(0.0f), OE_OK);
  ASSERT_EQ(map->gameState, 7);
  // Removes the windows the menu put up, so that the logged ones are alone on the stack.
  map->hud->clearWindows();
  map->gameState = 3;
  auto* stacked = new LoggedWindow("stacked");
  map->hud->pushWindow(stacked);
  ASSERT_EQ(board->OnUpdate(0.0f), OE_OK);
  board->openConfirmation(new LoggedWindow("confirm"));
  gEvents.clear();

  // Positions lose their fraction on the way: (10.7, 20.2) arrives as 10,20.
  ASSERT_EQ(board->OnMouseDown(math::Point3(10.7f, 20.2f, 0.0f), 1), OE_OK);
  ASSERT_EQ(board->OnMouseUp(math::Point3(10.0f, 20.0f, 0.0f), 1), OE_OK);
  ASSERT_EQ(board->OnMouseMove(math::Point3(11.0f, 21.0f, 0.0f)), OE_OK);
  ASSERT_EQ(board->OnMouseDrag(math::Point3(12.0f, 22.0f, 0.0f)), OE_OK);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"confirm down 10,20", "confirm move 10,20", "confirm up 10,20",
                                               "confirm move 11,21", "stacked move 12,22", "confirm move 12,22"}));
  // The drag to 12,22 was delivered to both windows but did not move the stored pointer, which
  // keeps the place of the last plain move.
  EXPECT_EQ(board->pointerX, 11);
  EXPECT_EQ(board->pointerY, 21);

  // Without it the level gets them; a right press does nothing, any
  // release goes on.
  board->confirmation()->alive = false;
  // This update deletes the closed confirmation and frees its slot, so input reaches the level
  // again. The clear below drops the "~confirm" line.
  ASSERT_EQ(board->OnUpdate(0.0f), OE_OK);
  gEvents.clear();
  ASSERT_EQ(board->OnMouseDown(math::Point3(1.0f, 2.0f, 0.0f), 2), OE_OK);
  ASSERT_EQ(board->OnMouseUp(math::Point3(1.0f, 2.0f, 0.0f), 2), OE_OK);
  ASSERT_EQ(board->OnMouseMove(math::Point3(3.0f, 4.0f, 0.0f)), OE_OK);
  // The release ends with a pointer move off the screen, clearing hovers.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"stacked up 1,2", "stacked move -1,-1", "stacked move 3,4"}));
}

TEST_F(RootBoard, APressReachesTheTopWindowAloneAsAMoveAndAPress) {
  ASSERT_EQ(board->OnUpdate(0.0f), OE_OK);
  ASSERT_EQ(board->OnUpdate(0.0f), OE_OK);
  map->hud->clearWindows();
  map->gameState = 3;
  map->hud->pushWindow(new LoggedWindow("bottom"));
  map->hud->pushWindow(new LoggedWindow("top"));
  ASSERT_EQ(board->OnUpdate(0.0f), OE_OK);
  gEvents.clear();
  // A stacked window gets the move before the press, while a confirmation gets the press first.
  ASSERT_EQ(board->OnMouseDown(math::Point3(5.0f, 6.0f, 0.0f), 1), OE_OK);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"top move 5,6", "top down 5,6"}));
}

TEST_F(RootBoard, KeysReachEveryStackedWindowBottomToTop) {
  map->hud->pushWindow(new LoggedWindow("bottom"));
  map->hud->pushWindow(new LoggedWindow("top"));
  ASSERT_EQ(board->OnUpdate(0.0f), OE_OK);
  gEvents.clear();
  ASSERT_EQ(board->OnKeyDown('m'), OE_OK);
  ASSERT_EQ(board->OnChar(0x44F), OE_OK);
  ASSERT_EQ(board->OnKeyUp('m'), OE_OK);
  // 109 is 'm' and 1103 is 0x44F, both passed on unchanged. The key release only has to succeed,
  // since LoggedWindow does not record one.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"bottom key 109", "top key 109", "bottom char 1103", "top char 1103"}));
}

TEST_F(RootBoard, TheWheelReachesTheWindowsWithItsSign) {
  map->hud->pushWindow(new LoggedWindow("list"));
  ASSERT_EQ(board->OnUpdate(0.0f), OE_OK);
  gEvents.clear();
  // As the engine hands the wheel message's 16-bit value on.
  for (int32_t delta : {120, 65416, 240, 65296}) {
    // A negative step arrives as its unsigned 16-bit value: 65416 is 65536 - 120 and must come out
    // as -120, and 65296 likewise as -240.
    ASSERT_EQ(board->OnMouseWheel(math::Point3(5.0f, 5.0f, 0.0f), delta), OE_OK);
  }
  EXPECT_EQ(gEvents,
            (std::vector<std::string>{"list wheel 120", "list wheel -120", "list wheel 240", "list wheel -240"}));
}

// The values the developer keys are expected to leave alone when they are not allowed to act. A
// key that changes something else needs a field here, or the test cannot notice it. Exact float
// comparison is enough, as an untouched value equals its copy.
struct Snapshot {
  int state;
  int money;
  int gems;
  float lives;
  bool waves;
  bool radii;
  bool operator==(const Snapshot& o) const {
    return state == o.state && money == o.money && gems == o.gems && lives == o.lives && waves == o.waves &&
           radii == o.radii;
  }
};

Snapshot Take(const TDMap& map) {
  // The order must follow the fields of Snapshot. Money and gems share a type, as do the two
  // flags, so a swap would still compile.
  return {map.gameState, map.purse->money, map.purse->gems, map.lives, map.debugWaves, map.debugRadii};
}

TEST_F(RootBoard, DeveloperKeysActOnlyWithTheCheatFlagDuringPlay) {
  const char keys[] = {'r', 'w', 'l', '1', '3', 'm', 'c', 'h', '4'};
  struct Case {
    bool cheat;
    int state;
  };
  // The first case is state 0, where the keys work, but without the flag. The other three have the
  // flag in states where the keys must do nothing.
  for (const Case c : {Case{false, 0}, Case{true, 12}, Case{true, 4}, Case{true, 6}}) {
    map->cheatEnabled = c.cheat;
    for (char key : keys) {
      // Set again for every key, so one that did change the state cannot affect the check of the
      // next.
      map->gameState = c.state;
      const Snapshot before = Take(*map);
      ASSERT_EQ(board->OnKeyDown(key), OE_OK);
      EXPECT_TRUE(Take(*map) == before) << "key " << key << " cheat " << c.cheat << " state " << c.state;
    }
  }

  map->cheatEnabled = true;
  map->gameState = 0;
  const int gems = map->purse->gems;
  board->OnKeyDown('m');
  board->OnKeyDown('c');
  board->OnKeyDown('h');
  board->OnKeyDown('1');
  board->OnKeyDown('3');
  EXPECT_EQ(map->purse->money, 1000);
  EXPECT_EQ(map->purse->gems, gems + 100);
  EXPECT_FLOAT_EQ(map->lives, 100.0f);
  EXPECT_FLOAT_EQ(map->maxLives, 100.0f);
  EXPECT_TRUE(map->debugWaves);
  EXPECT_TRUE(map->debugRadii);
  // The same key a second time switches the radii off again.
  board->OnKeyDown('3');
  EXPECT_FALSE(map->debugRadii);
  board->OnKeyDown('w');
  EXPECT_EQ(map->gameState, 1);
  // The previous key left state 0, and outside it the next one would do nothing.
  map->gameState = 0;
  board->OnKeyDown('l');
  EXPECT_EQ(map->gameState, 2);
  map->gameState = 0;
  board->OnKeyDown('r');
  EXPECT_EQ(map->gameState, 6) << "no level file here: back to the level select";
  EXPECT_EQ(map->purse->money, 0) << "the restart emptied the purse";
  EXPECT_EQ(map->purse->gems, gems + 100) << "and kept the gems";
}

TEST(LevelController, LosingFocusPausesOnlyALevelInPlay) {
  TDMap map;
  for (int state : {-1, 5, 7, 12, 16}) {
    map.gameState = state;
    // Set in every round, so each state is checked from a running speed. The last round also
    // leaves 1 behind, which makes the 0 expected below the work of the pause.
    map.gameSpeed = 1.0f;
    map.pauseIfPlaying();
    EXPECT_EQ(map.gameState, state);
    EXPECT_FLOAT_EQ(map.gameSpeed, 1.0f);
  }
  map.gameState = 0;
  map.pauseIfPlaying();
  EXPECT_EQ(map.gameState, 4);
  EXPECT_FLOAT_EQ(map.gameSpeed, 0.0f);
}

} // namespace
