// The level controller's tower money over the generated demo data: the
// build for money, the gems-for-money offer and its answer, selling with
// its refund, buying a locked spot, and the pre-built towers.
#include "Battle/TDBullet.h"
#include "Battle/TDBulletsManager.h"
#include "Battle/TDTower.h"
#include "Content/GamePictures.h"
#include "Content/PlayerProgress.h"
#include "Content/TDFrameEntry.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDMap.h"
#include "Level/TDProtoTable.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "Ostrane/Core/Base/Math/Random.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "content/ContentFixtures.h"
#include "d3d9/GoldenImage.h"
#include "support/DemoLevelTest.h"
#include "support/LevelIntro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class TowerShop : public testsupport::DemoLevelTest {
 protected:
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "tower-shop"); }

  void SetUp() override { OpenLevel(0, 0); }

  TDFrameEntry* spotFrame(bool free) const {
    for (TDFrameEntry* frame : map->spotSprites->spotFrames) {
      if (SpotSpriteSet::spotOf(frame)->free == free && frame->visible) return frame;
    }
    return nullptr;
  }
  void setPurse(int money, int gems) {
    map->purse->money = money;
    map->purse->gems = gems;
  }
};

TEST_F(TowerShop, ABuildTakesThePriceAndHidesTheSpot) {
  const TDProto* record = map->protoTable->find(30000);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(map->towerPrice(*record), 120.0f);
  TDFrameEntry* spot = spotFrame(true);
  ASSERT_NE(spot, nullptr);
  setPurse(120, 0);
  TDTower* tower = map->buildTower(record, spot);
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(map->purse->money, 0) << "equal money suffices";
  EXPECT_FALSE(spot->visible);
  EXPECT_FLOAT_EQ(tower->anchorX, spot->x + spot->w / 2.0f);
  EXPECT_EQ(map->towers, std::vector<TDTower*>{tower});
  map->update(1.0f / 60.0f);

  // Half of 120 back, the tower and its bullets gone.
  map->bulletManager->add(new TDBullet(tower, nullptr));
  map->sellTower(tower);
  EXPECT_EQ(map->purse->money, 60);
  EXPECT_TRUE(map->towers.empty());
  EXPECT_TRUE(map->bulletManager->bullets.empty());
}

// Loading a level again takes the flying bullets with the towers.
TEST_F(TowerShop, ALevelLoadLeavesNoBulletOfAGoneTower) {
  setPurse(500, 0);
  TDTower* tower = map->buildTower(map->protoTable->find(10000), spotFrame(true));
  ASSERT_NE(tower, nullptr);
  map->bulletManager->add(new TDBullet(tower, nullptr));
  ASSERT_TRUE(map->loadLevel(map->levelPath));
  EXPECT_TRUE(map->towers.empty());
  EXPECT_TRUE(map->bulletManager->bullets.empty());
  map->update(1.0f / 60.0f);
}

TEST_F(TowerShop, ShortMoneyTradesGemsWhenTheyCoverTheWholePrice) {
  const TDProto* record = map->protoTable->find(30000);
  TDFrameEntry* spot = spotFrame(true);
  setPurse(30, 2);
  EXPECT_EQ(map->buildTower(record, spot), nullptr);
  EXPECT_EQ(map->gameState, 0) << "two gems: no offer";
  EXPECT_EQ(map->purse->money, 30);

  setPurse(30, 3);
  EXPECT_EQ(map->buildTower(record, spot), nullptr);
  EXPECT_EQ(map->gameState, 21);
  EXPECT_EQ(map->gameSpeed, 0.0f);
  EXPECT_EQ(map->purse->gems, 3);
  map->acceptGemsOffer();
  EXPECT_EQ(map->purse->money, 60);
  EXPECT_EQ(map->purse->gems, 0);
  ASSERT_EQ(map->towers.size(), 1u);

  // An upgrade the same way: 110 asks for 3 gems.
  map->gameState = 0;
  TDTower* tower = map->towers.front();
  setPurse(30, 3);
  tower->upgrade(1, 110.0f);
  EXPECT_EQ(map->gameState, 21);
  EXPECT_EQ(tower->tierLevel, 0);
  map->acceptGemsOffer();
  EXPECT_EQ(tower->tierLevel, 1);
  EXPECT_EQ(map->purse->money, 30 + 150 - 110);
  EXPECT_EQ(map->purse->gems, 0);
}

TEST_F(TowerShop, ALockedSpotIsBoughtOnlyWithBothPrices) {
  TDFrameEntry* frame = spotFrame(false);
  ASSERT_NE(frame, nullptr);
  TDSpot* spot = SpotSpriteSet::spotOf(frame);
  setPurse(spot->cost_gold, spot->cost_real);
  if (spot->cost_gold > 0) {
    map->purse->money -= 1;
  } else {
    map->purse->gems -= 1;
  }
  EXPECT_FALSE(map->buySpot(frame));
  EXPECT_FALSE(spot->free);
  setPurse(spot->cost_gold + 5, spot->cost_real);
  EXPECT_TRUE(map->buySpot(frame));
  EXPECT_TRUE(spot->free);
  EXPECT_EQ(map->purse->money, 5);
  EXPECT_EQ(map->purse->gems, 0);
  EXPECT_TRUE(map->progress->isSpotOwned(frame->name, 0, 0));
}

// The first demo level played past the start of its first wave with a
// tower of each fighting family: they turn toward the walking units and
// shoot. The frame is kept
// at half size like the level pictures; OSTRANE_UPDATE_GOLDEN=1 rewrites it.
TEST_F(TowerShop, TowersTurnAndFireInAPlayedLevel) {
  math::Random(20261219u);
  setPurse(5000, 0);
  std::vector<TDTower*> built;
  for (int id : {10000, 20000, 30000, 20000}) {
    TDTower* tower = map->buildTower(map->protoTable->find(id), spotFrame(true));
    ASSERT_NE(tower, nullptr) << id;
    built.push_back(tower);
  }
  size_t mostBullets = 0;
  for (int frame = 0; frame < 30 * 40; ++frame) {
    map->update(1.0f / 30.0f);
    mostBullets = std::max(mostBullets, map->bulletManager->bullets.size());
  }
  EXPECT_GT(mostBullets, 0u);
  EXPECT_GT(map->purse->killMoney, 0);
  int turned = 0;
  for (const TDTower* tower : built) turned += tower->facing != 0.0f ? 1 : 0;
  EXPECT_GT(turned, 0);

  std::vector<uint32_t> half;
  ASSERT_NO_FATAL_FAILURE(DrawHalfFrame(half));
  EXPECT_EQ("", testimg::CompareGolden("tower_battle_01_01", half.data(), kWidth / 2, kHeight / 2, kWidth / 2));
}

} // namespace
