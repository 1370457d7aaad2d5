// Dropped gems: the jump, the wait, the click radius, the flight to the
// counter and the timeout, with the gem's place worked out in the update.
#include "battle/BattleFixtures.h"

#include "Battle/DroppedGems.h"
#include "Battle/TDSpecialList.h"
#include "Battle/TDTowerSpecial.h"
#include "Battle/TDUnit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace battletest {
namespace {

// Drops gems from a unit, advances them in fixed steps and clicks at chosen points, checking the
// gem's state and the purse. A gem goes from landing to waiting to flying, and is paid when it
// starts to fly, by a click or by the timeout. The step is a power of two, so adding up steps
// brings no rounding error.
constexpr float kStep = 1.0f / 64.0f;

class GemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.addRoad(400);
    host.loadWaves("<waves><wave spawn='1'><e id='5' upgrade='1'/></wave></waves>");
    unit = host.spawnAt(300.0f, 300.0f);
  }
  TDTowerSpecial* drop() {
    auto* gem = new TDCrystallSpecial(*unit);
    gems.add(gem);
    return gem;
  }
  // Level time: the gems run 1.5 times as fast.
  void run(float seconds) {
    // Adding a half rounds to the nearest whole step: 0.1 s is 6.4 steps and runs 6.
    const int steps = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < steps; ++i) updateDroppedGems(gems, host.purse, kStep);
  }
  TestHost host;
  TDUnit* unit = nullptr;
  TDSpecialList gems;
};

TEST_F(GemsTest, AGemJumpsIntoTheRingAndCanBeClickedOnlyWhileItWaits) {
  TDTowerSpecial* gem = drop();
  // The cast is valid only while the dropped gem is a TDGoldSpecial; it gives access to the jump's
  // end and control point.
  auto* gold = static_cast<TDGoldSpecial*>(gem);
  const float d = std::hypot(gold->end.x - 300.0f, gold->end.y - 300.0f);
  EXPECT_GE(d, 50.0f - 1e-3f);
  EXPECT_LE(d, 100.0f + 1e-3f);
  // The curve's control point lies 25 px above the higher of the jump's two ends, y growing
  // downwards.
  EXPECT_FLOAT_EQ(gold->control.y, std::min(300.0f, gold->end.y) - 25.0f);
  // Landing: not clickable at its landing point.
  run(0.5f);
  EXPECT_EQ(gem->state, TDTowerSpecial::Landing);
  EXPECT_FALSE(collectGemAt(gems, host.purse, gold->end.x, gold->end.y));
  // The gem has now run 0.75 s times 1.5, or 1.125 game seconds, and has landed; at 0.75 game
  // seconds it was still in the air.
  run(0.25f);
  ASSERT_EQ(gem->state, TDTowerSpecial::Waiting);
  EXPECT_FLOAT_EQ(gem->x, gold->end.x);
  EXPECT_FLOAT_EQ(gem->y, gold->end.y);
  ASSERT_TRUE(collectGemAt(gems, host.purse, gem->x, gem->y));
  EXPECT_EQ(host.purse.gems, 1);
  EXPECT_TRUE(host.hasEvent(L"gem_collected"));
  // Flying: not clickable, gone after its flight, paid once.
  EXPECT_FALSE(collectGemAt(gems, host.purse, gem->x, gem->y));
  EXPECT_FLOAT_EQ(gold->end.x, 150.0f);
  EXPECT_FLOAT_EQ(gold->end.y, 50.0f);
  run(1.0f);
  EXPECT_TRUE(gems.specials.empty());
  EXPECT_EQ(host.purse.gems, 1);
}

TEST_F(GemsTest, AClick34PixelsAwayCollectsAnd35DoesNot) {
  // Must be set before the drop: under the override the new gem waits at (200, 200) at once,
  // without a jump.
  host.dropOverride = 1.0f;
  TDTowerSpecial* gem = drop();
  ASSERT_EQ(gem->state, TDTowerSpecial::Waiting);
  EXPECT_FLOAT_EQ(gem->x, 200.0f);
  EXPECT_FLOAT_EQ(gem->y, 200.0f);
  struct Case {
    float dx, dy;
    bool collects;
  };
  // The diagonal case is 34.65 px away and misses although each axis is under 34, so the reach is
  // a circle and not a square. Asking does not collect, so one gem serves all the cases.
  for (const Case c : {Case{35.0f, 0.0f, false}, Case{0.0f, -35.0f, false}, Case{24.5f, 24.5f, false},
                       Case{0.0f, 34.0f, true}}) {
    EXPECT_EQ(gems.hasSpecialAt(200.0f + c.dx, 200.0f + c.dy), c.collects) << c.dx << "," << c.dy;
  }
  EXPECT_TRUE(collectGemAt(gems, host.purse, 234.0f, 200.0f));
}

TEST_F(GemsTest, UnderTheDropOverrideAnUnclickedGemFliesOffAfterFourGameSecondsOverOnePointFive) {
  host.dropOverride = 1.0f;
  TDTowerSpecial* gem = drop();
  // This runs 167 steps, about 3.91 game seconds; the 6 steps after it bring the total to about
  // 4.05, just past the timeout of 4.
  run(4.0f / 1.5f - 0.05f);
  EXPECT_EQ(gem->state, TDTowerSpecial::Waiting);
  EXPECT_EQ(host.purse.gems, 0);
  run(0.1f);
  EXPECT_EQ(gem->state, TDTowerSpecial::Flying);
  EXPECT_EQ(host.purse.gems, 1);
  run(2.0f);
  EXPECT_TRUE(gems.specials.empty());
  EXPECT_EQ(host.purse.gems, 1);
}

} // namespace
} // namespace battletest
