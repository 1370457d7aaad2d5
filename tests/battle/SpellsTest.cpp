// Spells: the once-per-unit damage of their life, the effects of the cast
// and the boost of every tower.
#include "battle/BattleFixtures.h"

#include "Battle/ModifierList.h"
#include "Battle/TDModifier.h"
#include "Battle/TDSpell.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"

#include <gtest/gtest.h>

#include <memory>

namespace battletest {
namespace {

// Casts spells at a point on a level with standing units or built towers and reads the marks they
// leave. A spell acts once in cast and then through update, which the tests step by hand. Areas
// and tower boosts go into the level's modifier list, which runs apart from the spell and can
// outlive it. A test therefore has to step that list itself to see their effect.
constexpr float kStep = 0.125f;

class SpellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.addRoad(4000);
    host.loadWaves("<waves><wave spawn='1'><e id='5' upgrade='1'/></wave></waves>");
  }
  TDUnit* spawn(float x) { return host.spawnAt(x, 100.0f); }
  // A spell record: strength, life, circle (a diameter, as every area).
  TDProto& spellRecord(int32_t id, float strength, float speed, float r) {
    TDProto& record = host.addRecord(id);
    record.strength = strength;
    record.speed = speed;
    record.r = r;
    return record;
  }
  // The place is set before cast, since cast already acts on what lies around it. The caller owns
  // the spell; what it put in the level's list stays there after the spell is gone.
  std::unique_ptr<TDSpell> castAt(int32_t id, float x, float y) {
    auto spell = std::make_unique<TDSpell>(host, id);
    spell->x = x;
    spell->y = y;
    spell->cast();
    return spell;
  }
  // Counts the hit sound of kind 5, the kind the wave in SetUp names.
  int hitSounds() const {
    int n = 0;
    for (const std::wstring& tag : host.sounds) n += tag == L"enemy5hit" ? 1 : 0;
    return n;
  }
  TestHost host;
};

// An r of 100 reaches 50: the unit at 140 is hit by the cast, the one at 151 never. The third
// steps to 120 before the fourth update and loses its 30 then. Eight updates are 1 s of a 2 s
// life; eight more reach exactly 2 s and end it.
TEST_F(SpellsTest, EachUnitIsHitOnceWhetherInsideAtTheCastOrWalkingInLater) {
  spellRecord(3001, 30.0f, 2.0f, 100.0f).splash = true;
  TDUnit* inside = spawn(140.0f);
  TDUnit* later = spawn(300.0f);
  TDUnit* outside = spawn(151.0f);
  auto spell = castAt(3001, 100.0f, 100.0f);
  EXPECT_FLOAT_EQ(inside->health, 70.0f);
  EXPECT_EQ(hitSounds(), 1);
  EXPECT_TRUE(host.hasEvent(L"spell_casted"));
  for (int i = 0; i < 8; ++i) {
    if (i == 3) later->x = later->drawX = 120.0f;
    spell->update(kStep);
  }
  EXPECT_TRUE(spell->alive);
  EXPECT_FLOAT_EQ(inside->health, 70.0f);
  EXPECT_FLOAT_EQ(later->health, 70.0f);
  EXPECT_FLOAT_EQ(outside->health, 100.0f);
  // The update's damage is silent.
  EXPECT_EQ(hitSounds(), 1);
  for (int i = 0; i < 8; ++i) spell->update(kStep);
  EXPECT_FALSE(spell->alive);
}

TEST_F(SpellsTest, AStunSpellGivesEachUnitCaughtOneStun) {
  spellRecord(3002, 0.0f, 1.0f, 100.0f).stun = true;
  TDUnit* a = spawn(100.0f);
  TDUnit* b = spawn(120.0f);
  auto spell = castAt(3002, 100.0f, 100.0f);
  // Six updates are 0.75 s of the 1 s life, so the spell meets both units again and again and must
  // not add a second stun.
  for (int i = 0; i < 6; ++i) spell->update(kStep);
  EXPECT_EQ(a->modifiers.size(), 1u);
  EXPECT_EQ(b->modifiers.size(), 1u);
  a->updateModifiers(kStep);
  EXPECT_FLOAT_EQ(a->speedReduction, 50.0f);
}

