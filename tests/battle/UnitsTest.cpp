/*
 * Checks how single units live and die in battle: starting health, hits and immunities, modifiers,
 * held movement, and what a death pays, raises or releases. Each test gets its own host with one
 * road and one wave; the spawn helper adds entries to that wave and turns them into units at once.
 * Records and host settings are set before the spawn that depends on them. Most tests then call
 * update on the units themselves, while the carrier test steps the whole host, since wave progress
 * and the win are decided there.
 */
#include "battle/BattleFixtures.h"

#include "Battle/TDModifier.h"
#include "Battle/TDUnit.h"
#include "Content/AnimSet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace battletest {
namespace {

// The entry in the wave text is for tests that step the host. Units from spawn come from entries
// added to the same wave, so they don't wait for its clock.
class UnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.addRoad(400, true);
    host.loadWaves("<waves><wave spawn='1'><e id='5' upgrade='1'/></wave></waves>");
  }
  // The returned unit is also in host.waves.units, so tests that count that list must count the
  // units spawned here.
  TDUnit* spawn(int32_t id = 5, int32_t upgrade = 1) {
    TDWaveProto* wave = host.waves.waves[0];
    TDSpawnEntry* entry = wave->addPlayEntry(id, upgrade, 0.0f);
    return host.waves.spawnUnit(*entry, host.map.points[0]);
  }
  TestHost host;
};

TEST_F(UnitsTest, HealthFollowsTheDifficultyMode) {
  // Indexed by mode. With a base of 100, modes 0 to 2 give 90, 100 and 110 percent, and mode 3
  // gives the same as mode 1.
  const float expected[] = {90.0f, 100.0f, 110.0f, 100.0f};
  for (int mode = 0; mode < 4; ++mode) {
    host.mode = mode;
    TDUnit* unit = spawn();
    ASSERT_NE(unit, nullptr);
    EXPECT_FLOAT_EQ(unit->health, expected[mode]) << mode;
  }
}

TEST_F(UnitsTest, TheEntrysUpgradeChoosesTheTier) {
  TDProto& kind = *host.table.records[0];
  // Leaves tiers[0] with levelid 1 and tiers[1] with levelid 2, next to the kind record itself.
  for (int level : {1, 2}) {
    kind.tiers.push_back(std::make_unique<TDProto>());
    kind.tiers.back()->levelid = level;
    kind.tiers.back()->health = 100.0f * static_cast<float>(level + 1);
  }
  // Upgrades count from 1 while levelid counts the steps above the kind: upgrade 1 is the kind
  // itself, 2 finds levelid 1 and 3 finds levelid 2.
  EXPECT_EQ(effectiveRecord(&kind, 1), &kind);
  EXPECT_EQ(effectiveRecord(&kind, 3), kind.tiers[1].get());
  // Upgrade 0 is no step below the kind: it gives the highest tier, the same record as upgrade 3
  // here.
  EXPECT_EQ(effectiveRecord(&kind, 0), kind.tiers[1].get());
  EXPECT_EQ(effectiveRecord(&kind, 2), kind.tiers[0].get());
}

TEST_F(UnitsTest, KillRewardsAddTheUpgradeAndTheGoldTowersShare) {
  struct Case {
    float enemyCost, gold;
    int reward;
  };
  // The plain reward is 10. A share of 0.25 makes 12.5, paid as 13, and a share of 0.15 makes
  // 11.5, paid as 12, so the half is rounded up and not cut off.
  const Case cases[] = {{0.0f, 0.0f, 10}, {0.25f, 0.0f, 13}, {0.0f, 0.15f, 12}};
  for (const Case& c : cases) {
    // killMoney adds up over kills, so without the reset the second case would also hold the first
    // one's 10.
    host.purse.reset();
    host.enemyCost = c.enemyCost;
    host.goldBonus = c.gold;
    TDUnit* unit = spawn();
    unit->damage(1000.0f);
    // The blow takes health to -900; the reward and the Dying state are looked for after the
    // update that handles the death.
    unit->update(0.01f);
    EXPECT_EQ(unit->state, TDUnit::Dying);
    EXPECT_EQ(host.purse.killMoney, c.reward) << c.enemyCost << " " << c.gold;
  }
}

