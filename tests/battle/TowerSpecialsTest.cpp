// A tower's specials from its tier: income on its spot, revealing and
// boosting in reach, and the gold towers' share of a kill.
#include "battle/BattleFixtures.h"

#include "Battle/ModifierList.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"
#include "Battle/TowerModifiers.h"
#include "Content/TDFrameEntry.h"
#include "Level/TDSpot.h"

#include <gtest/gtest.h>

#include <memory>

namespace battletest {
namespace {

// Steps the specials a tower gets from its record, without the rest of the tower's update. Each
// tower is placed on a spot of its own, because income reads a value stored on the spot. Boosts,
// reveals and kill shares depend on distance, so towers and units stand on one line at chosen x
// values. The gold and boost checks then read the purse, the texts and the fields of other towers
// and units.
constexpr float kStep = 0.125f;

// A tower (the host's) on a 20 x 20 spot frame centred at (x, y).
struct PlacedTower {
  // init comes last: the list is reordered to put boosters first, so the tower must already be in
  // it. The frame points at this object's own spot, so the object must not be copied and must live
  // as long as its tower is used.
  PlacedTower(TestHost& host, const TDProto& record, float x, float y) : tower(*new TDTower(host)) {
    frame.x = x - 10.0f;
    frame.y = y - 10.0f;
    frame.w = frame.h = 20.0f;
    frame.userData = &spot;
    tower.placeOn(&frame);
    host.towers.push_back(&tower);
    tower.init(&record);
  }
  TDSpot spot;
  TDFrameEntry frame;
  TDTower& tower;
};

class TowerSpecialsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.addRoad(4000);
    host.loadWaves("<waves><wave spawn='1'><e id='5' upgrade='1'/></wave></waves>");
  }
  TDUnit* spawn(float x) { return host.spawnAt(x, 100.0f); }
  void runSpecials(TDTower& tower, float seconds) {
    const int steps = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < steps; ++i) updateModifierList(tower.specials, nullptr, kStep);
  }
  TestHost host;
};

TEST_F(TowerSpecialsTest, AGoldTowerPaysItsIncomeTimesTheSpotsMultiplierOrNothingWithout) {
  TDProto& gold = host.addRecord(40);
  gold.goldIncome = 10;
  gold.cooldown = 5.0f;
  struct Case {
    bool hasMult;
    int paid;
    const wchar_t* text;
  };
  for (const Case c : {Case{true, 15, L"4:+15"}, Case{false, 0, L"4:+0"}}) {
    host.purse.money = 0;
    host.texts.clear();
    PlacedTower placed(host, gold, 100.0f, 100.0f);
    // Set after init, so the multiplier has to be read when the income is paid and not when the
    // tower is built.
    if (c.hasMult) placed.spot.values.set("income_mult", 1.5f);
    ASSERT_EQ(placed.tower.specials.size(), 1u);
    // Forty updates reach exactly 5 s and pay nothing; the next one passes the cooldown and pays
    // 10 x 1.5 = 15. Without a multiplier the payment is 0, but the text and the shooting state
    // still appear.
    runSpecials(placed.tower, 5.0f);
    EXPECT_EQ(host.purse.money, 0);
    runSpecials(placed.tower, kStep);
    EXPECT_EQ(host.purse.money, c.paid);
    EXPECT_EQ(host.texts, std::vector<std::wstring>{c.text});
    EXPECT_EQ(placed.tower.state, TDTower::Shooting);
  }
}

// For a gold tower health is its share in percent: 10 and 20 give 0.3 together. The plain tower
// covers the kill too, but without income its 50 does not count.
TEST_F(TowerSpecialsTest, GoldTowersCoveringAKillAddTheirShares) {
  TDProto& small = host.addRecord(40);
  small.goldIncome = 1;
  small.health = 10.0f;
  small.r = 200.0f;
  TDProto& big = host.addRecord(41);
  big.goldIncome = 1;
  big.health = 20.0f;
  big.r = 200.0f;
  TDProto& plain = host.addRecord(42);
  plain.health = 50.0f;
  plain.r = 200.0f;
  PlacedTower a(host, small, 100.0f, 100.0f), b(host, big, 150.0f, 100.0f), c(host, plain, 100.0f, 100.0f);
  EXPECT_FLOAT_EQ(goldTowerShare(host.towers, 200.0f, 100.0f), 0.3f);
  // 100 px is the first tower's edge; beyond it only the second counts.
  EXPECT_FLOAT_EQ(goldTowerShare(host.towers, 201.0f, 100.0f), 0.2f);
}

// The booster's speed is its percentage: half of 10 is 5 and half of 120 is 60. Towers count up to
// and including the edge at 100, so the one at 200 is raised and the one at 201 is not. Units must
// be strictly inside, so the one at 200 stays hidden.
TEST_F(TowerSpecialsTest, ABoosterRaisesOtherTowersInReachAndARevealerShowsUnitsStrictlyInside) {
  TDProto& booster = host.addRecord(50);
  booster.boostTower = true;
  booster.showInvisible = true;
  booster.speed = 50.0f;
  booster.r = 200.0f;
  TDProto& gun = host.addRecord(51);
  gun.strength = 10.0f;
  gun.r = 120.0f;
  PlacedTower near(host, gun, 200.0f, 100.0f), far(host, gun, 201.0f, 100.0f);
  PlacedTower boost(host, booster, 100.0f, 100.0f), other(host, booster, 150.0f, 100.0f);
  // The tower list puts boosters first.
  EXPECT_EQ(host.towers[0], &boost.tower);
  EXPECT_EQ(host.towers[1], &other.tower);
  ASSERT_EQ(boost.tower.specials.size(), 2u);
  TDUnit* edge = spawn(200.0f);
  TDUnit* inside = spawn(199.0f);
  edge->invisibleTime = inside->invisibleTime = 2.0f;
  // Only the first booster is run, so the near tower gets a single share although the second one
  // stands close by.
  runSpecials(boost.tower, kStep);
  EXPECT_FLOAT_EQ(near.tower.boost->strength, 5.0f);
  EXPECT_FLOAT_EQ(near.tower.boost->r, 60.0f);
  EXPECT_TRUE(near.tower.towerBoosted);
  EXPECT_FLOAT_EQ(far.tower.boost->strength, 0.0f);
  EXPECT_FLOAT_EQ(other.tower.boost->strength, 0.0f);
  EXPECT_FLOAT_EQ(inside->invisibleTime, 0.0f);
  EXPECT_FLOAT_EQ(edge->invisibleTime, 2.0f);
}

} // namespace
} // namespace battletest
