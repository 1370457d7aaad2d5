// Bullets over a bare level: instant hits, homing arrival and loss, the
// straight shot's landing splash and its range, the lobbed shot's hold on
// its tower, and what the manager does when towers and units go.
#include "battle/BattleFixtures.h"

#include "Battle/TDBullet.h"
#include "Battle/TDBulletsManager.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace battletest {
namespace {

// Fires single bullets through the manager and reads off the unit's health, the sounds and the
// blasts the host recorded. A tower is built at a chosen spot, units are put at exact distances
// from it, and the manager's update moves, lands and removes the bullets. The fixture's tier and
// ammunition records are the knobs: a test sets speed, aim or splash radius on them before it
// fires. Units start with 100 health and a hit takes the tier's strength of 10, so 90 left means
// one hit.
class BulletsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.addRoad(400);
    host.loadWaves("<waves><wave spawn='1'><e id='5'/></wave></waves>");
    TDProto& t = host.addRecord(100);
    t.type = 1;
    t.r = 400.0f; // a range of 200
    t.strength = 10.0f;
    t.speed = 100.0f;
    t.ammoid = 2001;
    tier = &t;
    TDProto& a = host.addRecord(2001);
    a.r = 30.0f;
    a.onHit = "explosion";
    ammo = &a;
  }

  // Spawns the unit at the road's start and then overwrites its place. Both pairs of coordinates
  // are set so that the logical and the drawn place agree; the homing test later moves drawY alone
  // to take its target out of range.
  TDUnit* unitAt(float x, float y) {
    TDSpawnEntry* entry = host.waves.waves[0]->addPlayEntry(5, 1, 0.0f);
    TDUnit* unit = host.waves.spawnUnit(*entry, host.map.points[0]);
    unit->x = unit->drawX = x;
    unit->y = unit->drawY = y;
    return unit;
  }

  // Puts a shot straight into the manager without the tower's own update, so no cooldown or
  // turning comes first. The manager holds the bullet from then on; a pointer to it must not be
  // used after an update that ends the shot.
  TDBullet* fire(TDTower* from, TDUnit* at) {
    auto* bullet = new TDBullet(from, at);
    host.bullets.add(bullet);
    return bullet;
  }

  int hitSounds() const {
    // Counts this one tag, which belongs to ammunition record 2001.
    return static_cast<int>(std::count(host.sounds.begin(), host.sounds.end(), std::wstring(L"ammo2001hit")));
  }

  TestHost host;
  TDProto* tier = nullptr;
  TDProto* ammo = nullptr;
};

TEST_F(BulletsTest, AnInstantShotHitsAtOnce) {
  // A speed of -1 marks the instant shot: one step of 0.01 s covers the 100 px to the unit.
  tier->speed = -1.0f;
  TDTower* tower = host.buildTower(*tier, 200, 200);
  TDUnit* unit = unitAt(200, 300);
  fire(tower, unit);
  host.bullets.update(0.01f);
  EXPECT_FLOAT_EQ(unit->health, 90.0f);
  EXPECT_TRUE(host.bullets.bullets.empty());
}

TEST_F(BulletsTest, AHomingShotArrivesWithinTenPixelsAndExplodesWhenItsTargetLeaves) {
  tier->aimed = true;
  TDTower* tower = host.buildTower(*tier, 200, 200);
  TDUnit* unit = unitAt(200, 210);
  TDBullet* bullet = fire(tower, unit);
  // A step of zero seconds moves nothing, so only the arrival check is tried: exactly 10 px is no
  // hit, and the 9.99 px set below is one.
  host.bullets.update(0.0f);
  EXPECT_EQ(host.bullets.bullets.size(), 1u) << "10 px away is not yet a hit";
  EXPECT_FLOAT_EQ(unit->health, 100.0f);
  bullet->x = 200.0f, bullet->y = 200.01f;
  host.bullets.update(0.0f);
  EXPECT_TRUE(host.bullets.bullets.empty());
  EXPECT_FLOAT_EQ(unit->health, 90.0f);
  EXPECT_EQ(hitSounds(), 1);

  // Out of the tower's range, and then without a target: a blast each.
  fire(tower, unit);
  // The tower stands at y = 200 with a range of 200, so a drawn place of 401 is 1 px outside.
  unit->drawY = 401.0f;
  host.bullets.update(0.01f);
  fire(tower, unit);
  host.bullets.forgetUnit(unit);
  host.bullets.update(0.01f);
  EXPECT_EQ(host.blasts, 2);
  EXPECT_TRUE(host.bullets.bullets.empty());
  EXPECT_FLOAT_EQ(unit->health, 90.0f);
}

TEST_F(BulletsTest, AStraightShotLandsWhereItAimedAndSplashesWhatStandsThere) {
  TDTower* tower = host.buildTower(*tier, 200, 200);
  TDUnit* target = unitAt(200, 300);
  // 30 px from the landing point, equal to the ammunition's radius and still inside the splash;
  // the next unit stands 31 px away and is spared.
  TDUnit* atEdge = unitAt(230, 300);
  TDUnit* beyond = unitAt(200, 331);
  fire(tower, target);
  // The target walks off; the shot still lands at its old place, reached
  // in one step of a second.
  target->x = target->drawX = 100.0f;
  host.bullets.update(1.0f);
  EXPECT_TRUE(host.bullets.bullets.empty());
  EXPECT_EQ(hitSounds(), 2) << "the unit at the splash's edge, then the landing";
  EXPECT_FLOAT_EQ(target->health, 100.0f);
  EXPECT_FLOAT_EQ(beyond->health, 100.0f);
  (void)atEdge;
}

