// Shop upgrades from "td/upgrades.xml": the maths on record copies and on
// built towers, the level-wide values, and hardcore, where nothing applies.
#include "content/ContentTestSupport.h"

#include "Content/PlayerProgress.h"
#include "Content/UpgradeTable.h"
#include "Level/LevelFile.h"
#include "Level/LevelRules.h"
#include "Level/DefinitionSheets.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"
#include "Level/UnlockTable.h"

#include <memory>

namespace {

using contenttest::ContentTest;
using contenttest::TestHost;

// Upgrade id, its one target, and the attribute every step gives, one value
// per step.
const char* const kUpgrades = R"(<upgrades>
  <upgrade id="10" section="0" icon="cheaper"><targets><target id="5"/></targets><steps>
    <step cost_r="2"><attributes><v name="cost" value="-10"/></attributes></step>
    <step cost_r="4"><attributes><v name="cost" value="-11"/></attributes></step>
  </steps></upgrade>
  <upgrade id="11" section="1"><targets><target id="6"/></targets><steps>
    <step><attributes><v name="strength" value="15"/></attributes></step>
  </steps></upgrade>
  <upgrade id="12" section="1"><targets><target id="7"/></targets><steps>
    <step><attributes><v name="strength" value="10"/></attributes></step>
  </steps></upgrade>
  <upgrade id="13" section="1"><targets><target id="7"/><target id="8"/></targets><steps>
    <step><attributes><v name="strength" value="10"/><v name="cooldown" value="10"/></attributes></step>
  </steps></upgrade>
  <upgrade id="14" section="2"><unlock episode="1" level="2"/><targets><target id="-1"/></targets><steps>
    <step><attributes><v name="maxHP" value="3.7"/></attributes></step>
    <step><attributes><v name="maxHP" value="5"/><v name="enemyCost" value="20"/><v name="startBudget" value="15"/></attributes></step>
  </steps></upgrade>
  <upgrade id="15" section="2"><targets><target id="99"/></targets><steps>
    <step><attributes><v name="cost" value="-50"/></attributes></step>
  </steps></upgrade>
  <upgrade id="16" section="2"><steps><step/></steps></upgrade>
</upgrades>)";

// Builds the upgrade table and a player's progress around one host, so a test buys an upgrade with
// setUpgradeLevel and then applies the table to a record, a tower or the level values. Nothing is
// bought at the start.
class UpgradeTableTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    WriteText("td/upgrades.xml", kUpgrades);
    // Every tower but 99 may be built at the first level.
    WriteText("td/unlocks.csv", "0;0;5,6,7,8\n");
    table = std::make_unique<UpgradeTable>(L"td/upgrades.xml");
    unlocks = std::make_unique<UnlockTable>(L"td/unlocks.csv");
    host.upgrades = table->ids();
    progress = std::make_unique<PlayerProgress>(&host);
  }
  // The mode is read from the host at each call, so a test that changes host.mode must ask for a
  // new query. The pointers in it are borrowed from the fixture.
  UpgradeQuery Query() { return UpgradeQuery{progress.get(), unlocks.get(), LevelPlace{0, 0, host.mode}}; }
  // Makes a record that no sheet holds, with the three values the upgrades here change; the other
  // fields keep their defaults.
  static TDProto Record(int id, float cost, float strength, float cooldown) {
    TDProto p;
    p.id = id;
    p.cost = cost;
    p.strength = strength;
    p.cooldown = cooldown;
    return p;
  }

  // Members are destroyed in reverse order, so progress goes before the host whose address it was
  // given.
  TestHost host;
  std::unique_ptr<UpgradeTable> table;
  std::unique_ptr<UnlockTable> unlocks;
  std::unique_ptr<PlayerProgress> progress;
};

