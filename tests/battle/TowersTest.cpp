// Towers over a bare level: candidates and target choice, turning in 32
// sectors, the shot's timing, cooldowns when weakened or blocked, and the
// direction index the muzzle reads.
#include "battle/BattleFixtures.h"

#include "Battle/TDBullet.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"
#include "Content/AnimSet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace battletest {
namespace {

class TowersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.addRoad(400);
    host.addRecord(3).air = true;
    host.loadWaves("<waves><wave spawn='1'><e id='5'/></wave></waves>");
    TDProto& t = host.addRecord(100);
    t.type = 1;
    t.r = 200.0f; // a range of 100
    t.strength = 10.0f;
    t.cooldown = 2.0f;
    t.speed = 300.0f;
    t.fps = 10.0f;
    tier = &t;
  }

  // A unit of the kind standing still at (x, y).
  TDUnit* unitAt(float x, float y, int32_t kind = 5, float health = 100.0f) {
    TDSpawnEntry* entry = host.waves.waves[0]->addPlayEntry(kind, 1, 0.0f);
    TDUnit* unit = host.waves.spawnUnit(*entry, host.map.points[0]);
    unit->x = unit->drawX = x;
    unit->y = unit->drawY = y;
    unit->health = health;
    return unit;
  }

  TDTower* tower(float x = 200.0f, float y = 200.0f) { return host.buildTower(*tier, x, y); }

  // Tower updates only: the units stay where they were put.
  void run(TDTower* t, float dt, int frames) {
    for (int i = 0; i < frames; ++i) t->update(dt);
  }

  TestHost host;
  TDProto* tier = nullptr;
};

