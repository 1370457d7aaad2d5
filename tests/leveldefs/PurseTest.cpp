// The level purse (money, gems, kill combo, money display), lives, the mode's
// numbers and the price of a tier chain.
#include <gtest/gtest.h>

#include "Level/LevelPurse.h"
#include "Level/LevelFile.h"
#include "Level/LevelRules.h"
#include "Level/TDProto.h"
#include "Level/TierChainCost.h"

#include <vector>

namespace {

// The money rules are tried on a bare purse, without files or a loaded level, by feeding it kills
// and frame times and reading its fields afterwards. This host stands in for the game where the
// calls that go out of the purse matter, counting refreshes and keeping the stored gem totals in
// order. Lives, start money and the price of a tier chain follow as plain calculations. Time
// passes in a purse only through update, so a combo pays nothing until enough frames have been
// run.
struct CountingHost : PurseHost {
  int coins = 0;
  int crystals = 0;
  std::vector<int> stored;
  void refreshCoins() override { ++coins; }
  void refreshCrystals() override { ++crystals; }
  void storeGems(int gems) override { stored.push_back(gems); }
};

// Frames of real time dt (exact in binary, so sums hit the window exactly)
// until the seconds have passed.
void Advance(LevelPurse& purse, float seconds, float dt = 0.25f) {
  // Time passes in whole frames, so 1.2 seconds become five frames of 0.25, or 1.25 in all. The
  // small margin stops a rounded sum just under the target from adding one more frame.
  for (float t = 0; t < seconds - 1e-4f; t += dt) purse.update(dt);
}

TEST(ComboTest, PayoutsForChainsOfTwoToTwelve) {
  // The payout does not grow evenly: it rises by 2 at chains of 5, 9 and 12 and by 1 otherwise.
  // That is why the values are listed one by one.
  const int expected[] = {3, 4, 5, 7, 8, 9, 10, 12, 13, 14, 16};
  for (int n = 2; n <= 12; ++n) EXPECT_EQ(LevelPurse::comboPayout(n), expected[n - 2]) << n;
}

TEST(ComboTest, AChainPaysOnceItsWindowHasPassed) {
  LevelPurse purse;
  purse.onKill(5, 0, 0);
  Advance(purse, 0.5f);
  purse.onKill(5, 0, 0);
  // By now 1.25 seconds have passed since the first kill, yet the chain goes on to 3: the window
  // runs from the latest kill.
  Advance(purse, 0.75f);
  purse.onKill(5, 0, 0);
  EXPECT_EQ(purse.comboCount, 3);
  Advance(purse, 1.0f);
  EXPECT_EQ(purse.money, 15) << "not yet: the window is passed only strictly";
  purse.update(0.05f);
  EXPECT_EQ(purse.comboBonus, 4);
  // Three kills at 5 make 15, and a chain of three adds 4. killMoney leaves the bonus out and
  // stays at 15.
  EXPECT_EQ(purse.money, 19);
  EXPECT_EQ(purse.killMoney, 15);
  EXPECT_EQ(purse.comboCount, 0);
}

TEST(ComboTest, KillsFurtherApartThanTheWindowPayNothing) {
  LevelPurse purse;
  purse.onKill(1, 0, 0);
  // The five frames add up to 1.25 seconds, past the window, so the first kill ends as a chain of
  // one, which pays no bonus. The second ends the same way.
  Advance(purse, 1.2f);
  purse.onKill(1, 0, 0);
  Advance(purse, 2.0f);
  EXPECT_EQ(purse.comboBonus, 0);
  EXPECT_EQ(purse.money, 2);
}

TEST(ComboTest, TheComboRunsOnRealFrameTimeWhateverTheGameSpeed) {
  // The level passes its real frame time, not dt x speed: with the battle
  // paused (speed 0) the chain still pays and the display still counts.
  LevelPurse purse;
  purse.onKill(10, 0, 0);
  purse.onKill(10, 0, 0);
  const float realDt = 0.25f;
  // Five frames make 1.25 seconds, enough to close the chain of two and pay 3. The display climbs
  // 4 a frame from 0 to 20 and so still trails the money, which is 23 by then.
  for (int frame = 0; frame < 5; ++frame) purse.update(realDt);
  EXPECT_EQ(purse.comboBonus, 3);
  EXPECT_EQ(purse.shownMoney, 20);
}

TEST(PurseTest, ShownMoneyStepsTowardMoneyPerFrame) {
  LevelPurse purse;
  purse.money = 103;
  purse.shownMoney = 100;
  std::vector<int> shown;
  for (int i = 0; i < 4; ++i) {
    // A frame time of 0 still moves the display, so its step depends on the number of frames and
    // not on their length.
    purse.update(0.0f);
    shown.push_back(purse.shownMoney);
  }
  EXPECT_EQ(shown, (std::vector<int>{101, 102, 103, 103}));
  // A wider gap takes larger steps: from 100 to 110 it goes by 4 twice and then by 1 twice, so it
  // lands on the amount without passing it.
  purse.money = 110;
  purse.shownMoney = 100;
  shown.clear();
  for (int i = 0; i < 4; ++i) {
    purse.update(0.0f);
    shown.push_back(purse.shownMoney);
  }
  EXPECT_EQ(shown, (std::vector<int>{104, 108, 109, 110}));
  purse.money = 90;
  purse.update(0.0f);
  EXPECT_EQ(purse.shownMoney, 106) << "and down again after a purchase";
}

TEST(PurseTest, GemsAreStoredAndSpentOnlyWhenThereAreEnough) {
  CountingHost host;
  LevelPurse purse(&host);
  purse.addGems(5);
  EXPECT_EQ(purse.gemsEarned, 5);
  EXPECT_FALSE(purse.spendGems(6));
  EXPECT_EQ(purse.gems, 5);
  EXPECT_TRUE(purse.spendGems(5));
  EXPECT_EQ(purse.gems, 0);
  // Three calls lead to three stores, although one of them was refused and left the total at 5.
  EXPECT_EQ(host.stored, (std::vector<int>{5, 5, 0}));
  EXPECT_EQ(host.crystals, 3);
}

TEST(PurseTest, ResetKeepsTheGems) {
  LevelPurse purse;
  purse.addGems(7);
  purse.addMoney(300);
  purse.onKill(4, 0, 0);
  // One frame moves shownMoney away from 0, so the reset has something to clear there too.
  purse.update(0.0f);
  purse.reset();
  EXPECT_EQ(purse.gems, 7);
  // One sum stands for six fields, each expected to be 0. The gems are checked apart because they
  // outlast a level.
  EXPECT_EQ(purse.money + purse.shownMoney + purse.killMoney + purse.comboBonus + purse.gemsEarned + purse.comboCount, 0);
}

// The return value is true just for the call that brings the lives down to zero. Taking 2 from 1
// stops at 0 instead of -1, and a later call on 0 reports false, so the caller can end the level
// on true without a flag of its own.
TEST(LivesTest, LivesReachZeroOnce) {
  float lives = 1.0f;
  EXPECT_TRUE(takeLives(lives, 2.0f));
  EXPECT_EQ(lives, 0.0f);
  EXPECT_FALSE(takeLives(lives, 1.0f)) << "the level is lost only once";
  EXPECT_EQ(lives, 0.0f);
  float more = 25.0f;
  EXPECT_FALSE(takeLives(more, 1.0f));
  EXPECT_EQ(more, 24.0f);
}

// Mode 3 ignores the extra lives. The other modes shown start from 25 and add them, so 5 extra
// make 30.
TEST(LivesTest, HardcoreHasOneLifeWhateverWasBought) {
  EXPECT_EQ(startLives(3, 0), 1.0f);
  EXPECT_EQ(startLives(3, 5), 1.0f);
  EXPECT_EQ(startLives(1, 0), 25.0f);
  EXPECT_EQ(startLives(0, 5), 30.0f);
}

TEST(LevelRulesTest, DifficultyAndStartMoney) {
  EXPECT_FLOAT_EQ(difficultyFactor(0), -0.1f);
  EXPECT_FLOAT_EQ(difficultyFactor(1), 0.0f);
  EXPECT_FLOAT_EQ(difficultyFactor(2), 0.1f);
  EXPECT_FLOAT_EQ(difficultyFactor(3), 0.0f);
  // The bonus is a fraction, not a percentage: 200 with 0.15 more is 230.
  EXPECT_EQ(startMoney(200, 15 / 100.0f), 230);
  EXPECT_EQ(startMoney(200, 0.0f), 200);
}

// The three fields that tierChainCost works with. The require of a tier names the levelid of the
// tier that has to be built before it.
struct Tier {
  int levelid, require;
  float cost;
};

std::vector<TDProto> MakeTiers(const std::vector<Tier>& rows) {
  std::vector<TDProto> tiers(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    tiers[i].levelid = rows[i].levelid;
    tiers[i].require = rows[i].require;
    tiers[i].cost = rows[i].cost;
  }
  return tiers;
}

// The sum starts at the wanted tier and follows require back to the given level, whose own price
// is not counted. For the chain of three this is 200 + 150 + 100 = 450 from level 0, but 350 from
// level 1. A require that matches no tier ends the walk, and so does a tier already counted, which
// keeps two tiers that require each other at 250.
TEST(TierChainCostTest, SumsBackToTheGivenLevelAndStopsOnLoops) {
  struct Case {
    const char* name;
    std::vector<Tier> tiers;
    int level, tier;
    float expected;
  } cases[] = {
      {"direct", {{1, 0, 100}, {2, 1, 150}}, 0, 0, 100},
      {"chain of two", {{1, 0, 100}, {2, 1, 150}}, 0, 1, 250},
      {"chain of three", {{1, 0, 100}, {2, 1, 150}, {3, 2, 200}}, 0, 2, 450},
      {"from a later level", {{1, 0, 100}, {2, 1, 150}, {3, 2, 200}}, 1, 2, 350},
      {"require names no tier", {{1, 7, 100}}, 0, 0, 100},
      {"two tiers requiring each other", {{1, 2, 100}, {2, 1, 150}}, 0, 1, 250},
      {"a tier requiring itself", {{1, 1, 100}}, 0, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TDProto> tiers = MakeTiers(c.tiers);
    std::vector<const TDProto*> list;
    // The list points into tiers, so that vector must stay alive and unchanged until the price is
    // taken.
    for (const TDProto& t : tiers) list.push_back(&t);
    EXPECT_FLOAT_EQ(tierChainCost(c.level, list, list[static_cast<size_t>(c.tier)]), c.expected);
  }
}

} // namespace