TEST_F(UnitsTest, ACarriersChildrenHoldItsWaveOpen) {
  host.table.records[0]->carrier = true;
  // Record 11 is the kind the carrier's children are made from.
  host.addRecord(11);
  // The first step starts the wave and the second spawns its only entry.
  step(host, 0.1f);
  step(host, 0.5f);
  ASSERT_EQ(host.waves.units.size(), 1u);
  TDWaveProto* wave = host.waves.waves[0];
  host.waves.units[0]->damage(1000.0f);
  step(host, 0.01f);
  // The carrier's death appends three entries to its own wave, 1 + 3 = 4, before the children
  // themselves are on the map.
  EXPECT_EQ(wave->entries.size(), 4u);
  step(host, 0.01f);
  // The carrier is gone by now, so the three units left are the children.
  ASSERT_EQ(host.waves.units.size(), 3u);
  for (TDUnit* child : host.waves.units) {
    EXPECT_EQ(child->entry().unitKindId, 11);
    EXPECT_EQ(child->pathIndex, 0);
    EXPECT_GE(child->progress, 0.0f);
  }
  // The unit the wave began with is dead, but the added entries keep the wave unfinished and the
  // level unwon.
  EXPECT_FALSE(wave->isFinished());
  EXPECT_EQ(host.wonCount, 0);
  for (TDUnit* child : host.waves.units) child->damage(1000.0f);
  // One step runs the children's deaths and the next removes them. The win follows a further step
  // later, so wonCount is still 0 while the map is already empty.
  step(host, 0.01f);
  step(host, 0.01f);
  EXPECT_TRUE(host.waves.units.empty());
  EXPECT_EQ(host.wonCount, 0);
  step(host, 0.01f);
  EXPECT_EQ(host.wonCount, 1);
}

TEST_F(UnitsTest, ASplashHitsEveryUnitNearTheTargetOnce) {
  TDProto& tier = host.addRecord(100);
  tier.strength = 40.0f;
  tier.splash = true;
  tier.ammoid = 2000;
  // The splash takes its reach from the record that ammoid names, not from the tower's tier.
  host.addRecord(2000).r = 100.0f;
  // Units at 0, 20, 40 and 60 pixels from the first: the circle is r / 2.
  std::vector<TDUnit*> units;
  for (int i = 0; i < 4; ++i) {
    TDUnit* unit = spawn();
    // All four units spawn on the same point, so they are set apart by hand, in both the map
    // position and the drawn one.
    unit->x = unit->drawX = 100.0f + 20.0f * static_cast<float>(i);
    unit->y = unit->drawY = 100.0f;
    units.push_back(unit);
  }
  BulletHit hit;
  hit.tier = &tier;
  hit.x = 100.0f;
  hit.y = 100.0f;
  units[0]->hitByBullet(hit, true);
  EXPECT_FLOAT_EQ(units[0]->health, 60.0f);
  // The damage falls with distance over r: at 20 of 100 pixels the unit takes 0.8 of 40, which is
  // 32, and at 40 pixels 0.6, which is 24. At 60 pixels it is beyond the circle of 50 and takes
  // nothing.
  EXPECT_FLOAT_EQ(units[1]->health, 100.0f - 40.0f * 0.8f);
  EXPECT_FLOAT_EQ(units[2]->health, 100.0f - 40.0f * 0.6f);
  EXPECT_FLOAT_EQ(units[3]->health, 100.0f);
  int hits = 0;
  // Each hit plays one sound, so three sounds mean that the target was not hit a second time by
  // its own splash.
  for (const std::wstring& tag : host.sounds) hits += tag == L"enemy5hit" ? 1 : 0;
  EXPECT_EQ(hits, 3);
}

TEST_F(UnitsTest, ImmuneUnitsOnlyShowTheirImmunity) {
  // This flag on the unit's kind is what turns away hits from a tier with dot set.
  host.table.records[0]->ice = true;
  TDProto& dot = host.addRecord(100);
  dot.strength = 40.0f;
  dot.dot = true;
  TDUnit* unit = spawn();
  BulletHit hit;
  hit.tier = &dot;
  unit->hitByBullet(hit, true);
  EXPECT_FLOAT_EQ(unit->health, 100.0f);
  // The hit points at this record, so changing the flags here changes the next shot. As a splash
  // it does its full 40, which shows that the immunity is against dot alone.
  dot.dot = false;
  dot.splash = true;
  unit->hitByBullet(hit, true);
  EXPECT_FLOAT_EQ(unit->health, 60.0f);
}