TEST_F(UpgradeTableTest, ReadsTheFile) {
  ASSERT_EQ(table->all().size(), 7u);
  const Upgrade* u = table->find(14);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->section, 2);
  EXPECT_EQ(u->unlockEpisode, 1);
  EXPECT_EQ(u->unlockLevel, 2);
  EXPECT_EQ(table->find(10)->icon, L"cheaper");
  EXPECT_EQ(table->find(10)->step(1)->cost_r, 4);
  // Steps count from 0, so upgrade 10 with its two steps has none at index 2 and gives null.
  EXPECT_EQ(table->find(10)->step(2), nullptr);
  EXPECT_EQ(table->find(16)->step(0)->value("cost"), 0.0f) << "a step without values";
  std::vector<const Upgrade*> tab;
  // Section 1 holds the upgrades 11, 12 and 13, returned in the order of the file.
  table->collectBySection(1, tab);
  ASSERT_EQ(tab.size(), 3u);
  EXPECT_EQ(tab[0]->id, 11);
  EXPECT_EQ(table->find(42), nullptr);
  // A file that is not there gives an empty table, not an error.
  EXPECT_TRUE(UpgradeTable(L"td/none.xml").all().empty());
}

TEST_F(UpgradeTableTest, CostRoundsDown) {
  TDProto p = Record(5, 150, 0, 0);
  table->applyToProto(p, Query());
  EXPECT_EQ(p.cost, 150.0f) << "nothing bought";
  // The level is the index of the step, so 0 is the first one bought. It takes 10 percent off 150,
  // which leaves 135.
  ASSERT_EQ(progress->setUpgradeLevel(10, 0), OE_OK);
  p = Record(5, 150, 0, 0);
  table->applyToProto(p, Query());
  EXPECT_EQ(p.cost, 135.0f);
  ASSERT_EQ(progress->setUpgradeLevel(10, 1), OE_OK);
  // applyToProto changes the record in place, so each round needs a fresh one; otherwise the
  // second discount would start from 135.
  p = Record(5, 150, 0, 0);
  table->applyToProto(p, Query());
  EXPECT_EQ(p.cost, 133.0f);  // -16.5 rounds down to -17
  // Level 2 names a step that upgrade 10 does not have. The purchase is accepted, but the price
  // stays at 150.
  ASSERT_EQ(progress->setUpgradeLevel(10, 2), OE_OK);
  p = Record(5, 150, 0, 0);
  table->applyToProto(p, Query());
  EXPECT_EQ(p.cost, 150.0f) << "a level past the last step";
}

TEST_F(UpgradeTableTest, UpgradedCopiesOfSheetRecords) {
  WriteText("td/towers_sheet.csv", "id;type;cost\n5;1;150\n");
  const std::unique_ptr<TDProtoTable> protos(loadDefinitionSheets(nullptr));
  ASSERT_EQ(progress->setUpgradeLevel(10, 0), OE_OK);
  // The upgrades go into a copy that the caller owns. Changing the table's own record would take
  // the discount again with each further copy.
  const std::unique_ptr<TDProto> copy = TDProto::createUpgraded(5, *protos, table.get(), Query());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->cost, 135.0f);
  EXPECT_EQ(protos->find(5)->cost, 150.0f) << "the table's record stays as read";
  // An id without a record gives null, so callers have to check the result.
  EXPECT_EQ(TDProto::createUpgraded(999, *protos, table.get(), Query()), nullptr);
}

TEST_F(UpgradeTableTest, StrengthRoundsUpOnCopiesAndTowers) {
  ASSERT_EQ(progress->setUpgradeLevel(11, 0), OE_OK);
  TDProto copy = Record(6, 0, 10, 0);
  table->applyToProto(copy, Query());
  // 15 percent of 10 is 1.5, rounded up to 2.
  EXPECT_EQ(copy.strength, 12.0f);
  const TDProto tier = Record(6, 0, 10, 0);
  TDProto boost;
  // The tier is left as it is, and boost receives just the increase, 2 rather than 12.
  table->applyToTower(6, tier, boost, Query());
  EXPECT_EQ(boost.strength, 2.0f);
}

