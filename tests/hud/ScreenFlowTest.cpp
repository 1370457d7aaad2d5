// The screen-flow dispatcher on a level controller without screens of its
// own: a window reporting one name stands for the screen of each state.
#include "hud/HudFixture.h"

#include "Content/PlayerProgress.h"
#include "Hud/HUD.h"
#include "Ostrane/Core/File/Profiles.h"
#include "Hud/HUDSpellButton.h"
#include "Level/TDMap.h"
#include "Level/TDSpellTable.h"
#include "Level/UnlockTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

// click gives the same name wherever the release lands, so the dispatcher gets the wanted name
// without the art or buttons of a real screen.
class NameWindow : public HUDWindow {
 public:
  explicit NameWindow(std::wstring name) : mName(std::move(name)) {}
  std::wstring click(int, int) override { return mName; }

 private:
  std::wstring mName;
};

class ScreenFlow : public hud_test::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The tests press the centres of these places, left plus half the width and top plus half the
    // height: pause (836, 36), play (886, 36), speed (936, 36), spell slots (50, 728) and (114,
    // 728). Moving a picture means changing the presses too.
    hud_test::WritePictureFolder("td/ui", {
        {"button/pause_btn", 812, 12, 48, 48, 0},
        {"button/play_btn", 862, 12, 48, 48, 1},
        {"button/speed_btn", 912, 12, 48, 48, 2},
        {"spell/slot_1", 22, 700, 56, 56, 3, false},
        {"spell/slot_2", 86, 700, 56, 56, 4, false},
    });
    map = std::make_unique<TDMap>();
    // ShopReturn lives outside the controller, so a new TDMap does not by itself clear what an
    // earlier test left there.
    ShopReturn.clear();
  }
  void TearDown() override {
    map.reset();
    HudTest::TearDown();
  }
  // A new controller over an empty profile store.
  void Fresh() {
    // The old controller goes first, then the file, and Load() brings the shared store in line
    // with the missing file. Without the reload, profiles made earlier could stay in memory.
    map.reset();
    std::filesystem::remove(mFolder / "user" / "profiles.xml");
    file::Profiles::Instance()->Load();
    map = std::make_unique<TDMap>();
    ShopReturn.clear();
  }
  // The screen of the state up, reporting the name, and a release on it.
  void Release(const std::wstring& name) {
    // An empty name pushes no window, so the release meets what the HUD already shows. Both
    // updates pass zero time, so nothing timed moves on.
    if (!name.empty()) map->hud->pushWindow(new NameWindow(name));
    map->hud->update(0.0f);
    map->onMouseUp(500, 400);
    map->hud->update(0.0f);
  }
  std::unique_ptr<TDMap> map;
};