TEST_F(UnitsTest, AHeldUnitNeverWalksBackOntoTheNextLink) {
  // The tier walks slower than the kind record a hold reads.
  TDProto& kind = *host.table.records[0];
  kind.speed = 40.0f;
  kind.tiers.push_back(std::make_unique<TDProto>());
  kind.tiers.back()->levelid = 1;
  kind.tiers.back()->speed = 20.0f;
  kind.tiers.back()->health = 100.0f;
  // Upgrade 2 picks the tier with levelid 1, so the unit walks at 20 and not at 40.
  TDUnit* unit = spawn(5, 2);
  // Half a second of free walking gives the unit progress that it could lose.
  for (int i = 0; i < 30; ++i) unit->update(1.0f / 60.0f);
  const float progress = unit->progress;
  ASSERT_GT(progress, 0.0f);
  for (int i = 0; i < 60; ++i) {
    // The reduction of 40 is more than the tier's speed of 20. Unless the result is held at zero,
    // the unit would walk at -20, back towards the start of its link.
    unit->speedReduction = kind.speed;
    unit->update(1.0f / 60.0f);
  }
  EXPECT_EQ(unit->pathIndex, 0);
  EXPECT_FLOAT_EQ(unit->progress, progress);
}

TEST_F(UnitsTest, HealthBelowZeroIsHeldAtZeroByTheFrameEnd) {
  TDUnit* unit = spawn();
  unit->damage(130.0f);
  // damage doesn't clamp, so 100 - 130 stays at -30 until endFrame lifts it to 0.
  EXPECT_FLOAT_EQ(unit->health, -30.0f);
  host.waves.endFrame();
  EXPECT_FLOAT_EQ(unit->health, 0.0f);
}

TEST_F(UnitsTest, ModifiersFromOneTowerDoNotStack) {
  TDUnit* unit = spawn();
  // The address serves only as a tower's identity. Nothing may read through it, as there is a host
  // behind it and not a tower.
  auto* tower = reinterpret_cast<TDTower*>(&host);
  EXPECT_TRUE(unit->addModifier(new TDModifier("speed", 0.5f, 3.0f, tower)));
  // The source decides, not the property: a second modifier from the same tower is refused
  // although it changes health and not speed.
  EXPECT_FALSE(unit->addModifier(new TDModifier("health", 0.5f, 2.0f, tower)));
  // A modifier without a tower has no source to clash with, so it is taken.
  EXPECT_TRUE(unit->addModifier(new TDModifier("health", 0.5f, 2.0f, nullptr)));
  EXPECT_EQ(unit->modifiers.size(), 2u);
}

// Frames of a set made by code: a 20 x 30 walk frame 10 pixels right of
// the 10 x 10 base frame.
class UnitFramesTest : public UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    auto frame = [](float x, float y, float w, float h) {
      auto f = std::make_unique<TDFrameEntry>();
      f->x = x, f->y = y, f->w = w, f->h = h;
      return f;
    };
    set.states[""].push_back(frame(0, 0, 10, 10));
    for (const char* state : {"walk", "death"}) {
      // The three frames of a state have equal boxes, so the hit box checks hold whichever of them
      // is showing.
      for (int i = 0; i < 3; ++i) set.states[state].push_back(frame(10, 0, 20, 30));
    }
    host.table.records[0]->animSet = &set;
  }
  AnimSet set;
};

TEST_F(UnitFramesTest, TheHitBoxIsChosenInTheUpdateAndLiesOverTheDrawnFrame) {
  TDUnit* unit = spawn();
  // The frame is chosen in update, so the unit needs one before its hit box can be asked for.
  unit->update(0.1f);
  ASSERT_NE(unit->currentFrame, nullptr);
  UnitHitBox box;
  ASSERT_TRUE(unit->hitBox(box));
  // The frame's centre is 10 + 10 pixels from the base, on the side the
  // unit faces away from when mirrored.
  for (bool left : {false, true}) {
    unit->facingLeft = left;
    const float side = left ? -1.0f : 1.0f;
    ASSERT_TRUE(unit->hitBox(box));
    EXPECT_FLOAT_EQ(box.cx, unit->drawX + side * 20.0f);
    EXPECT_FLOAT_EQ(box.cy, unit->drawY + 15.0f);
    // The frame is 20 wide and 30 high around its centre, so its far corner is at 20 + 10 = 30
    // across and 15 + 15 = 30 down. Points on the edge count as inside.
    EXPECT_TRUE(unit->containsPoint(unit->drawX + side * 30.0f, unit->drawY + 30.0f));
    // Only the horizontal distance is too large here, by a tenth of a pixel; drawY itself lies on
    // the frame's upper edge.
    EXPECT_FALSE(unit->containsPoint(unit->drawX + side * 30.1f, unit->drawY));
    EXPECT_EQ(host.waves.unitAt(unit->drawX + side * 20.0f, unit->drawY + 15.0f), unit);
  }
}