TEST_F(TowersTest, TurningTakesTheShorterWayRound) {
  struct Case {
    float from, to;
    int way;
  };
  const Case cases[] = {{350, 10, 1}, {10, 350, -1}, {0, 180, 1}, {180, 0, -1}, {90, 100, 1}, {100, 90, -1}};
  for (const Case& c : cases) EXPECT_EQ(TDTower::turnDirection(c.from, c.to), c.way) << c.from << " " << c.to;

  // A looking-around tower at 350 turns up through 360 toward 10.
  TDTower* t = tower();
  t->state = TDTower::LookingAround;
  t->facing = 350.0f;
  t->targetFacing = 10.0f;
  t->update(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(t->facing, 356.0f);
  // It stops once in the target's sector, and rests there.
  run(t, 1.0f / 60.0f, 2);
  EXPECT_NEAR(t->facing, 8.0f, 1e-3f);
  EXPECT_EQ(t->state, TDTower::Resting);
}

TEST_F(TowersTest, CandidatesAreStrictlyInsideTheRangeAndGroundTowersIgnoreFlyers) {
  TDTower* t = tower();
  TDUnit* edge = unitAt(300.0f, 200.0f);
  TDUnit* inside = unitAt(200.0f, 100.5f);
  TDUnit* flyer = unitAt(210.0f, 200.0f, 3);
  std::vector<TDUnit*> list;
  t->collectCandidates(list, 0.0f);
  EXPECT_EQ(list, std::vector<TDUnit*>{inside});
  t->collectCandidates(list, 100.0f);
  EXPECT_EQ(list, (std::vector<TDUnit*>{edge, inside}));

  // The flyer alone in range: still no candidate for a ground tower.
  inside->x = edge->x = 1000.0f;
  t->collectCandidates(list, 0.0f);
  EXPECT_TRUE(list.empty());
  run(t, 0.1f, 5);
  EXPECT_EQ(t->target, nullptr);
  tier->air = true;
  t->collectCandidates(list, 0.0f);
  EXPECT_EQ(list, std::vector<TDUnit*>{flyer});
}

// During the towers' step the scans read where the units stood when it
// began; what changes in the step is still seen: a unit's death at once,
// units added by it (raised, carried) from themselves.
TEST_F(TowersTest, TheTowersStepScansThePackedPlacesAndWhatTheStepAdds) {
  TDProto& breaker = host.addRecord(7);
  breaker.blocktower = true;
  breaker.r = 60.0f;
  TDTower* t = tower();
  TDUnit* inside = unitAt(200.0f, 150.0f);
  unitAt(600.0f, 200.0f);
  host.waves.units.push_back(nullptr); // an empty slot is never in reach
  host.waves.places.take(host.waves.units);
  ASSERT_EQ(host.waves.places.size(), 3u);
  TDUnit* raised = unitAt(250.0f, 200.0f);
  std::vector<TDUnit*> list;
  t->collectCandidates(list, 0.0f);
  EXPECT_EQ(list, (std::vector<TDUnit*>{inside, raised}));
  inside->state = TDUnit::Dying;
  t->collectCandidates(list, 0.0f);
  EXPECT_EQ(list, std::vector<TDUnit*>{raised});
  // A blocker added during the step blocks.
  unitAt(200.0f, 175.0f, 7);
  t->update(0.01f);
  EXPECT_TRUE(t->blocked);
  host.waves.places.drop();
  host.waves.units.erase(host.waves.units.begin() + 2);
}

TEST_F(TowersTest, AnAirTowerPrefersTheWeakestFlyersThenTheNearest) {
  tier->air = true;
  TDTower* t = tower();
  TDUnit* weakGround = unitAt(200.0f, 185.0f, 5, 5.0f);
  TDUnit* strongFlyer = unitAt(200.0f, 160.0f, 3, 80.0f);
  TDUnit* farFlyer = unitAt(200.0f, 280.0f, 3, 30.0f);
  TDUnit* nearFlyer = unitAt(200.0f, 230.0f, 3, 30.0f);
  const std::vector<TDUnit*> all = {weakGround, strongFlyer, farFlyer, nearFlyer};
  EXPECT_EQ(t->chooseTarget(all, nullptr, true), nearFlyer);
  // Without the smart choice the nearest unit wins; a kept target stays.
  EXPECT_EQ(t->chooseTarget(all, nullptr, false), weakGround);
  t->target = farFlyer;
  EXPECT_EQ(t->chooseTarget(all, farFlyer, true), farFlyer);
  // The player's pick comes first.
  host.selected = strongFlyer;
  EXPECT_EQ(t->chooseTarget(all, farFlyer, true), strongFlyer);
}

TEST_F(TowersTest, ATowerThatNeverAimsKeepsNoTarget) {
  tier->strength = -1.0f;
  TDTower* t = tower();
  unitAt(200.0f, 230.0f);
  run(t, 0.1f, 40);
  EXPECT_EQ(t->target, nullptr);
  EXPECT_TRUE(host.bullets.bullets.empty());
}

TEST_F(TowersTest, AUnitJustOutOfRangeIsAimedAtButNotShot) {
  TDTower* t = tower();
  TDUnit* unit = unitAt(200.0f, 350.0f);
  run(t, 0.1f, 40);
  EXPECT_EQ(t->target, unit);
  EXPECT_EQ(t->state, TDTower::Aiming);
  EXPECT_TRUE(host.bullets.bullets.empty());
  unit->y = unit->drawY = 250.0f;
  run(t, 0.1f, 2);
  EXPECT_EQ(host.bullets.bullets.size(), 1u);
}

// The time from the start of the shot to the bullet: 4 / fps for a
// rotating tier, the "blast" frames / fps for another; a set without a
// frame rate does not hold the shot forever.
TEST_F(TowersTest, TheShotLeavesAtTheEndOfItsAnimation) {
  struct Case {
    bool rotating;
    int blastFrames;
    float fps, expected;
  };
  const Case cases[] = {{true, 0, 10.0f, 0.4f}, {false, 6, 10.0f, 0.6f}, {false, 6, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    AnimSet set;
    for (int i = 0; i < c.blastFrames; ++i) set.states["blast"].push_back(std::make_unique<TDFrameEntry>());
    tier->rotating = c.rotating;
    tier->fps = c.fps;
    tier->animSet = &set;
    TDTower* t = tower();
    TDUnit* unit = unitAt(200.0f, 250.0f);
    t->target = unit;
    t->state = TDTower::Shooting;
    t->animTime = 0.0f;
    float elapsed = 0.0f;
    const size_t before = host.bullets.bullets.size();
    for (int i = 0; i < 100 && host.bullets.bullets.size() == before; ++i) {
      t->update(0.01f);
      elapsed += 0.01f;
    }
    EXPECT_EQ(host.bullets.bullets.size(), before + 1) << c.rotating;
    EXPECT_GT(elapsed, c.expected) << c.rotating << " " << c.fps;
    EXPECT_LE(elapsed, c.expected + 0.0101f) << c.rotating << " " << c.fps;
    tier->animSet = nullptr;
  }
}

TEST_F(TowersTest, WeakenedTowersWaitLongerAndBlockedOnesStandStill) {
  TDProto& breaker = host.addRecord(7);
  breaker.debufftower = true;
  breaker.r = 60.0f;
  TDTower* t = tower();
  TDUnit* near = unitAt(200.0f, 245.0f, 7);
  run(t, 0.01f, 5);
  ASSERT_TRUE(t->weakened);
  ASSERT_EQ(host.bullets.bullets.size(), 1u);
  EXPECT_NEAR(t->cooldown, 3.0f, 0.05f);

  // Held still, the unit no longer weakens.
  near->speedReduction = breaker.speed;
  t->update(0.01f);
  EXPECT_FALSE(t->weakened);

  breaker.debufftower = false;
  breaker.blocktower = true;
  near->speedReduction = 0.0f;
  near->y = near->drawY = 175.0f;
  const float cooldown = t->cooldown;
  run(t, 0.5f, 10);
  EXPECT_TRUE(t->blocked);
  EXPECT_FLOAT_EQ(t->cooldown, cooldown);
  EXPECT_EQ(host.bullets.bullets.size(), 1u);
  // The towers-boost spell frees it.
  t->spellBoosted = true;
  t->update(0.5f);
  EXPECT_FALSE(t->blocked);
  EXPECT_FLOAT_EQ(t->cooldown, cooldown - 0.5f);
}

// The art direction belongs to the update: a rotating tier's muzzle reads
// it whether or not a frame was ever drawn.
TEST_F(TowersTest, TheDirectionIndexIsSetByTheUpdate) {
  tier->rotating = true;
  TDTower* t = tower();
  unitAt(300.0f - 1.0f, 200.0f);
  run(t, 0.01f, 100);
  EXPECT_NEAR(t->facing, 90.0f, 0.01f);
  EXPECT_EQ(t->directionIndex, 31 - 8);
  ASSERT_FALSE(host.bullets.bullets.empty());
  const TDBullet& shot = *host.bullets.bullets.front();
  EXPECT_FLOAT_EQ(shot.dirX, 1.0f);
}

TEST_F(TowersTest, BoostersComeFirstInTheirOrder) {
  TDProto& booster = host.addRecord(200);
  booster.boostTower = true;
  TDTower* a = tower();
  TDTower* b = host.buildTower(booster, 0, 0);
  TDTower* c = tower();
  TDTower* d = host.buildTower(booster, 0, 0);
  boostTowersFirst(host.towers);
  EXPECT_EQ(host.towers, (std::vector<TDTower*>{b, d, a, c}));
}

} // namespace
} // namespace battletest
