// Timed effects on units and on the level: periods and durations, stacking,
// areas, the innate abilities and the teleport's phases.
#include "battle/BattleFixtures.h"

#include "Battle/AreaModifiers.h"
#include "Battle/HitModifiers.h"
#include "Battle/ModifierFactory.h"
#include "Battle/ModifierList.h"
#include "Battle/TDUnit.h"
#include "Battle/UnitAbilities.h"

#include <gtest/gtest.h>

#include <functional>

namespace battletest {
namespace {

// A step of exact binary value: periods and durations fall on known updates.
constexpr float kStep = 0.125f;

// Units are put at exact x positions on a level with a road and one wave, and they stay there. run
// steps the level's modifiers and the units' own in fixed updates, so a time in seconds becomes a
// known count of updates and its hooks can see a state that lasts one update. Each unit stands at
// y = 100, so distances are differences in x.
class ModifiersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.addRoad(4000, true);
    // The summoner's portal spawns kind 0, so that kind needs a record as well.
    host.addRecord(0).speed = 30.0f;
    host.loadWaves("<waves><wave spawn='1'><e id='5' upgrade='1'/></wave></waves>");
  }
  TDUnit* spawn(float x = 100.0f, int32_t id = 5) {
    TDSpawnEntry* entry = host.waves.waves[0]->addPlayEntry(id, 1, 0.0f);
    TDUnit* unit = host.waves.spawnUnit(*entry, host.map.points[0]);
    place(*unit, x);
    return unit;
  }
  // Sets the drawn place with the real one, so that neither is left at the road's first point
  // where the unit was spawned.
  static void place(TDUnit& unit, float x) {
    unit.x = unit.drawX = x;
    unit.y = unit.drawY = 100.0f;
  }
  // Runs the modifiers for the time, the units standing where they are;
  // before runs ahead of each update, after behind it.
  void run(float seconds, const std::function<void()>& before = nullptr,
           const std::function<void()>& after = nullptr) {
    // Rounds to the nearest whole update: 0.9 s is 7.2 steps and gives 7 updates, 0.1 s gives 1,
    // and 1.1 s gives 9, which is 1.125 s.
    const int steps = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < steps; ++i) {
      if (before) before();
      // The level goes before the units, so an effect that an area hands to a unit is already in
      // its list when the units are updated.
      updateModifierList(host.levelModifiers, nullptr, kStep);
      host.waves.updateUnitModifiers(kStep);
      if (after) after();
      deleteInactiveModifiers(host.levelModifiers);
      host.waves.endFrame();
    }
  }
  // The hit keeps only the tier's address, so the caller's record must outlive the hit's use.
  BulletHit hitOf(TDProto& tier, TDTower* tower) {
    BulletHit hit;
    hit.tier = &tier;
    hit.tower = tower;
    return hit;
  }
  // The addresses of two ints stand in for two towers. They serve as identities of a source only
  // and must not be dereferenced.
  TDTower* towerA = reinterpret_cast<TDTower*>(&towerTagA);
  TDTower* towerB = reinterpret_cast<TDTower*>(&towerTagB);
  int towerTagA = 0, towerTagB = 0;
  TestHost host;
};

// With no strength the hit itself does no damage, so each loss comes from the effect. After 7
// updates (0.875 s) nothing is lost, the 8th reaches 1 s and takes 0.5, and 12 more reach 2.5 s
// with one further tick. The ended effect is still in the unit's list.
TEST_F(ModifiersTest, AHitsDamageOverTimeTicksTwiceAndEnds) {
  TDProto& tier = host.addRecord(100);
  tier.strength = 0.0f;
  tier.dot = true;
  TDUnit* unit = spawn();
  unit->hitByBullet(hitOf(tier, towerA), true);
  ASSERT_EQ(unit->modifiers.size(), 1u);
  run(0.9f);
  EXPECT_FLOAT_EQ(unit->health, 100.0f);
  run(0.1f);
  EXPECT_FLOAT_EQ(unit->health, 99.5f);
  run(1.5f);
  EXPECT_FLOAT_EQ(unit->health, 99.0f);
  EXPECT_EQ(host.spriteSets, std::vector<std::wstring>(2, L"td/mob_dot"));
  EXPECT_FALSE(unit->modifiers[0]->active);
}

TEST_F(ModifiersTest, OneTowersHitsStackOnceAndAnotherTowersAddTheirOwn) {
  TDProto& tier = host.addRecord(100);
  tier.strength = 0.0f;
  tier.stun = true;
  tier.hold = true;
  TDUnit* unit = spawn();
  unit->hitByBullet(hitOf(tier, towerA), true);
  unit->hitByBullet(hitOf(tier, towerA), true);
  ASSERT_EQ(unit->modifiers.size(), 1u);
  // The second tower's stun is accepted beside the first, yet two reductions of 50 are expected to
  // leave 50 and not 100: they do not add up.
  unit->hitByBullet(hitOf(tier, towerB), true);
  EXPECT_EQ(unit->modifiers.size(), 2u);
  // The stun asks half the kind's speed, the hold of the second tower is
  // refused: the first accepted effect of a source is the only one.
  run(kStep, nullptr, [&] { EXPECT_FLOAT_EQ(unit->speedReduction, 50.0f); });
}