TEST_F(UpgradeTableTest, TwoStepsCompoundOnACopyAndAddUpOnATower) {
  ASSERT_EQ(progress->setUpgradeLevel(12, 0), OE_OK);
  ASSERT_EQ(progress->setUpgradeLevel(13, 0), OE_OK);
  // Upgrades 12 and 13 both give tower 7 ten percent more strength. On the copy the second works
  // on the result of the first: 100, 110, 121. On a tower both are taken from the unchanged tier,
  // so the boost is 10 + 10 = 20.
  TDProto copy = Record(7, 0, 100, 2);
  table->applyToProto(copy, Query());
  EXPECT_EQ(copy.strength, 121.0f);
  // A positive cooldown value shortens the wait: 10 percent of 2 is 0.2, which leaves 1.8. Upgrade
  // 13 alone carries it.
  EXPECT_FLOAT_EQ(copy.cooldown, 1.8f);
  const TDProto tier = Record(7, 0, 100, 2);
  TDProto boost;
  table->applyToTower(7, tier, boost, Query());
  EXPECT_EQ(boost.strength, 20.0f);
  // The tower fires every tier - boost cooldown: as often as the copy says.
  EXPECT_FLOAT_EQ(tier.cooldown - boost.cooldown, 1.8f);
}

TEST_F(UpgradeTableTest, AnUpgradeOfATowerTheLevelLacksDoesNothing) {
  // The upgrade is bought, so the missing unlock of tower 99 is what must keep it from working.
  ASSERT_EQ(progress->setUpgradeLevel(15, 0), OE_OK);
  TDProto p = Record(99, 100, 0, 0);
  table->applyToProto(p, Query());
  EXPECT_EQ(p.cost, 100.0f);
  EXPECT_FALSE(table->find(15)->isAvailable(false, Query()));
  // Its target is -1, the whole level, so there is no tower to look up in the unlocks.
  EXPECT_TRUE(table->find(14)->isAvailable(false, Query()));
  EXPECT_TRUE(table->find(10)->isAvailable(false, Query()));
}

TEST_F(UpgradeTableTest, LevelWideValues) {
  LevelWideValues values;
  table->applyLevelWide(values, Query());
  EXPECT_EQ(values.extraLives, 0);
  ASSERT_EQ(progress->setUpgradeLevel(14, 0), OE_OK);
  table->applyLevelWide(values, Query());
  // Lives are whole numbers, so 3.7 gives 3.
  EXPECT_EQ(values.extraLives, 3);
  EXPECT_EQ(values.enemyCostFactor, 0.0f);
  ASSERT_EQ(progress->setUpgradeLevel(14, 1), OE_OK);
  // The values start afresh so that the 3 lives of the first step cannot mix with those of the
  // second.
  values = LevelWideValues();
  table->applyLevelWide(values, Query());
  EXPECT_EQ(values.extraLives, 5);
  // The file holds percentages and the values hold fractions: 20 becomes 0.2, and 15 turns a start
  // of 200 into 230. The 5 extra lives come on top of 25.
  EXPECT_FLOAT_EQ(values.enemyCostFactor, 0.2f);
  EXPECT_EQ(startMoney(200, values.startBudgetFactor), 230);
  EXPECT_EQ(startLives(1, values.extraLives), 30.0f);
}

TEST_F(UpgradeTableTest, NothingAppliesInHardcore) {
  // The upgrades are bought before the mode changes, so they are in place and the mode alone has
  // to hold them back.
  for (int id : {10, 11, 12, 13}) ASSERT_EQ(progress->setUpgradeLevel(id, 0), OE_OK);
  ASSERT_EQ(progress->setUpgradeLevel(14, 1), OE_OK);
  host.mode = 3;
  TDProto copy = Record(7, 150, 100, 2);
  table->applyToProto(copy, Query());
  EXPECT_EQ(copy.strength, 100.0f);
  EXPECT_EQ(copy.cooldown, 2.0f);
  TDProto cheap = Record(5, 150, 0, 0);
  table->applyToProto(cheap, Query());
  EXPECT_EQ(cheap.cost, 150.0f);
  TDProto boost;
  // The cooldown and strength above were left untouched, so copy can serve as the plain tier here,
  // and the boost must stay at 0.
  table->applyToTower(7, copy, boost, Query());
  EXPECT_EQ(boost.strength, 0.0f);
  LevelWideValues values;
  table->applyLevelWide(values, Query());
  EXPECT_EQ(values.extraLives, 0);
  EXPECT_EQ(values.startBudgetFactor, 0.0f);
  EXPECT_EQ(startLives(3, values.extraLives), 1.0f);
}

} // namespace
