/*
 * Builds small level graphs in memory, writes them out as level XML and checks what LevelMap makes
 * of them: the loaded lists, the refusal of graphs that units could not walk, and the tracks along
 * a unit's route. The fixture parses into its file first and loads the map from that, and the
 * track test later takes its waves from the same file. The wave test needs neither and feeds XML
 * straight to readWaveTrackSpecs.
 */
#include "Level/LevelMap.h"
#include "level/LevelTestSupport.h"

#include <gtest/gtest.h>

namespace {

using leveltest::Level;

class LevelMapTest : public leveltest::LevelTest {
 protected:
  bool load(const Level& level) {
    // A failed parse is recorded but does not stop here; map.load still runs and its result is
    // what the caller sees.
    EXPECT_TRUE(file.parse(leveltest::levelXml(level), L"td/levels_normal/level_01_01.xml")) << logText();
    return map.load(file, 1.0f);
  }
  LevelFile file;
  LevelMap map;
};

TEST_F(LevelMapTest, LoadsPointsLinksAndSpotsInFileOrder) {
  Level level = leveltest::lineLevel();
  level.spots.push_back({10, 20, {{"cost_gold", "30"}}, "other"});
  ASSERT_TRUE(load(level));
  EXPECT_EQ(map.points.size(), 3u);
  EXPECT_EQ(map.links.size(), 2u);
  ASSERT_EQ(map.spots.size(), 2u);
  EXPECT_EQ(map.spots[1]->cost_gold, 30);  // whatever the tag after the first "spot"
  const Route route = map.findPath(map.points[0], map.points[2]);
  EXPECT_EQ(route, (Route{1, 2, 3}));
  EXPECT_EQ(map.neighbours(2).size(), 2u);
}

TEST_F(LevelMapTest, BrokenGraphsAreRefusedWithAMessage) {
  struct Case {
    const char* what;
    Level level;
    const wchar_t* message;
  };
  Level missingPoint = leveltest::lineLevel();
  // The new link is the third in the list and the message counts from 0, so it is reported as link
  // 2.
  missingPoint.links.push_back({2, 42, 0, 0});
  Level unreachable = leveltest::lineLevel();
  unreachable.points.push_back({4, 0, 300, {{"spawn", "1"}}});
  Level noGoal = leveltest::lineLevel();
  // A goal value of 2 does not mark a goal, so the level is left with none.
  noGoal.points[2].values = {{"goal", "2"}};
  Level noSpawn = leveltest::lineLevel();
  noSpawn.points[0].values = {};
  Level firstGoalCutOff = leveltest::lineLevel();
  // Inserted at the front, point 9 becomes the first goal, the one units head for. Point 3 can
  // still be reached, yet the level is refused.
  firstGoalCutOff.points.insert(firstGoalCutOff.points.begin(), {9, 500, 500, {{"goal", "1"}}});
  const Case cases[] = {
      {"link to a missing point", missingPoint,
       L"is refused: link 2 joins points 2 and 42, and one of them does not exist"},
      {"unreachable goal", unreachable, L"is refused: spawn point 4 cannot reach the goal point 3"},
      {"no goal", noGoal, L"is refused: it has no goal point"},
      {"no spawn", noSpawn, L"is refused: it has no spawn point"},
      {"first of two goals unreachable", firstGoalCutOff, L"is refused: spawn point 1 cannot reach the goal point 9"},
  };
  for (const Case& c : cases) {
    // Cleared so that a message from an earlier case cannot satisfy this one.
    log().clear();
    EXPECT_FALSE(load(c.level)) << c.what;
    EXPECT_TRUE(logHas(std::wstring(L"Level file 'td/levels_normal/level_01_01.xml' ") + c.message))
        << c.what << "\n" << logText();
    EXPECT_TRUE(map.points.empty() && map.links.empty() && map.spots.empty()) << c.what;
    EXPECT_TRUE(map.findPath(nullptr, nullptr).empty());
  }
}

TEST_F(LevelMapTest, EveryLinkOfAUnitsRouteHasATrack) {
  // Two goals: the unit's route leads to the first, the computed tracks to
  // the last; a wave from spawn -1 and one from the second spawn point.
  Level level;
  level.points = {{1, 0, 0, {{"spawn", "1"}}}, {2, 100, 0, {{"goal", "1"}}}, {3, 100, 100, {}},
                  {4, 200, 100, {{"goal", "1"}}}, {5, 0, 200, {{"spawn", "1"}}}};
  level.links = {straightLink(level, 1, 3), straightLink(level, 3, 2), straightLink(level, 3, 4),
                 straightLink(level, 5, 3)};
  level.waves = {{-1, {-65.0f}}, {5, {-130.0f}}};
  ASSERT_TRUE(load(level));
  map.buildPaths(PathCache::cacheFileName(0, 0, 0), readWaveTrackSpecs(file.waves()));
  for (const TDPoint* spawn : {map.points[0], map.points[4]}) {
    const Route route = map.findPath(spawn, findGoalPoint(map.points));
    ASSERT_GE(route.size(), 2u);
    for (size_t i = 0; i + 1 < route.size(); ++i) {
      const TDLink* link = findLinkByIds(map.links, route[i], route[i + 1]);
      ASSERT_TRUE(link);
      for (int32_t offset : {0, 20}) {
        Track track;
        // Computed tracks run to point 4 with one offset per spawn, so link 3-2 has none, and 1-3
        // lacks offset 20. trackFor must supply those too.
        ASSERT_TRUE(map.trackFor(link, offset, track));
        EXPECT_GE(track.size(), 2u);
      }
    }
  }
}

TEST_F(LevelMapTest, WaveSpecsSkipWavesWithoutEntries) {
  tinyxml2::XMLDocument doc;
  doc.Parse("<waves><junk spawn=\"7\"><e y=\"1\"/></junk><wave spawn=\"3\"><e y=\"-65\"/><e y=\"0\"/></wave>"
            "<wave spawn=\"4\"/><other spawn=\"-1\"><e/></other></waves>");
  const std::vector<WaveTrackSpec> specs = readWaveTrackSpecs(doc.RootElement());
  // Reading starts at the first "wave", which drops the "junk" before it, and then takes later
  // siblings whatever their tag. Spawn 4 has no entries and is skipped.
  ASSERT_EQ(specs.size(), 2u);
  EXPECT_EQ(specs[0].spawn, 3);
  EXPECT_EQ(specs[0].entryY, (std::vector<float>{-65.0f, 0.0f}));
  EXPECT_EQ(specs[1].spawn, -1);
  EXPECT_EQ(specs[1].entryY, (std::vector<float>{0.0f}));
}

} // namespace
