// What towers cost and give back: sell refunds, the gems an offer asks,
// the upgrade's gain text, an upgrade for money and the in-tier level-up.
#include "battle/BattleFixtures.h"

#include "Battle/TDTower.h"
#include "Battle/TowerUpgradeInfo.h"

#include <gtest/gtest.h>

namespace battletest {
namespace {

TEST(TowerPricesTest, RefundsAreHalfOfTheTierAndItsParent) {
  struct Case {
    float cost;
    float parentCost; // below 0: no parent
    int refund;
  };
  const Case cases[] = {{100.0f, -1.0f, 50}, {150.0f, 100.0f, 125}, {75.0f, 0.0f, 37}, {75.9f, 0.9f, 37}};
  for (const Case& c : cases) {
    TDProto tier, parent;
    tier.cost = c.cost;
    parent.cost = c.parentCost;
    EXPECT_EQ(sellRefund(tier, c.parentCost < 0.0f ? nullptr : &parent, 0.5f), c.refund) << c.cost;
  }
}

TEST(TowerPricesTest, TheOfferCountsGemsFromTheWholePrice) {
  EXPECT_EQ(gemsForPrice(120.0f), 3);
  EXPECT_EQ(gemsForPrice(100.0f), 2);
  EXPECT_EQ(gemsForPrice(100.5f), 3);
  EXPECT_EQ(gemsForPrice(0.0f), 0);
}

// Each changed value gives its piece; a piece over an old value of 0 (the
// new cooldown for the rate) has no percentage and is left out.
TEST(TowerPricesTest, TheUpgradeTextNamesWhatChanged) {
  auto text = [](const wchar_t* key) { return std::wstring(key) + L"=%d;"; };
  struct Case {
    float oldR, newR, oldStrength, newStrength, oldCooldown, newCooldown;
    int oldIncome, newIncome;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {300, 300, 20, 30, 2, 2, 0, 0, L"towerUpgradeInfoDamage=50;"},
      {300, 330, 20, 20, 2, 1, 10, 15,
       L"towerUpgradeInfoRange=10;towerUpgradeInfoRof=100;towerUpgradeInfoIncome=50;"},
      {0, 300, 0, 30, 2, 0, 0, 10, L""},
      {300, 300, 20, 10, 2, 2, 0, 0, L"towerUpgradeInfoDamage=-50;"},
  };
  for (const Case& c : cases) {
    TDProto a, b;
    a.r = c.oldR, b.r = c.newR;
    a.strength = c.oldStrength, b.strength = c.newStrength;
    a.cooldown = c.oldCooldown, b.cooldown = c.newCooldown;
    a.goldIncome = c.oldIncome, b.goldIncome = c.newIncome;
    EXPECT_EQ(upgradeInfoText(a, b, text), c.expected);
  }
  // The pattern is data: only its "%d" and "%%" are read.
  EXPECT_EQ(formatOneNumber(L"%s +%d%% %d %n", 7), L"%s +7% %d %n");
}

class TowerUpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TDProto& base = host.addRecord(100);
    base.type = 1;
    base.r = 200.0f;
    base.strength = 20.0f;
    base.cost = 100.0f;
    base.tierCost = 40.0f;
    base.tierUpdates = 2;
    base.tierK = 0.5f;
    auto tier = std::make_unique<TDProto>();
    tier->id = 101;
    tier->parent = 100;
    tier->levelid = 1;
    tier->r = 220.0f;
    tier->strength = 30.0f;
    tier->cost = 150.0f;
    base.tiers.push_back(std::move(tier));
    tower = host.buildTower(base, 100.0f, 100.0f);
  }
  TestHost host;
  TDTower* tower = nullptr;
};

TEST_F(TowerUpgradeTest, AnUpgradeTakesTheTierForItsPrice) {
  host.purse.addMoney(200);
  tower->upgrade(7, 10.0f);
  EXPECT_EQ(tower->tierLevel, 0) << "no such tier";
  tower->upgrade(1, 150.5f);
  EXPECT_EQ(tower->tierLevel, 1);
  EXPECT_EQ(tower->tierProto()->id, 101);
  EXPECT_EQ(host.purse.money, 50);
  EXPECT_TRUE(host.hasSound(L"upgradeTower"));
  EXPECT_TRUE(host.hasEvent(L"tower_upgraded"));
  ASSERT_FALSE(host.effects.empty());
  EXPECT_EQ(host.effects.back().second, "upgrade");
}

// The level-up is paid in money, refused past its last level before
// anything is paid, and its bonus is added again every frame.
TEST_F(TowerUpgradeTest, TheInTierLevelUpIsPaidAndLasts) {
  host.purse.addMoney(100);
  ASSERT_TRUE(tower->levelUpInTier());
  EXPECT_EQ(host.purse.money, 60);
  EXPECT_EQ(tower->levelInTier, 1);
  for (int frame = 0; frame < 3; ++frame) {
    step(host, 0.01f);
    tower->applyInTierBonus();
    EXPECT_FLOAT_EQ(tower->boost->r, 100.0f);
    EXPECT_FLOAT_EQ(tower->boost->strength, 30.0f);
  }
  ASSERT_TRUE(tower->levelUpInTier());
  EXPECT_EQ(host.purse.money, 20);
  host.purse.addMoney(100);
  EXPECT_FALSE(tower->levelUpInTier()) << "past tierUpdates";
  EXPECT_EQ(host.purse.money, 120);
  EXPECT_EQ(tower->levelInTier, 2);
}

} // namespace
} // namespace battletest