TEST_F(ScreenFlow, EachStateAndNameLeadsToItsNextState) {
  struct Case {
    int state;
    const wchar_t* name;
    int next;
    std::function<void(TDMap&)> setUp = nullptr;
  };
  const auto named = [](TDMap& m) { m.progress->createProfile(L"Anna"); };
  // A full list: "create" in state 13 then leads to 16 instead of 14.
  const auto fiveProfiles = [](TDMap& m) {
    for (const wchar_t* n : {L"a", L"b", L"c", L"d", L"e"}) m.progress->createProfile(n);
  };
  const Case cases[] = {
      {7, L"play", 14},
      {7, L"shop", 14},
      {7, L"play", 5, named},
      {7, L"shop", 8, named},
      {7, L"profile", 13},
      {7, L"options", 7},
      {7, L"nothing", 7},
      {13, L"back", 7},
      {13, L"confirm", 7},
      {13, L"create", 14},
      {13, L"create", 16, fiveProfiles},
      {13, L"rename", 13},
      {13, L"rename", 15, named},
      {14, L"cancel", 7, [](TDMap& m) { m.nameEntryReturn = L"mmenu"; }},
      {14, L"cancel", 7, [](TDMap& m) { m.nameEntryReturn = L"shop"; }},
      {14, L"cancel", 13, [](TDMap& m) { m.nameEntryReturn.clear(); }},
      {15, L"cancel", 15},
      {16, L"ok", 13, [](TDMap& m) { m.modalReturnState = 13; }},
      {16, L"cancel", 6, [](TDMap& m) { m.modalReturnState = 6; }},
      {5, L"back", 7},
      {5, L"shop", 8},
      {6, L"back", 5},
      {6, L"upgrade", 8},
      {6, L"unlocked_d", 6},
      {6, L"locked_d", 16},
      {8, L"back_ac", 7, [](TDMap&) { ShopReturn = L"mmenu"; }},
      {8, L"back_ac", 6, [](TDMap&) { ShopReturn = L"levels"; }},
      {8, L"back_ac", 5, [](TDMap&) { ShopReturn = L"episodes"; }},
      {8, L"back_ac", 8, [](TDMap&) { ShopReturn = L"game"; }},
      // A restart without a level file to play ends at the level select.
      {8, L"return_ac", 6, [](TDMap& m) { m.afterShopAction = 1; }},
      {8, L"return_ac", 8, [](TDMap& m) { m.afterShopAction = -1; }},
      {1, L"done", 8},
      {2, L"close", 8},
      {1, L"menu", 6},
      {2, L"restart", 6},
      {4, L"resume", 0},
      {4, L"close", 0},
      {4, L"restart", 6},
      {4, L"mmenu", 7},
      {4, L"levels", 6},
      {4, L"options", 4},
      {11, L"ok", 0},
      {21, L"ok", 0},
      {21, L"cancel", 0},
      {12, L"done", 12},
      {3, L"ok", 3},
  };
  for (const Case& c : cases) {
    // Each row needs its own empty store. With Anna left from an earlier row, "rename" in state 13
    // would lead to 15, not stay at 13 as the row without a profile expects.
    Fresh();
    if (c.setUp) c.setUp(*map);
    // The state is written directly, after setUp, so a row does not depend on the path that
    // normally leads to its state.
    map->gameState = c.state;
    Release(c.name);
    EXPECT_EQ(map->gameState, c.next) << "state " << c.state << " name " << std::string(c.name, c.name + wcslen(c.name));
  }
}

TEST_F(ScreenFlow, ShopReturnIsSetByWhereTheShopWasOpened) {
  struct Case {
    int state;
    const wchar_t* name;
    const wchar_t* shopReturn;
  };
  for (const Case& c : {Case{5, L"shop", L"episodes"}, Case{6, L"upgrade", L"levels"}, Case{1, L"done", L"game"}}) {
    map->gameState = c.state;
    Release(c.name);
    EXPECT_EQ(ShopReturn, c.shopReturn);
  }
  // State 7 opens the shop only with a profile present; without one "shop" leads to 14, as the
  // table above shows. The three earlier cases need no profile.
  map->progress->createProfile(L"Anna");
  map->gameState = 7;
  Release(L"shop");
  EXPECT_EQ(ShopReturn, L"mmenu");
}

