// A demo level played through the root board by pushed mouse events: the
// ring menus of spots and towers (build, level up, upgrade, sell, buy a
// spot), the early wave call and the speed buttons.
#include "App/GameWindow.h"
#include "Battle/TDFloatingTexts.h"
#include "Battle/TDTower.h"
#include "Battle/TDWaveManager.h"
#include "Content/PlayerProgress.h"
#include "Content/TDButtonFrame.h"
#include "Content/TDFrameEntry.h"
#include "Content/GamePictures.h"
#include "Hud/HUD.h"
#include "Hud/RadialMenu.h"
#include "Hud/WaveHints.h"
#include "Level/LevelPurse.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDMap.h"
#include "Level/TDSpot.h"
#include "content/ContentFixtures.h"
#include "support/DemoLevelTest.h"
#include "support/LevelIntro.h"

#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class LevelInterface : public testsupport::DemoRenderTest {
 protected:
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "level-interface"); }

  void SetUp() override {
    OpenRender(true);
    if (HasFatalFailure()) return;
    board = std::make_unique<GameWindow>();
    ASSERT_EQ(board->Init(), OE_OK);
    map = board->getMap();
  }
  void TearDown() override {
    board.reset();
    DemoRenderTest::TearDown();
  }

  // The second level of the first episode: no lesson, a long first wave.
  void StartFork() {
    testsupport::startLevel(*map, 0, 0, 1);
    ASSERT_EQ(map->gameState, 0);
  }

  // Frames of the root board: the update, then the level's draw.
  void Frames(float seconds) {
    for (float t = 0.0f; t < seconds; t += 0.05f) {
      ASSERT_EQ(board->OnUpdate(0.05f), OE_OK);
      ASSERT_EQ(OE_OK, mRender.BeginFrame());
      {
        render::Graphics graphics(&mRender);
        map->draw(&graphics);
      }
      ASSERT_EQ(OE_OK, mRender.EndFrame());
    }
  }

  void Press(float x, float y) { ASSERT_EQ(board->OnMouseDown(math::Point3(x, y, 0.0f), 1), OE_OK); }
  void Release(float x, float y) { ASSERT_EQ(board->OnMouseUp(math::Point3(x, y, 0.0f), 1), OE_OK); }
  void Click(float x, float y) {
    Press(x, y);
    Release(x, y);
  }

  TDFrameEntry* SpotFrameNear(float x, float y) {
    for (TDFrameEntry* frame : map->spotSprites->spotFrames) {
      const TDSpot* spot = SpotSpriteSet::spotOf(frame);
      if (spot->x == x && spot->y == y) return frame;
    }
    ADD_FAILURE() << "no spot at " << x << ", " << y;
    return nullptr;
  }

  // Opens the ring of the spot or tower at the point and waits until it
  // answers.
  void OpenRing(float x, float y, int kind) {
    Frames(0.3f);
    ASSERT_EQ(map->contextMenu, nullptr);
    Click(x, y);
    ASSERT_NE(map->contextMenu, nullptr);
    EXPECT_EQ(map->contextMenu->kind, kind);
    Frames(0.25f);
    ASSERT_EQ(map->contextMenu->state, RadialMenu::Open);
  }

  // A click on the open ring's item of that value.
  void ClickItem(int value) {
    const RadialMenu& menu = *map->contextMenu;
    for (const RadialMenuItem* item : menu.items) {
      if (item->value != value) continue;
      float x = 0, y = 0;
      menu.itemCentre(*item, 1.0f, x, y);
      Click(x, y);
      return;
    }
    FAIL() << "no item " << value;
  }

  std::unique_ptr<GameWindow> board;
  TDMap* map = nullptr;
};