TEST_F(ModifiersTest, HoldsAndStunsReadTheKindsSpeedAndActEveryUpdateUntilTheyEnd) {
  struct Case {
    HitEffect kind;
    float reduction;
  };
  for (const Case c : {Case{HitEffect::Stun, 50.0f}, Case{HitEffect::Hold, 100.0f}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    TDUnit* unit = spawn();
    TDProto tier;
    TDModifier* effect = makeHitModifier(c.kind, *unit, hitOf(tier, towerA));
    // The loop below reads the effect after it has ended, so updateModifiers must leave an ended
    // effect in place and not delete it.
    ASSERT_TRUE(unit->addModifier(effect));
    int updates = 0;
    // The cap of 100 keeps an effect that never ends from hanging the test; the count check then
    // fails instead.
    while (effect->active && updates < 100) {
      unit->updateModifiers(kStep);
      EXPECT_FLOAT_EQ(unit->speedReduction, c.reduction);
      // Cleared by hand because no frame ends here. Otherwise a value left by an earlier update
      // would pass for one set by this update.
      unit->speedReduction = 0.0f;
      ++updates;
    }
    // 3 s: the update that passes the duration still acts.
    EXPECT_EQ(updates, 25);
    unit->updateModifiers(kStep);
    EXPECT_FLOAT_EQ(unit->speedReduction, 0.0f);
  }
}

// The size is the full width, so 64 reaches 32 to each side. The unit at 132 is exactly 32 away
// and counts as inside; the one at 67.9 is 32.1 away and does not. Each case recognises a reached
// unit by the trace its own area leaves.
TEST_F(ModifiersTest, AnAreaOfSize64ReachesA32PixelsAwayAndNot32Point1) {
  struct Case {
    const char* name;
    std::function<TDModifier*()> make;
    std::function<bool(const TDUnit&)> reached;
  };
  TDWaveManager& units = host.waves;
  const std::vector<Case> cases = {
      {"fire", [&] { return new FireSplashModifier(units, 10.0f, 5.0f, nullptr, 100.0f, 100.0f, 64.0f); },
       [](const TDUnit& u) { return u.health < 100.0f; }},
      {"hold", [&] { return new MapImpassableArea(units, 5.0f, 100.0f, 100.0f, 64.0f); },
       [](const TDUnit& u) { return u.speedReduction == 100.0f; }},
      {"dot", [&] { return new DotModifierArea(units, 100.0f, 100.0f, 64.0f, 1.0f, 5.0f); },
       [](const TDUnit& u) { return u.modifiers.size() == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.waves.clearUnits();
    TDUnit* edge = spawn(132.0f);
    TDUnit* beyond = spawn(67.9f);
    TDModifier* area = c.make();
    // One update must be enough for each area to act. The area is never put in the level's list,
    // so the test deletes it itself.
    area->update(nullptr, kStep);
    EXPECT_TRUE(c.reached(*edge));
    EXPECT_FALSE(c.reached(*beyond));
    delete area;
  }
}

TEST_F(ModifiersTest, ADamageOverTimeAreaGivesEachUnitOneAndAHitsFireJoinsTheLevel) {
  TDUnit* unit = spawn();
  host.levelModifiers.push_back(new DotModifierArea(host.waves, 100.0f, 100.0f, 64.0f, 2.0f, 3.0f));
  // Four updates of the area still leave the unit with a single effect, so repeated gifts from the
  // same area are refused.
  run(0.5f);
  ASSERT_EQ(unit->modifiers.size(), 1u);
  TDProto& tier = host.addRecord(100);
  tier.strength = 0.0f;
  tier.firesplash = true;
  tier.splash = true;
  unit->hitByBullet(hitOf(tier, towerA), true);
  // The area, still running, keeps the first place; the hit appends two more, the fire at index 1
  // and the other at index 2.
  ASSERT_EQ(host.levelModifiers.size(), 3u);
  EXPECT_EQ(host.levelModifiers[2]->kind, 101);
  EXPECT_FLOAT_EQ(host.levelModifiers[1]->size, 64.0f);
  EXPECT_FLOAT_EQ(host.levelModifiers[1]->period, 1.0f);
}

// Each run of 9 updates (1.125 s) holds one heal of 10: 50 becomes 60, then 95 stops at the full
// 100 and not 105.
TEST_F(ModifiersTest, RegenerationHealsATenthUnlessTheUnitIsHeld) {
  TDProto& kind = *host.table.records[0];
  kind.regen = true;
  kind.cooldown = 1.0f;
  TDUnit* unit = spawn();
  unit->health = 50.0f;
  run(1.1f);
  EXPECT_FLOAT_EQ(unit->health, 60.0f);
  unit->health = 95.0f;
  run(1.1f);
  EXPECT_FLOAT_EQ(unit->health, 100.0f);
  unit->health = 50.0f;
  // The reduction is set again ahead of each of the 24 updates. Even 1 counts as held and stops
  // the healing, though the modifier stays on the unit.
  run(3.0f, [&] { unit->speedReduction = 1.0f; });
  EXPECT_FALSE(unit->modifiers.empty());
  EXPECT_FLOAT_EQ(unit->health, 50.0f);
}

// Here r is the radius itself and is not halved: with 50, the unit 49 away is healed and the one
// exactly 50 away is not. The unhurt unit and the healer itself get nothing, so one sprite is
// shown.
TEST_F(ModifiersTest, AHealerHealsTheHurtStrictlyInReachAndShowsIt) {
  TDProto& healer = host.addRecord(6);
  healer.healer = true;
  healer.cooldown = 1.0f;
  healer.r = 50.0f;
  TDUnit* near = spawn(149.0f);
  TDUnit* edge = spawn(150.0f);
  TDUnit* full = spawn(120.0f);
  TDUnit* self = spawn(100.0f, 6);
  near->health = edge->health = self->health = 50.0f;
  run(1.1f);
  EXPECT_FLOAT_EQ(near->health, 60.0f);
  EXPECT_FLOAT_EQ(edge->health, 50.0f);
  EXPECT_FLOAT_EQ(full->health, 100.0f);
  EXPECT_FLOAT_EQ(self->health, 50.0f);
  EXPECT_EQ(self->state, TDUnit::Special);
  EXPECT_EQ(host.spriteSets, std::vector<std::wstring>{L"td/mob_heal"});
  // Puts the healer back to walking, so the second run shows that being held is what stops the
  // next heal.
  self->state = TDUnit::Walking;
  run(1.1f, [&] { self->speedReduction = 1.0f; });
  EXPECT_FLOAT_EQ(near->health, 60.0f);
}

TEST_F(ModifiersTest, HasteAndInvisibilityReachOthersOrTheUnitItself) {
  TDProto& haste = host.addRecord(6);
  haste.haste_buff = true;
  haste.invisibleArea = true;
  haste.r = 50.0f;
  TDProto& hidden = host.addRecord(7);
  hidden.invisible = true;
  TDUnit* other = spawn(140.0f);
  TDUnit* far = spawn(160.0f);
  TDUnit* caster = spawn(100.0f, 6);
  TDUnit* self = spawn(500.0f, 7);
  run(kStep);
  // A haste is kept in slowTime too; the target factor of 2 is what makes it a speed-up. One
  // update sets it, with no period to wait for.
  EXPECT_FLOAT_EQ(other->slowTime, 5.0f);
  EXPECT_FLOAT_EQ(other->speedFactorTarget, 2.0f);
  EXPECT_FLOAT_EQ(other->invisibleTime, 2.0f);
  EXPECT_FLOAT_EQ(far->slowTime, 0.0f);
  EXPECT_FLOAT_EQ(caster->invisibleTime, 0.0f);
  EXPECT_FLOAT_EQ(self->invisibleTime, 2.0f);
  EXPECT_FLOAT_EQ(self->brightnessTarget, 0.4f);
}

// The portal opens within 9 updates (1.125 s) for a modifier made with 1 s. Ten updates later the
// portal, with cooldown 1 and speed 0.3, has spawned three units and closed.
TEST_F(ModifiersTest, ASummonersPortalOutlivesItAndSpawnsKindZeroWhereItStood) {
  TDProto& shaman = host.addRecord(6);
  shaman.ammoid = 2100;
  TDProto& portal = host.addRecord(2100);
  portal.cooldown = 1.0f;
  portal.speed = 0.3f;
  portal.onFire = "portal_fx";
  TDUnit* summoner = spawn(100.0f, 6);
  summoner->addInnateModifier(new ShamanModifier(1.0f));
  summoner->progress = 0.5f;
  run(1.1f);
  ASSERT_EQ(host.levelModifiers.size(), 1u);
  EXPECT_EQ(summoner->state, TDUnit::Special);
  EXPECT_EQ(host.heldEffects, std::vector<std::string>{"portal_fx"});
  // The summoner goes; the portal holds nothing of it.
  host.waves.units.clear();
  // The unit was taken out of the list first, so this is its only deletion. The portal must have
  // copied the place and progress, as the checks on the new units read them afterwards.
  delete summoner;
  run(1.2f);
  EXPECT_TRUE(host.levelModifiers.empty());
  EXPECT_EQ(host.heldEffects, std::vector<std::string>{""});
  ASSERT_EQ(host.waves.units.size(), 3u);
  for (const TDUnit* unit : host.waves.units) {
    EXPECT_EQ(unit->entry().unitKindId, 0);
    EXPECT_FLOAT_EQ(unit->x, 100.0f);
    EXPECT_FLOAT_EQ(unit->progress, 0.5f);
  }
}

// The 3 s are six times the 0.5 the modifier was made with, so a living summoner would have had
// ample time to act.
TEST_F(ModifiersTest, ADyingSummonerOpensNoPortal) {
  TDUnit* summoner = spawn();
  summoner->addInnateModifier(new ShamanModifier(0.5f));
  summoner->state = TDUnit::Dying;
  run(3.0f);
  EXPECT_TRUE(host.levelModifiers.empty());
  EXPECT_EQ(summoner->state, TDUnit::Dying);
}

// The first portal opens on the update after 1 s and the second is open by 2.125 s. Kind 0 lasts
// through 3 s, kind 1 for one update, and kind 2 follows with the unit moved to the start of path
// 0.
TEST_F(ModifiersTest, ATeleportHoldsOpensTwoPortalsThenSendsTheUnitBack) {
  TDUnit* unit = spawn();
  unit->pathIndex = 1;
  unit->progress = 0.4f;
  TDProto tier;
  ASSERT_TRUE(unit->addModifier(makeHitModifier(HitEffect::Teleport, *unit, hitOf(tier, towerA))));
  TDModifier* teleport = unit->modifiers[0];
  auto at = [&](float seconds) {
    run(seconds, nullptr, [&] {
      // Kind 1 is left out of the check; before it the unit is held fully, after it not at all.
      if (teleport->kind != 1) {
        EXPECT_FLOAT_EQ(unit->speedReduction, teleport->kind == 0 ? 100.0f : 0.0f);
      }
    });
  };
  at(1.0f);
  EXPECT_TRUE(host.heldEffects.empty());
  at(kStep);
  EXPECT_EQ(host.heldEffects.size(), 1u);
  at(1.0f);
  EXPECT_EQ(host.heldEffects, std::vector<std::string>(2, "portal_1"));
  at(1.0f - kStep);
  EXPECT_EQ(teleport->kind, 0);
  at(kStep);
  EXPECT_EQ(teleport->kind, 1);
  EXPECT_EQ(unit->pathIndex, 1);
  at(kStep);
  EXPECT_EQ(teleport->kind, 2);
  EXPECT_EQ(unit->pathIndex, 0);
  EXPECT_FLOAT_EQ(unit->progress, 0.0f);
  EXPECT_EQ(unit->spawnPoint, host.map.points[0]);
  EXPECT_EQ(host.count(host.effectNames, "blow_bub"), 1);
  // The portal over the unit (opened first) closes; the one at the start stays.
  EXPECT_EQ(host.heldEffects, (std::vector<std::string>{"", "portal_1"}));
  at(0.5f);
  EXPECT_TRUE(teleport->active);
  at(kStep);
  EXPECT_FALSE(teleport->active);
  teleport->onObjectRemoved(towerA);
  EXPECT_EQ(teleport->source, nullptr);
  // The list holds plain pointers, so clearing it deletes nothing. It must come before the delete,
  // or the unit would keep a dangling pointer.
  unit->modifiers.clear();
  delete teleport;
  EXPECT_EQ(host.heldEffects, std::vector<std::string>(2, ""));
}

// Strength comes from the tier, the circle from the record its ammoid names. An r of 100 reaches
// 50, edge included: the unit at 150 drops to 70, the one at 151 keeps 100. The damage is done
// inside makeBlast, before any update.
TEST_F(ModifiersTest, ABlastHurtsWithinHalfTheAmmunitionsRadiusAtOnce) {
  TDProto& tier = host.addRecord(100);
  tier.strength = 30.0f;
  tier.ammoid = 2000;
  TDProto& ammo = host.addRecord(2000);
  ammo.r = 100.0f;
  ammo.onHit = "boom";
  TDUnit* inside = spawn(150.0f);
  TDUnit* outside = spawn(151.0f);
  TDModifier* blast = makeBlast(host.waves, tier, 100.0f, 100.0f);
  EXPECT_FLOAT_EQ(inside->health, 70.0f);
  EXPECT_FLOAT_EQ(outside->health, 100.0f);
  EXPECT_EQ(host.effectNames, std::vector<std::string>{"boom"});
  blast->update(nullptr, 0.0f);
  blast->update(nullptr, kStep);
  EXPECT_FALSE(blast->active);
  delete blast;
}

} // namespace
} // namespace battletest
