// The HUD over a small "td/ui": its window stack (pushed windows join at
// the next update, popped ones are deleted only there), its hit rules,
// spell slots and counters.
#include "hud/HudFixture.h"

#include "Hud/HUD.h"
#include "Hud/HUDSpellButton.h"
#include "Level/LevelPlace.h"
#include "Level/TDMap.h"
#include "Level/TDSpellTable.h"
#include "Level/UnlockTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Global because it must outlive the windows that log their own deletion. The fixture clears it
// around each test.
std::vector<std::string> gEvents;

// Reports its name on click, logs what happens to it.
class NamedWindow : public HUDWindow {
 public:
  NamedWindow(std::string tag, std::wstring name = L"") : mTag(std::move(tag)), mName(std::move(name)) {}
  ~NamedWindow() override { gEvents.push_back("~" + mTag); }
  void onClose() override { gEvents.push_back(mTag + " close"); }
  void update(float) override { gEvents.push_back(mTag + " update"); }
  // A window without a name covers nothing, so tests can put one up without it answering hits.
  int hitTest(int x, int y) override { return mName.empty() ? -1 : 7; }
  std::wstring click(int, int) override {
    // The window takes itself off the stack while its own click is still running. If popWindow
    // deleted at once, the return below would read a destroyed mName.
    if (popOnClick) hud->popWindow();
    // Still running: its own members must be there.
    return mName;
  }
  HUD* hud = nullptr;
  bool popOnClick = false;

 private:
  std::string mTag;
  std::wstring mName;
};

class HudStack : public hud_test::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    gEvents.clear();
    // Has to be written before the map is made, because the map's HUD reads "td/ui" as it is
    // built.
    hud_test::WritePictureFolder("td/ui", {
        {"button/play_btn", 862, 12, 48, 48, 0},
        {"button/speed_btn", 880, 12, 48, 48, 1},
        {"spell/slot_1", 22, 700, 56, 56, 2, false},
        {"spell/slot_2", 86, 700, 56, 56, 3, false},
        {"text/coins", 56, 12, 92, 44, 4, false},
        {"counters", 4, 4, 400, 62, 5},
    });
    map = std::make_unique<TDMap>();
    hud = map->hud;
  }
  void TearDown() override {
    // Windows that go with the map may still log, so the log is emptied after the map is gone.
    map.reset();
    gEvents.clear();
    HudTest::TearDown();
  }
  std::unique_ptr<TDMap> map;
  // Borrowed from the map and gone with it.
  HUD* hud = nullptr;
};

// The HUD differs from the plain window: its frames get no names, and its text places keep the
// "text/" prefix that the base class cuts off.
TEST_F(HudStack, LoadsItsFolderByTheHudsOwnRules) {
  ASSERT_EQ(hud->buttons.size(), 2u);
  EXPECT_EQ(hud->buttons[0]->name, L"play_btn");
  ASSERT_EQ(hud->spellSlots().size(), 2u);
  EXPECT_EQ(hud->spellSlots()[1]->name, L"slot_2");
  ASSERT_EQ(hud->frames.size(), 1u);
  EXPECT_TRUE(hud->frames[0]->name.empty()) << "pictures are unnamed";
  EXPECT_EQ(hud->textPlaces.count(L"text/coins"), 1u) << "places keyed by full name";
}

TEST_F(HudStack, APushAndAPopInOneFrameShowTheNewWindowAtTheNextUpdate) {
  auto* first = new NamedWindow("first", L"ok");
  hud->pushWindow(first);
  EXPECT_EQ(hud->topWindow(), nullptr) << "not before the next update";
  hud->update(0.0f);
  ASSERT_EQ(hud->topWindow(), first);

  gEvents.clear();
  hud->popWindow();
  auto* second = new NamedWindow("second", L"next");
  hud->pushWindow(second);
  // For the rest of the frame the stack is empty: the HUD's own frames
  // answer again.
  EXPECT_EQ(hud->topWindow(), nullptr);
  // (920, 20) is inside "speed_btn", 880..928, but to the right of "play_btn", which ends at 910,
  // so only one button can answer.
  EXPECT_EQ(hud->click(920, 20), L"speed_btn") << "at speed 1 the play button shows its highlighted frame";
  EXPECT_TRUE(gEvents.empty()) << "the popped window lives until the safe point";
  hud->update(0.0f);
  EXPECT_EQ(hud->topWindow(), second);
  // The log has no "second update" either: a window that joins in an update is not itself updated
  // in that same call.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"~first"})) << "popped: deleted without onClose, before updates";
}

// Between the click and the next update the window is off the stack but not deleted, so its click
// can return "ok" from its own members.
TEST_F(HudStack, AWindowThatPopsItselfInItsClickKeepsRunning) {
  auto* window = new NamedWindow("self", L"ok");
  window->hud = hud;
  window->popOnClick = true;
  hud->pushWindow(window);
  hud->update(0.0f);
  EXPECT_EQ(hud->click(10, 10), L"ok");
  EXPECT_EQ(hud->topWindow(), nullptr);
  EXPECT_TRUE(gEvents.empty());
  hud->update(0.0f);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"~self"}));
}

