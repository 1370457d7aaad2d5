// The level controller's spells and dropped gems over the generated demo
// data: the towers-boost spell cast at a press point, and gems collected
// by a press or by their timeout.
#include "Battle/TDBulletsManager.h"
#include "Battle/TDSpecialList.h"
#include "Battle/TDSpell.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Content/GamePictures.h"
#include "Content/TDFrameEntry.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDMap.h"
#include "Level/TDProtoTable.h"
#include "Ostrane/Core/File/FileManager.h"
#include "content/ContentFixtures.h"
#include "support/DemoLevelTest.h"
#include "support/LevelIntro.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A power of two, so the step is exact in binary floating point and repeated frames add up without
// rounding drift.
constexpr float kFrame = 1.0f / 64.0f;

class LevelEffects : public testsupport::DemoLevelTest {
 protected:
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "level-effects"); }

  void SetUp() override { OpenLevel(0, 1); }
  // Takes the first frame in list order that is both free and visible, and gives nullptr when none
  // is left.
  TDFrameEntry* freeSpot() const {
    for (TDFrameEntry* frame : map->spotSprites->spotFrames) {
      if (SpotSpriteSet::spotOf(frame)->free && frame->visible) return frame;
    }
    return nullptr;
  }
  // Rounds to the nearest whole number of frames, so the time simulated can differ a little from
  // the time asked: 8.1 s is 518.4 frames, runs 518 and covers 8.09375 s.
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) map->update(kFrame);
  }
  // Adds an entry to the first wave and spawns from it directly at that wave's spawn point, so a
  // test has its unit without running the wave clock.
  TDUnit* spawnGoblin() {
    TDWaveProto* wave = map->waveManager->waves[0];
    TDSpawnEntry* entry = wave->addPlayEntry(0, 1, 0.0f);
    return map->waveManager->spawnUnit(*entry, map->waveManager->spawnPointOf(*wave));
  }
};

TEST_F(LevelEffects, TheBoostSpellRaisesEveryTowerForItsLengthAndEndsClean) {
  const TDProto* artillery = map->protoTable->find(10000);
  ASSERT_NE(artillery, nullptr);
  map->purse->money = 1000;
  TDTower* tower = map->buildTower(artillery, freeSpot());
  ASSERT_NE(tower, nullptr);
  // The boost spell is the fifth slot's: cast where the press is.
  ASSERT_TRUE(map->castSpell(4, 300.0f, 200.0f, true));
  ASSERT_EQ(map->modifiers.size(), 1u);
  // The cast is checked by its entry in modifiers; the tower's own boost is read after a frame has
  // passed.
  map->update(kFrame);
  EXPECT_TRUE(tower->spellBoosted);
  // "strength" 50: half the tier's strength and range on top.
  EXPECT_FLOAT_EQ(tower->boost->strength, artillery->strength * 0.5f);
  EXPECT_FLOAT_EQ(tower->boost->r, artillery->r * 0.5f);
  // With the frame above this makes 519 frames, about 8.11 s, by which time the modifier must be
  // gone and the tower's boost back at zero.
  run(8.1f);
  EXPECT_TRUE(map->modifiers.empty());
  EXPECT_FALSE(tower->spellBoosted);
  EXPECT_FLOAT_EQ(tower->boost->strength, 0.0f);
  // A slot number beyond the spells is refused with false.
  EXPECT_FALSE(map->castSpell(99, 0.0f, 0.0f, true));
}

TEST_F(LevelEffects, ASpellFromTheMapIsCastAtTheMapPointOfThePress) {
  map->mapScale = 2.0f;
  map->mapOffset = math::Point2(10.0f, 20.0f);
  // The last argument chooses the coordinates. With false the press is taken back through the
  // map's offset and scale: (110 - 10) / 2 = 50 and (220 - 20) / 2 = 100. With true the point is
  // used as given.
  ASSERT_TRUE(map->castSpell(0, 110.0f, 220.0f, false));
  ASSERT_TRUE(map->castSpell(4, 110.0f, 220.0f, true));
  ASSERT_EQ(map->bulletManager->bullets.size(), 2u);
  const TDBullet* fromMap = map->bulletManager->bullets[0];
  const TDBullet* fromButton = map->bulletManager->bullets[1];
  EXPECT_FLOAT_EQ(fromMap->x, 50.0f);
  EXPECT_FLOAT_EQ(fromMap->y, 100.0f);
  EXPECT_FLOAT_EQ(fromButton->x, 110.0f);
  EXPECT_FLOAT_EQ(fromButton->y, 220.0f);
}

TEST_F(LevelEffects, AGemPaysOnceByAPressOrByItsTimeout) {
  map->dropChanceOverride = 1.0f;
  TDUnit* unit = spawnGoblin();
  ASSERT_NE(unit, nullptr);
  const int gems = map->purse->gems;
  map->dropGemOf(*unit);
  // Presses one unit apart pin the edge of the gem's reach: 235 misses and 234 hits. The third
  // press lies well inside that reach but finds nothing, because the gem has already been paid.
  EXPECT_FALSE(map->collectGemAt(235.0f, 200.0f));
  ASSERT_TRUE(map->collectGemAt(234.0f, 200.0f));
  EXPECT_FALSE(map->collectGemAt(200.0f, 200.0f));
  EXPECT_EQ(map->purse->gems, gems + 1);
  map->dropGemOf(*unit);
  // About 2.77 s, or 177 frames, with no press: the second gem must have paid by itself.
  run(4.0f / 1.5f + 0.1f);
  EXPECT_EQ(map->purse->gems, gems + 2);
  // A further second lets the gem leave the list, and the unchanged count shows that its removal
  // does not pay again.
  run(1.0f);
  EXPECT_TRUE(map->droppedGems->specials.empty());
  EXPECT_EQ(map->purse->gems, gems + 2);
}

TEST_F(LevelEffects, AReleaseOnAGemPicksItUpAndOpensNoMenu) {
  map->dropChanceOverride = 1.0f;
  TDUnit* unit = spawnGoblin();
  ASSERT_NE(unit, nullptr);
  const int gems = map->purse->gems;
  map->dropGemOf(*unit);
  // Turns a map point into whole screen pixels, the reverse of the conversion a spell press goes
  // through. The cast drops the fraction, so the aim is at 210, well short of the edge at 234.
  const auto screen = [&](float v, float offset) { return static_cast<int>(v * map->mapScale + offset); };
  map->onMouseUp(screen(210.0f, map->mapOffset.x), screen(200.0f, map->mapOffset.y));
  EXPECT_EQ(map->purse->gems, gems + 1);
  EXPECT_EQ(map->contextMenu, nullptr);
  EXPECT_EQ(map->gameState, 0);
}

} // namespace
