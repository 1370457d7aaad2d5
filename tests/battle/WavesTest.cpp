#include "battle/BattleFixtures.h"

#include "Battle/TDUnit.h"
#include "Ostrane/Core/Base/Math/Random.h"

#include <gtest/gtest.h>

namespace battletest {
namespace {

// A spawn point at the left, the goal 400 pixels to the right.
class WavesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.addRoad(400);
  }
  // Every unit on the map takes a killing blow; the next step runs its
  // death (these kinds have no death frames) and the one after removes it.
  void killAll() {
    for (TDUnit* unit : host.waves.units) unit->damage(1000.0f);
    step(host, 0.1f);
  }
  TestHost host;
};

TEST_F(WavesTest, EntriesSpawnAtTimeoutPlusScaledOffsets) {
  host.loadWaves("<waves timeout='2.7'><wave spawn='1' timeout='3' scale='2'>"
                 "<e id='5' x='0'/><e id='5' x='45'/><e id='5' x='90'/></wave></waves>");
  ASSERT_EQ(host.waves.waves.size(), 1u);
  // 2.7 adds 2 whole seconds.
  EXPECT_EQ(host.waves.waves[0]->timeout, 5);
  const float dt = 0.01f;
  std::vector<float> spawnedAt;
  for (int i = 0; i < 1100; ++i) {
    const size_t before = host.waves.units.size();
    step(host, dt);
    if (host.waves.units.size() > before) spawnedAt.push_back(host.waves.waves[0]->clock);
  }
  ASSERT_EQ(spawnedAt.size(), 3u);
  const float expected[] = {5.0f, 7.0f, 9.0f};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_GE(spawnedAt[i], expected[i] - 1e-4f) << i;
    EXPECT_LT(spawnedAt[i], expected[i] + dt + 1e-4f) << i;
  }
}

TEST_F(WavesTest, LinkedWavesStartWithTheirMainWaveAndTheLevelIsWonAfterTheLast) {
  // An empty wave is dropped; "linked" counts kept waves only.
  host.loadWaves("<waves><wave spawn='1'/><wave spawn='1'><e id='5'/></wave><wave spawn='1' linked='0'><e id='5'/></wave>"
                 "<wave spawn='1'><e id='5'/></wave></waves>");
  ASSERT_EQ(host.waves.waves.size(), 3u);
  TDWaveProto* a = host.waves.waves[0];
  TDWaveProto* b = host.waves.waves[1];
  TDWaveProto* c = host.waves.waves[2];
  EXPECT_EQ(host.waves.mainWaveCount(), 2);
  step(host, 0.1f);
  ASSERT_EQ(host.waves.activeWaves, (std::vector<TDWaveProto*>{a, b}));
  step(host, 0.1f);
  EXPECT_EQ(host.waves.units.size(), 2u);
  killAll();
  step(host, 0.1f); // removed, the group ends
  EXPECT_TRUE(host.hasEvent(L"wave_vanish_1"));
  EXPECT_TRUE(host.waves.activeWaves.empty());
  step(host, 0.1f); // B is skipped, C starts
  ASSERT_EQ(host.waves.activeWaves, (std::vector<TDWaveProto*>{c}));
  EXPECT_EQ(host.waves.nextWaveIndex, 2);
  step(host, 0.1f);
  killAll();
  step(host, 0.1f);
  EXPECT_TRUE(host.hasEvent(L"wave_vanish_3"));
  EXPECT_EQ(host.wonCount, 0);
  step(host, 0.1f);
  EXPECT_EQ(host.wonCount, 1);
  EXPECT_EQ(host.waves.finishedWaveCount, 2);
}

TEST_F(WavesTest, AnEntryWithoutRecordIsSkippedAsKilledAndTheWaveEnds) {
  host.loadWaves("<waves><wave spawn='1' wipeAward='7'><e id='99'/><e id='5'/></wave></waves>");
  step(host, 0.1f);
  step(host, 0.1f);
  ASSERT_EQ(host.waves.units.size(), 1u);
  EXPECT_EQ(host.waves.waves[0]->entries[0]->state, TDSpawnEntry::Killed);
  killAll();
  step(host, 0.1f);
  step(host, 0.1f);
  // The skipped entry counts as killed: the wipe award is paid.
  EXPECT_EQ(host.purse.money, 10 + 7);
  EXPECT_EQ(host.wonCount, 1);
}

TEST_F(WavesTest, GemRollsFollowTheChanceAndTheOverride) {
  host.table.records[0]->dropChance = 0;
  host.loadWaves("<waves><wave spawn='1'><e id='5'/></wave></waves>");
  step(host, 0.1f);
  step(host, 0.1f);
  ASSERT_EQ(host.waves.units.size(), 1u);
  killAll();
  step(host, 0.1f);
  // The next draw of the random sequence is exactly 0: still no gem.
  math::Random(12345390u);
  step(host, 0.1f);
  EXPECT_EQ(host.gems, 0);

  host.dropOverride = 1.0f;
  host.waves.reset();
  host.waves.nextWaveIndex = 0;
  step(host, 0.1f);
  step(host, 0.1f);
  killAll();
  step(host, 0.1f);
  step(host, 0.1f);
  EXPECT_EQ(host.gems, 1);
  EXPECT_TRUE(host.hasEvent(L"gem_dropped"));
}

TEST_F(WavesTest, UnitsAtTheGoalNeverDropGemsAndPayNoWipeAward) {
  host.dropOverride = 1.0f;
  host.loadWaves("<waves><wave spawn='1' wipeAward='50'><e id='5'/></wave></waves>");
  for (int i = 0; i < 600 && host.wonCount == 0; ++i) step(host, 1.0f / 60.0f);
  EXPECT_EQ(host.wonCount, 1);
  EXPECT_EQ(host.gems, 0);
  EXPECT_EQ(host.purse.money, 0);
  EXPECT_EQ(host.lives, 24.0f);
}

TEST_F(WavesTest, EarlyCallSetsEveryRunningClock) {
  host.loadWaves("<waves><wave spawn='1' timeout='20'><e id='5' x='-45'/></wave></waves>");
  step(host, 0.1f);
  EXPECT_FLOAT_EQ(host.waves.nextSpawnTime(), 19.0f);
  host.waves.setWaveTime(19.0f);
  EXPECT_FLOAT_EQ(host.waves.waveClock, 19.0f);
  step(host, 0.01f);
  EXPECT_EQ(host.waves.units.size(), 1u);
}

} // namespace
} // namespace battletest