TEST_F(SpellsTest, ASpellOfNoLifeDiesAtOnceWhileItsAreasRunOn) {
  TDProto& record = spellRecord(3003, 5.0f, 0.0f, 100.0f);
  record.hold = true;
  record.firesplash = true;
  record.dot = true;
  record.onAmmo = "spell_fx";
  TDUnit* unit = spawn(100.0f);
  auto spell = castAt(3003, 100.0f, 100.0f);
  spell->update(kStep);
  EXPECT_FALSE(spell->alive);
  // The record has a strength of 5 but no splash flag, so the spell itself hurts nobody. The areas
  // have not been updated yet either.
  EXPECT_FLOAT_EQ(unit->health, 100.0f);
  ASSERT_EQ(host.levelModifiers.size(), 3u);
  EXPECT_FLOAT_EQ(host.levelModifiers[0]->period, 1.0f);
  EXPECT_EQ(host.effectNames, std::vector<std::string>{"spell_fx"});
  // A step of no length is enough: the hold and the damage-over-time area act on their first
  // update, after the spell has died.
  updateModifierList(host.levelModifiers, nullptr, 0.0f);
  EXPECT_FLOAT_EQ(unit->speedReduction, 100.0f);
  EXPECT_EQ(unit->modifiers.size(), 1u);
}

// Strength is a percentage here. A quarter of the tower's 8 is 2 and a quarter of its r of 200 is
// 50, so two spells give 4 and 100. The hammers are counted per spell and tower: 2 x 2 = 4.
TEST_F(SpellsTest, TheTowersBoostSpellRaisesEveryTowerWhileItLastsAndShowsOneHammerEach) {
  TDProto& record = spellRecord(3004, 25.0f, 1.0f, 0.0f);
  record.boostTower = true;
  TDProto& tier = host.addRecord(1);
  tier.strength = 8.0f;
  tier.r = 200.0f;
  TDTower& a = *host.buildTower(tier, 100.0f, 100.0f);
  TDTower& b = *host.buildTower(tier, 300.0f, 100.0f);
  auto first = castAt(3004, 0.0f, 0.0f);
  auto second = castAt(3004, 0.0f, 0.0f);
  ASSERT_EQ(host.levelModifiers.size(), 2u);
  for (int i = 0; i < 8; ++i) {
    // The boost is added anew on each update, so it is cleared first; otherwise the strength would
    // read 4, then 8, and so on.
    a.boost->strength = a.boost->r = b.boost->strength = b.boost->r = 0.0f;
    updateModifierList(host.levelModifiers, nullptr, kStep);
    // Both spells add a quarter each.
    EXPECT_FLOAT_EQ(a.boost->strength, 4.0f);
    EXPECT_FLOAT_EQ(b.boost->r, 100.0f);
    deleteInactiveModifiers(host.levelModifiers);
  }
  EXPECT_TRUE(a.spellBoosted);
  EXPECT_EQ(host.count(host.heldEffects, "hammer"), 4);
  // Neither the plain nor an upgraded record of no length divides by it.
  for (const float speed : host.heldSpeeds) EXPECT_FLOAT_EQ(speed, 1.0f);
  // Eight updates make exactly the 1 s of the record and the boost still holds. This ninth one
  // passes it and ends both.
  updateModifierList(host.levelModifiers, nullptr, kStep);
  deleteInactiveModifiers(host.levelModifiers);
  EXPECT_TRUE(host.levelModifiers.empty());
  EXPECT_FALSE(a.spellBoosted);
  EXPECT_EQ(host.count(host.heldEffects, "hammer"), 0);
}

TEST_F(SpellsTest, ABoostOfNoLengthPlaysItsHammersAtTheirOwnPace) {
  TDProto& record = spellRecord(3004, 25.0f, 0.0f, 0.0f);
  record.boostTower = true;
  TDProto& tier = host.addRecord(1);
  TDTower& tower = *host.buildTower(tier, 100.0f, 100.0f);
  // The returned spell is dropped at once, which leaves its boost running in the level's list.
  castAt(3004, 0.0f, 0.0f);
  updateModifierList(host.levelModifiers, nullptr, kStep);
  ASSERT_EQ(host.heldSpeeds.size(), 1u);
  EXPECT_FLOAT_EQ(host.heldSpeeds[0], 1.0f);
  // A tower sold while boosted is forgotten with its hammer.
  host.levelModifiers[0]->onObjectRemoved(&tower);
  EXPECT_EQ(host.heldEffects, std::vector<std::string>{""});
}

} // namespace
} // namespace battletest