TEST_F(UnitFramesTest, ATeleportedStraightWalkerWalksAgain) {
  host.table.records[0]->straight = true;
  TDUnit* unit = spawn();
  unit->state = TDUnit::Held;
  unit->update(0.1f);
  // A held straight walker shows its death frames, here one of the last two.
  EXPECT_TRUE(unit->currentFrame == set.states["death"][1].get() ||
              unit->currentFrame == set.states["death"][2].get());
  unit->teleportToStart();
  EXPECT_EQ(unit->state, TDUnit::Walking);
  unit->update(0.01f);
  // Any walk frame will do; what counts is that the unit no longer shows a death frame.
  bool walkFrame = false;
  for (const auto& f : set.states["walk"]) walkFrame = walkFrame || f.get() == unit->currentFrame;
  EXPECT_TRUE(walkFrame);
}

TEST_F(UnitFramesTest, ADeathAnimationWithoutFrameRateEndsInsteadOfHoldingItsWave) {
  host.table.records[0]->fps = 0.0f;
  TDUnit* unit = spawn();
  // A zero rate gives no length to divide by, so the time must start as a plain 0 and not as an
  // infinity or NaN.
  EXPECT_FLOAT_EQ(unit->animTime, 0.0f);
  unit->damage(1000.0f);
  // The limit of 120 updates, two seconds, lets the test fail instead of running on if the
  // animation never ends.
  for (int i = 0; i < 120 && unit->alive; ++i) unit->update(1.0f / 60.0f);
  EXPECT_FALSE(unit->alive);
  // The unit ended as killed; arrived is for units that reach the goal.
  EXPECT_FALSE(unit->arrived);
}

TEST_F(UnitsTest, ARaiserNearbyRaisesAKilledUnitWhereItFell) {
  TDProto& raiser = host.addRecord(40);
  raiser.raiseDead = true;
  raiser.r = 50.0f;
  // The raised unit is made from record 39, so that record must exist before the death.
  host.addRecord(39);
  TDUnit* victim = spawn();
  // Both units spawn on the same point, which puts the victim well within the raiser's 50 pixels.
  TDUnit* shaman = spawn(40);
  for (TDUnit* unit : {victim, shaman}) unit->update(0.2f);
  victim->damage(1000.0f);
  victim->update(0.01f); // dies
  victim->update(0.01f); // no death frames: gone, and raised
  EXPECT_FALSE(victim->alive);
  // Two spawned units and the raised one. The victim still counts, as only its own update has run
  // and nothing has removed it from the list.
  ASSERT_EQ(host.waves.units.size(), 3u);
  TDUnit* raised = host.waves.units.back();
  EXPECT_EQ(raised->entry().unitKindId, 39);
  EXPECT_EQ(raised->state, TDUnit::Special);
  EXPECT_FLOAT_EQ(raised->x, victim->x);
  EXPECT_EQ(shaman->state, TDUnit::Special);
  // A raised unit is never raised again.
  raised->damage(1000.0f);
  // The same two updates that raised the victim, with the raiser still there, must add no fourth
  // unit.
  raised->update(0.01f);
  raised->update(0.01f);
  EXPECT_EQ(host.waves.units.size(), 3u);
}

TEST_F(UnitsTest, AnExplodingUnitHurtsTheLivingAroundIt) {
  host.table.records[0]->explodeStr = 30.0f;
  host.table.records[0]->explodeRadius = 40.0f;
  TDUnit* bomb = spawn();
  TDUnit* near = spawn();
  TDUnit* far = spawn();
  // All share one y, so the distances are 40 and 40.1 pixels: the first is just on the radius and
  // is hit, the second is just outside.
  bomb->x = 100.0f, near->x = 140.0f, far->x = 140.1f;
  bomb->y = near->y = far->y = 100.0f;
  bomb->damage(1000.0f);
  bomb->update(0.01f);
  // The blast doesn't weaken with distance: even at its edge it takes the full 30.
  EXPECT_FLOAT_EQ(near->health, 70.0f);
  EXPECT_FLOAT_EQ(far->health, 100.0f);
}

TEST_F(UnitsTest, AStraightWalkerReachesTheGoalWithin50PixelsEvenWhenHeld) {
  host.table.records[0]->straight = true;
  TDUnit* unit = spawn();
  ASSERT_EQ(unit->path, (Route{1, 3}));
  // With the goal at 400 pixels, 49 remain, just inside the 50.
  unit->x = unit->drawX = 351.0f;
  // The hold keeps the unit from walking, so it can only arrive through the distance check.
  unit->speedReduction = 100.0f;
  unit->update(0.01f);
  EXPECT_FALSE(unit->alive);
  EXPECT_TRUE(unit->arrived);
  EXPECT_EQ(host.lives, 24.0f);
}

} // namespace
} // namespace battletest