TEST_F(ScreenFlow, PauseAndResumeKeepTheLevelStoppedUntilPlay) {
  map->gameState = 0;
  map->gameSpeed = 2.0f;
  Release(L"");
  map->onMouseUp(936, 36); // the double-speed button: unchanged
  EXPECT_FLOAT_EQ(map->gameSpeed, 2.0f);
  // The pause button stops the level but leaves gameState at 0; pause() below also moves it to 4.
  map->onMouseUp(836, 36); // pause
  EXPECT_FLOAT_EQ(map->gameSpeed, 0.0f);
  EXPECT_EQ(map->gameState, 0);
  // Sets a running speed again, so the zero after pause() is its own doing and not left from the
  // button.
  map->gameSpeed = 2.0f;
  map->pause();
  EXPECT_EQ(map->gameState, 4);
  EXPECT_FLOAT_EQ(map->gameSpeed, 0.0f);
  // The pause pushed its menu; a window reporting the name stands for it.
  map->hud->clearWindows();
  Release(L"resume");
  EXPECT_EQ(map->gameState, 0);
  EXPECT_FLOAT_EQ(map->gameSpeed, 0.0f) << "the level stands until play";
  EXPECT_TRUE(map->hud->windows().empty());
  map->onMouseUp(886, 36);
  EXPECT_FLOAT_EQ(map->gameSpeed, 1.0f);
  map->onMouseUp(936, 36);
  EXPECT_FLOAT_EQ(map->gameSpeed, 2.0f);

  // The tutorial's blocks: 1 lets play work, not double speed; 2 neither;
  // a negative block lets play work.
  struct Block {
    int block;
    float afterPlay;
    float afterSpeed;
  };
  // Each round starts from a standing level and presses play, then double speed. With block 1 the
  // speed goes 0, 1, 1: play works and the second press changes nothing. With block 2 it stays at
  // 0 through both. Block -1 ends like block 1, so a negative block still holds back double speed.
  for (const Block b : {Block{1, 1.0f, 1.0f}, Block{2, 0.0f, 0.0f}, Block{-1, 1.0f, 1.0f}}) {
    map->hud->interfaceBlock = b.block;
    map->gameSpeed = 0.0f;
    map->updateSpeedButtons();
    map->onMouseUp(886, 36);
    EXPECT_FLOAT_EQ(map->gameSpeed, b.afterPlay) << "block " << b.block;
    map->onMouseUp(936, 36);
    EXPECT_FLOAT_EQ(map->gameSpeed, b.afterSpeed) << "block " << b.block;
  }
}

TEST_F(ScreenFlow, ASpellIsChosenByItsButtonsIndexAndUnchosenByTheSameButton) {
  {
    // The inner scope closes the stream, so both rows are written out before TDSpellTable reads
    // the sheet. The last column holds the ids 7 and 8 that addSpellButton is given below.
    std::ofstream sheet("spells.csv");
    for (int id = 0; id < 2; ++id) sheet << "spell;" << 900 + id << ";face;curtain;" << 7 + id << "\n";
  }
  const TDSpellTable spells(L"spells.csv", [](const std::wstring&) { return nullptr; });
  const UnlockTable unlocks(L"none.csv");
  // Spell ids 7 and 8, far from the indices 0 and 1.
  ASSERT_TRUE(map->hud->addSpellButton(7, spells, unlocks, LevelPlace{0, 0, 3}));
  ASSERT_TRUE(map->hud->addSpellButton(8, spells, unlocks, LevelPlace{0, 0, 3}));
  map->gameState = 0;
  // This is the centre of slot_2, the place of the button added second, so index 1 is expected
  // although its spell id is 8.
  map->onMouseUp(114, 728);
  ASSERT_EQ(map->selectedSpell, map->hud->spellButtons()[1]);
  map->onMouseUp(114, 728);
  EXPECT_EQ(map->selectedSpell, nullptr) << "the same button again unchooses it";
  // A release on a HUD frame whose index is a spell button's chooses none.
  map->onMouseUp(836, 36);
  EXPECT_EQ(map->selectedSpell, nullptr);
  // Chooses the first button, so that the release away from the controls has a spell to cast; the
  // cast also ends the choice.
  map->onMouseUp(50, 728);
  ASSERT_EQ(map->selectedSpell, map->hud->spellButtons()[0]);
  // Away from every control: cast, the button cools down.
  map->onMouseUp(500, 400);
  EXPECT_EQ(map->selectedSpell, nullptr);
  map->hud->interfaceBlock = 1;
  map->onMouseUp(50, 728);
  EXPECT_EQ(map->selectedSpell, nullptr) << "blocked";
}

} // namespace