TEST_F(LevelInterface, TheRingBuildsLevelsUpUpgradesSellsAndBuysSpots) {
  StartFork();
  const int budget = map->purse->money;
  // One tower stands from the start.
  ASSERT_EQ(map->towers.size(), 1u);
  TDFrameEntry* spot = SpotFrameNear(160, 230);

  // A press while the ring opens hits nothing and closes it.
  Click(160, 230);
  ASSERT_NE(map->contextMenu, nullptr);
  EXPECT_EQ(map->contextMenu->kind, RadialMenu::SpotMenu);
  Press(80, 230);
  EXPECT_EQ(map->contextMenu->state, RadialMenu::Closing);
  EXPECT_EQ(map->towers.size(), 1u);

  OpenRing(160, 230, RadialMenu::SpotMenu);
  EXPECT_EQ(map->contextMenu->priceOf(10000), 90.0f);
  ClickItem(10000);
  ASSERT_EQ(map->towers.size(), 2u);
  TDTower* tower = map->towers[1];
  EXPECT_EQ(map->purse->money, budget - 90);
  EXPECT_FALSE(spot->visible);

  // One level inside the tier first; the money is short for it at first.
  OpenRing(160, 230, RadialMenu::LevelUpMenu);
  ClickItem(1);
  EXPECT_EQ(tower->levelInTier, 0);
  map->purse->addMoney(200);
  OpenRing(160, 230, RadialMenu::LevelUpMenu);
  ClickItem(1);
  EXPECT_EQ(tower->levelInTier, 1);
  EXPECT_EQ(map->purse->money, budget - 90 + 200 - 40);

  // Then the tiers, priced along their chain; one the money cannot pay
  // (and the gems cannot cover) changes nothing, the in-tier level included.
  map->purse->gems = 0;
  OpenRing(160, 230, RadialMenu::TowerMenu);
  EXPECT_EQ(map->contextMenu->priceOf(1), 110.0f);
  EXPECT_EQ(map->contextMenu->priceOf(2), 270.0f);
  ClickItem(2);
  EXPECT_EQ(tower->tierLevel, 0);
  EXPECT_EQ(tower->levelInTier, 1);
  EXPECT_EQ(map->gameState, 0);
  OpenRing(160, 230, RadialMenu::TowerMenu);
  ClickItem(1);
  EXPECT_EQ(tower->tierLevel, 1);
  EXPECT_EQ(tower->levelInTier, 0);
  const int beforeSale = map->purse->money;
  EXPECT_EQ(beforeSale, budget - 90 + 200 - 40 - 110);

  // A new tier starts its in-tier levels again.
  OpenRing(160, 230, RadialMenu::LevelUpMenu);
  ClickItem(0);
  EXPECT_EQ(map->towers.size(), 1u);
  EXPECT_TRUE(spot->visible);
  EXPECT_EQ(map->purse->money, beforeSale + 100);

  // The spot sold for gems.
  map->purse->addGems(8 - map->purse->gems);
  TDFrameEntry* gemSpot = SpotFrameNear(700, 160);
  OpenRing(700, 160, RadialMenu::BuySpotMenu);
  EXPECT_EQ(map->contextMenu->items[0]->caption, "#8");
  ClickItem(1);
  EXPECT_EQ(map->purse->gems, 0);
  EXPECT_TRUE(SpotSpriteSet::spotOf(gemSpot)->free);
  EXPECT_TRUE(map->progress->isSpotOwned(gemSpot->name, 0, 1));
  // Bought, it offers towers.
  OpenRing(700, 160, RadialMenu::SpotMenu);
  Click(700, 160);
  EXPECT_EQ(map->contextMenu->state, RadialMenu::Closing) << "a second release on the spot closes its ring";
}

TEST_F(LevelInterface, AWaveHintCallsTheWaveEarlyAndTheSpeedButtonsFollowTheSpeed) {
  StartFork();
  Frames(0.5f);
  WaveHints& hints = *map->waveHints;
  ASSERT_EQ(hints.hints.size(), 1u);
  const TDFrameEntry& hint = *hints.hints[0];
  EXPECT_EQ(hint.x, 0.0f) << "the spawn point lies off the screen";
  const float hintX = hint.x + hint.w / 2.0f, hintY = hint.y;

  // Held back by the tutorial's block, the press does nothing at all.
  const int money = map->purse->money;
  map->hud->interfaceBlock = 1;
  Click(hintX, hintY);
  EXPECT_EQ(map->purse->money, money);
  EXPECT_FALSE(hints.empty());

  map->hud->interfaceBlock = 0;
  const float end = hints.endTime;
  const int bonus = static_cast<int>(std::trunc((end - map->waveManager->waveClock) * 2.0f));
  EXPECT_GT(bonus, 40);
  Click(hintX, hintY);
  EXPECT_EQ(map->purse->money, money + bonus);
  EXPECT_TRUE(hints.empty());
  EXPECT_EQ(map->waveManager->waveClock, end);
  ASSERT_FALSE(map->floatingTexts->items.empty());
  EXPECT_EQ(map->floatingTexts->items.back()->text, L"+ " + std::to_wstring(bonus));
  EXPECT_EQ(map->floatingTexts->items.back()->kind, 4);

  struct Case {
    const wchar_t* button;
    float speed;
    const wchar_t* shown[3];
    const wchar_t* active;
  } cases[] = {
      {L"speed_btn", 2.0f, {L"speed_btn_ac", L"play_btn", L"pause_btn"}, L"speed_btn_ac"},
      {L"pause_btn", 0.0f, {L"speed_btn", L"play_btn", L"pause_btn_ac"}, L"pause_btn_ac"},
      {L"play_btn", 1.0f, {L"speed_btn", L"play_btn_ac", L"pause_btn"}, L"play_btn_ac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed);
    const TDButtonFrame* button = map->hud->findButton(c.button);
    ASSERT_NE(button, nullptr);
    Click(button->x + button->w / 2.0f, button->y + button->h / 2.0f);
    EXPECT_EQ(map->gameSpeed, c.speed);
    for (const wchar_t* name : {L"speed_btn", L"speed_btn_ac", L"play_btn", L"play_btn_ac", L"pause_btn",
                                L"pause_btn_ac", L"options_btn_ac"}) {
      const bool shown = std::wstring(name) == c.shown[0] || std::wstring(name) == c.shown[1] ||
                         std::wstring(name) == c.shown[2];
      EXPECT_EQ(map->hud->findButton(name)->visible, shown) << std::wstring(name).size();
    }
    const TDButtonFrame* active = map->hud->findButton(c.active);
    const math::Point2 glow = map->speedButtonGlow->GetPosition();
    EXPECT_EQ(glow.x, active->x + active->w / 2.0f);
    EXPECT_EQ(glow.y, active->y + active->h / 2.0f);
  }
}

} // namespace
