// The shop over the generated demo data in a started level: steps bought
// with clicks on their plates change the price the build menu asks and the
// bonus of a tower already built.
#include "Battle/TDTower.h"
#include "Content/GamePictures.h"
#include "Content/PlayerProgress.h"
#include "Content/TDFrameEntry.h"
#include "Content/UpgradeTable.h"
#include "Hud/HUD.h"
#include "Level/LevelPurse.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDMap.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"
#include "Level/TDSpot.h"
#include "Screens/HUDShopWindow.h"
#include "Screens/ShopItemPlate.h"
#include "content/ContentFixtures.h"
#include "support/DemoLevelTest.h"

#include "Ostrane/Gui/ImageLayer.h"

#include "support/LevelIntro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class ShopDemo : public testsupport::DemoLevelTest {
 protected:
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "shop-demo"); }

  void SetUp() override { OpenLevel(0, 0); }
  // A press and a release on the buy button of the upgrade's plate.
  void Buy(HUDShopWindow& shop, int upgradeId) {
    for (const auto& plate : shop.plates) {
      if (plate->upgrade->id != upgradeId) continue;
      const int x = static_cast<int>(plate->root->GetPosition().x + plate->buyButton->GetPosition().x);
      const int y = static_cast<int>(plate->root->GetPosition().y + plate->buyButton->GetPosition().y);
      map->onMouseDown(x, y);
      map->onMouseUp(x, y);
      return;
    }
    ADD_FAILURE() << "no plate for upgrade " << upgradeId;
  }
};

TEST_F(ShopDemo, BoughtStepsLowerTheBuildPriceAndStrengthenABuiltTower) {
  // "Masonry" (3) lowers the artillery's price, "Sharp Arrows" (1) raises
  // the dart towers' strength.
  const TDProto* artillery = map->protoTable->find(10000);
  const TDProto* dart = map->protoTable->find(20000);
  ASSERT_TRUE(artillery && dart);
  const float price = map->towerPrice(*artillery);
  EXPECT_EQ(price, artillery->cost);
  TDFrameEntry* spot = nullptr;
  for (TDFrameEntry* frame : map->spotSprites->spotFrames) {
    if (SpotSpriteSet::spotOf(frame)->free && frame->visible) spot = frame;
  }
  ASSERT_NE(spot, nullptr);
  map->purse->money = 10000;
  TDTower* tower = map->buildTower(dart, spot);
  ASSERT_NE(tower, nullptr);
  map->update(0.016f);
  EXPECT_FLOAT_EQ(tower->boost->strength, 0.0f);

  map->purse->addGems(20);
  map->hud->openShop(0);
  map->hud->update(0.0f);
  auto* shop = dynamic_cast<HUDShopWindow*>(map->hud->topWindow());
  ASSERT_NE(shop, nullptr);
  const Upgrade* masonry = map->upgrades->find(3);
  const Upgrade* arrows = map->upgrades->find(1);
  ASSERT_TRUE(masonry && arrows);
  Buy(*shop, 3);
  Buy(*shop, 1);
  EXPECT_EQ(map->progress->getUpgradeLevel(3), 0);
  EXPECT_EQ(map->progress->getUpgradeLevel(1), 0);
  EXPECT_EQ(map->purse->gems, 20 - masonry->steps[0]->cost_r - arrows->steps[0]->cost_r);

  // Back in the level: the new price, and the tower's bonus at its next frame.
  map->hud->popWindow();
  map->gameState = 0;
  map->hud->update(0.0f);
  const float cut = masonry->steps[0]->value("cost") / 100.0f * artillery->cost;
  EXPECT_FLOAT_EQ(map->towerPrice(*artillery), artillery->cost + std::floor(cut));
  EXPECT_LT(map->towerPrice(*artillery), price);
  map->update(0.016f);
  const TDProto* tier = tower->tierProto();
  ASSERT_NE(tier, nullptr);
  EXPECT_FLOAT_EQ(tower->boost->strength, std::ceil(arrows->steps[0]->value("strength") / 100.0f * tier->strength));
  EXPECT_GT(tower->boost->strength, 0.0f);
}

} // namespace