TEST_F(BulletsTest, AStraightShotLeavingTheRangeDiesWithoutEffect) {
  TDTower* tower = host.buildTower(*tier, 200, 200);
  // 250 px from the tower and so 50 px past its range. At 1 px a step the shot leaves the range
  // after about 200 steps, before it could reach its aim point; the 400 steps only bound the loop.
  TDUnit* far = unitAt(200, 450);
  fire(tower, far);
  for (int i = 0; i < 400 && !host.bullets.bullets.empty(); ++i) host.bullets.update(0.01f);
  EXPECT_TRUE(host.bullets.bullets.empty());
  EXPECT_EQ(hitSounds(), 0);
  EXPECT_FLOAT_EQ(far->health, 100.0f);
}

// The muzzle on the aim point, a shot of speed 0, a splash of radius 0:
// each ends with defined numbers and the shot gone.
TEST_F(BulletsTest, DegenerateShotsStayDefined) {
  ammo->r = 0.0f;
  TDTower* tower = host.buildTower(*tier, 200, 200);
  TDUnit* onMuzzle = unitAt(200, 200);
  TDBullet* bullet = fire(tower, onMuzzle);
  // Muzzle and aim point coincide, so the direction comes from a vector of length zero, which a
  // plain division would turn into NaN.
  EXPECT_TRUE(std::isfinite(bullet->dirX) && std::isfinite(bullet->dirY));
  host.bullets.update(0.01f);
  EXPECT_TRUE(host.bullets.bullets.empty());
  EXPECT_FLOAT_EQ(onMuzzle->health, 100.0f);

  tier->speed = 0.0f;
  fire(tower, unitAt(200, 300));
  host.bullets.update(0.01f);
  EXPECT_TRUE(host.bullets.bullets.empty());
}

// A tier whose "ammoid" names no record: its shots fly and land without
// effects, splash or picture.
TEST_F(BulletsTest, AShotOfMissingAmmunitionLandsWithoutEffects) {
  tier->ammoid = 2999;
  TDTower* tower = host.buildTower(*tier, 200, 200);
  TDUnit* unit = unitAt(200, 300);
  fire(tower, unit);
  // One second at speed 100 covers the 100 px, so the shot has landed by now. The unit on that
  // spot keeps its health because no ammunition record gives a splash.
  host.bullets.update(1.0f);
  EXPECT_TRUE(host.bullets.bullets.empty());
  EXPECT_EQ(hitSounds(), 0);
  EXPECT_TRUE(host.effects.empty());
  EXPECT_FLOAT_EQ(unit->health, 100.0f);
}

TEST_F(BulletsTest, ALobbedShotHoldsItsTowerUntilItIsGone) {
  tier->ammoid = TDBullet::kLobbedAmmo;
  host.addRecord(TDBullet::kLobbedAmmo).r = 30.0f;
  // Longer than the 6.5 s all the loops below can run together, so the tower cannot fire a second
  // shot and go back to holding.
  tier->cooldown = 10.0f;
  TDTower* tower = host.buildTower(*tier, 200, 200);
  TDUnit* unit = unitAt(200, 300);
  // Here the tower fires by itself, since it is the tower's own firing that puts it into the
  // holding state.
  for (int i = 0; i < 300 && host.bullets.bullets.empty(); ++i) tower->update(0.01f);
  ASSERT_EQ(host.bullets.bullets.size(), 1u);
  EXPECT_EQ(tower->state, TDTower::Holding);
  // This reference is valid only while the bullet is in the manager's list, so it is read before
  // the bullets are updated.
  const TDBullet& shot = *host.bullets.bullets.front();
  EXPECT_FLOAT_EQ(shot.y, 185.0f) << "it leaves 15 px above the tower";
  for (int i = 0; i < 50; ++i) {
    tower->update(0.01f);
    host.bullets.update(0.01f);
    ASSERT_EQ(tower->state, TDTower::Holding);
  }
  for (int i = 0; i < 300 && !host.bullets.bullets.empty(); ++i) {
    tower->update(0.01f);
    host.bullets.update(0.01f);
  }
  EXPECT_TRUE(host.bullets.bullets.empty());
  EXPECT_NE(tower->state, TDTower::Holding);
  EXPECT_LT(unit->health, 100.0f);
}

TEST_F(BulletsTest, ASoldTowersBulletsGoAndAGoneUnitIsForgotten) {
  TDTower* a = host.buildTower(*tier, 200, 200);
  // From here the unit is about 180 px away, within the range of 200, and the 300 steps of 1 px
  // below are enough to land.
  TDTower* b = host.buildTower(*tier, 100, 200);
  TDUnit* unit = unitAt(200, 350);
  fire(a, unit);
  TDBullet* kept = fire(b, unit);
  // The kept bullet lies between two of the sold tower's, so the removal has to skip over it
  // without losing its place in the list.
  fire(a, unit);
  kept->unitsHit.push_back(unit);
  host.bullets.removeTowerBullets(a);
  ASSERT_EQ(host.bullets.bullets, std::vector<TDBullet*>{kept});
  host.bullets.forgetUnit(unit);
  EXPECT_EQ(kept->target, nullptr);
  EXPECT_TRUE(kept->unitsHit.empty());
  for (int i = 0; i < 300; ++i) host.bullets.update(0.01f);
  EXPECT_EQ(hitSounds(), 2) << "only the kept shot lands: on the unit there and on the ground";
}

} // namespace
} // namespace battletest