TEST_F(HudStack, WindowsClosingTogetherAllHearOnCloseBeforeAnyIsDeleted) {
  auto* a = new NamedWindow("a");
  auto* b = new NamedWindow("b");
  auto* c = new NamedWindow("c");
  for (HUDWindow* w : {static_cast<HUDWindow*>(a), static_cast<HUDWindow*>(b), static_cast<HUDWindow*>(c)}) {
    hud->pushWindow(w);
  }
  hud->update(0.0f);
  gEvents.clear();
  a->alive = false;
  c->alive = false;
  hud->update(0.0f);
  // Closing runs in three passes over the stack: every window is updated, even those already
  // marked, then the marked ones hear onClose, and only then are they deleted. An onClose may
  // therefore still reach another closing window.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"a update", "b update", "c update", "a close", "c close", "~a", "~c"}));
  ASSERT_EQ(hud->windows().size(), 1u);
  EXPECT_EQ(hud->windows()[0], b);
}

// The points lie on "play_btn" and on the first spell slot's rectangle. The window itself is hit
// nowhere, yet its mere presence shuts off what is below.
TEST_F(HudStack, AWindowUpHidesTheHudsButtonsAndSpellsFromHitAndClick) {
  hud->pushWindow(new NamedWindow("empty"));
  hud->update(0.0f);
  EXPECT_EQ(hud->hitTest(870, 20), -1);
  EXPECT_EQ(hud->click(870, 20), L"");
  EXPECT_EQ(hud->spellButtonAt(50, 728), -1);
}

TEST_F(HudStack, SpellButtonsTakeTheSlotsInOrderAndNeverRunPastTheLast) {
  {
    std::ofstream sheet("spells.csv");
    for (int id = 0; id < 4; ++id) sheet << "spell;" << 900 + id << ";face;curtain;" << id << "\n";
  }
  const TDSpellTable spells(L"spells.csv", [](const std::wstring&) { return nullptr; });
  const UnlockTable unlocks(L"none.csv");
  const LevelPlace hardcore{0, 0, 3};
  // Refused spells use up no slot: after these two failures the next spell still gets the first
  // one.
  EXPECT_FALSE(hud->addSpellButton(42, spells, unlocks, hardcore)) << "not in the table";
  EXPECT_FALSE(hud->addSpellButton(1, spells, unlocks, LevelPlace{0, 0, 0})) << "not allowed in the level";
  // Slots and indexes follow the order of adding, not the spell ids: spell 2 takes "slot_1" and
  // spell 0 takes "slot_2" with index 1.
  EXPECT_TRUE(hud->addSpellButton(2, spells, unlocks, hardcore));
  EXPECT_TRUE(hud->addSpellButton(0, spells, unlocks, hardcore));
  EXPECT_FALSE(hud->addSpellButton(3, spells, unlocks, hardcore)) << "every slot is taken";
  ASSERT_EQ(hud->spellButtons().size(), 2u);
  const HUDSpellButton& second = *hud->spellButtons()[1];
  EXPECT_EQ(second.spellId, 0);
  EXPECT_EQ(second.index, 1);
  EXPECT_EQ(second.name, L"slot_2");
  // The centre is the slot's corner plus half its 56 pixels, giving (114, 728), the point the hit
  // checks below use.
  EXPECT_FLOAT_EQ(second.centreX, 86 + 28);
  EXPECT_FLOAT_EQ(second.centreY, 700 + 28);

  // The spell test answers a button's index, never a frame's; a cooling
  // button answers -2 and its name is no click.
  EXPECT_EQ(hud->hitTest(870, 20), 0) << "the play button's frame";
  EXPECT_EQ(hud->spellButtonAt(870, 20), -1);
  EXPECT_EQ(hud->spellButtonAt(114, 728), 1);
  EXPECT_EQ(hud->click(114, 728), L"slot_2");
  hud->spellButtons()[1]->startCooldown(5.0f, 10.0f);
  EXPECT_EQ(hud->spellButtonAt(114, 728), -2);
  EXPECT_EQ(hud->hitTest(114, 728), -2);
  EXPECT_EQ(hud->click(114, 728), L"");
  hud->resetSpellCooldowns();
  EXPECT_EQ(hud->spellButtonAt(114, 728), 1);
}

// Whole lives are shown without decimals and 12.5 keeps its fraction. They go to the place
// "text/mana", which this folder does not have; the text is stored regardless.
TEST_F(HudStack, CountersShowLivesInTheGeneralFormAndNoWaveBeyondTheTotal) {
  map->lives = 100.0f;
  map->maxLives = 100.0f;
  hud->refreshLives();
  EXPECT_EQ(hud->textAt(L"text/mana"), L"100/100");
  map->lives = 12.5f;
  hud->refreshLives();
  EXPECT_EQ(hud->textAt(L"text/mana"), L"12.5/100");
  // The wave shown stays between 1 and the total: 12 of 10 reads 10/10 and 0 reads 1/10.
  hud->refreshWaves(12, 10);
  EXPECT_EQ(hud->textAt(L"text/waves"), L"??? 10/10") << "no strings loaded: the key shows ???";
  hud->refreshWaves(0, 10);
  EXPECT_EQ(hud->textAt(L"text/waves"), L"??? 1/10");
}

} // namespace
