/*
 * Checks the free functions that turn level XML into point and link lists and then search them,
 * along with the named values that points carry. Most graph tests describe a level as data, let
 * ParsedMap write and parse it, and compare the returned pointers with positions in the loaded
 * lists. File order matters throughout, because with duplicate ids or several goals the position
 * decides which one a lookup returns.
 */
#include "Level/MapGraph.h"
#include "Level/NamedValues.h"
#include "level/LevelFixtures.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>

namespace {

// Owns the points and links loaded from one level. The lists hold raw pointers that the destructor
// releases, so a pointer taken from them must not outlive this object. The document member cannot
// be copied, which keeps two copies from releasing the same lists.
struct ParsedMap {
  tinyxml2::XMLDocument doc;
  TDPointList points;
  TDLinkList links;
  explicit ParsedMap(const leveltest::Level& level, float scale = 1.0f) {
    const std::string xml = leveltest::levelXml(level);
    EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
    const auto* map = doc.FirstChildElement("map");
    loadPointList(points, map->FirstChildElement("points"), scale);
    loadLinkList(links, map->FirstChildElement("links"), scale);
  }
  ~ParsedMap() {
    deletePointList(points);
    deleteLinkList(links);
  }
};

// Reduces points to their ids, so that order and content can be compared in one expectation.
std::vector<int32_t> ids(const std::vector<TDPoint*>& points) {
  std::vector<int32_t> out;
  for (const TDPoint* p : points) out.push_back(p->id);
  return out;
}

TEST(NamedValuesTest, ReadsEveryChildAndLaterEntriesWin) {
  tinyxml2::XMLDocument doc;
  doc.Parse("<p><a name=\"spawn\" value=\"1\"/><b name=\"cost\" value=\"12.5\"/><c name=\"cost\" value=\"7\"/>"
            "<d name=\"word\" value=\"abc\"/><e value=\"3\"/><f name=\"nan\" value=\"nan\"/>"
            "<g name=\"inf\" value=\"1e60\"/></p>");
  NamedValues values(doc.RootElement());
  // Of the two "cost" entries, 12.5 and then 7, the later one is kept.
  EXPECT_EQ(values.getFloat("spawn"), 1.0f);
  EXPECT_EQ(values.getFloat("cost"), 7.0f);
  EXPECT_EQ(values.getFloat("word"), 0.0f);  // not a number
  EXPECT_EQ(values.getFloat(""), 3.0f);      // no name
  // Values the game cannot compute with read as 0, like missing ones.
  EXPECT_EQ(values.getFloat("nan"), 0.0f);
  // 1e60 is beyond the largest float, about 3.4e38, and would otherwise become infinity.
  EXPECT_EQ(values.getFloat("inf"), 0.0f);
  // Converted back to a number, so the test does not depend on how the text is formatted.
  EXPECT_EQ(std::stof(values.getText("cost")), 7.0f);
  EXPECT_EQ(std::stof(values.getText("spawn")), 1.0f);
}

TEST(NamedValuesTest, AbsentNamesReadZeroAndAreAdded) {
  NamedValues values;
  EXPECT_FALSE(values.has("goal"));
  EXPECT_EQ(values.getFloat("goal"), 0.0f);
  // Reading a missing name inserts it, so has() must be asked before any get, or it answers true.
  EXPECT_TRUE(values.has("goal"));
  EXPECT_EQ(values.getText("other"), L"");
  EXPECT_TRUE(values.has("other"));
  EXPECT_EQ(values.getFloat("other"), 0.0f);
}

TEST(MapGraphTest, PointsAndLinksReadTheirAttributesScaled) {
  leveltest::Level level;
  level.points = {{4, 10, 20, {{"spawn", "1"}}}, {9, 30.5f, 40, {{"goal", "1"}}}};
  level.links = {{4, 9, 15, 25}};
  ParsedMap map(level, 2.0f);
  ASSERT_EQ(map.points.size(), 2u);
  EXPECT_EQ(map.points[1]->id, 9);
  // Positions and anchors are multiplied by the scale, 30.5 * 2 = 61, while ids stay as written.
  // These values are exact in a float, so plain equality works.
  EXPECT_EQ(map.points[1]->x, 61.0f);
  EXPECT_EQ(map.points[1]->y, 80.0f);
  EXPECT_TRUE(map.points[0]->isSpawn());
  EXPECT_TRUE(map.points[1]->isGoal());
  ASSERT_EQ(map.links.size(), 1u);
  EXPECT_EQ(map.links[0]->sid, 4);
  EXPECT_EQ(map.links[0]->eid, 9);
  EXPECT_EQ(map.links[0]->anchor_x, 30.0f);
  EXPECT_EQ(map.links[0]->anchor_y, 50.0f);
}

TEST(MapGraphTest, ElementsWithoutAttributesReadZeros) {
  tinyxml2::XMLDocument doc;
  doc.Parse("<m><points><anything/><q/></points><links><l/></links></m>");
  TDPointList points;
  TDLinkList links;
  loadPointList(points, doc.RootElement()->FirstChildElement("points"), 1.0f);
  loadLinkList(links, doc.RootElement()->FirstChildElement("links"), 1.0f);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0]->id, 0);
  EXPECT_EQ(points[0]->x, 0.0f);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]->sid, 0);
  EXPECT_EQ(links[0]->eid, 0);
  // Reloading replaces the list.
  loadPointList(points, nullptr, 1.0f);
  // A null element loads as an empty list instead of failing.
  EXPECT_TRUE(points.empty());
  deletePointList(points);
  deleteLinkList(links);
}

TEST(MapGraphTest, LookupsFindTheFirstInFileOrder) {
  leveltest::Level level;
  level.points = {{1, 0, 0, {{"spawn", "2"}}},
                  {2, 5, 0, {{"spawn", "1"}, {"goal", "1.5"}}},
                  {2, 9, 9, {{"goal", "1"}}},
                  {3, 1, 1, {{"spawn", "1"}, {"goal", "1"}}}};
  level.links = {{1, 2, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 0}};
  ParsedMap map(level);
  // Two points share id 2; the lookup stops at the one listed first.
  EXPECT_EQ(findPointById(map.points, 2), map.points[1]);
  EXPECT_EQ(findPointById(map.points, 7), nullptr);
  EXPECT_EQ(findSpawnPoint(map.points), map.points[1]);  // "spawn" 2 is not a spawn point
  EXPECT_EQ(findGoalPoint(map.points), map.points[2]);   // "goal" must be exactly 1
  EXPECT_EQ(findLastGoalPoint(map.points), map.points[3]);
  EXPECT_EQ(goalPointCount(map.points), 2);
  EXPECT_EQ(ids(spawnPoints(map.points)), (std::vector<int32_t>{2, 3}));
  // Links have no direction here: asked for 2 to 1, the search returns the earlier link 1-2,
  // although a link written 2-1 follows it.
  EXPECT_EQ(findLink(map.links, map.points[1], map.points[0]), map.links[0]);
  EXPECT_EQ(findLink(map.links, map.points[0], map.points[3]), map.links[2]);
  EXPECT_EQ(findLink(map.links, map.points[1], map.points[3]), nullptr);
  EXPECT_EQ(findLink(map.links, nullptr, map.points[3]), nullptr);
}

TEST(MapGraphTest, NeighboursListEachPointOnceInLinkOrder) {
  leveltest::Level level;
  level.points = {{1, 0, 0, {}}, {2, 1, 0, {}}, {3, 2, 0, {}}, {4, 3, 0, {}}};
  // Two links join 1 and 2; one names a point that does not exist; one
  // loops on 1.
  level.links = {{3, 1, 0, 0}, {1, 2, 0, 0}, {2, 1, 0, 0}, {1, 77, 0, 0}, {1, 1, 0, 0}, {4, 1, 0, 0}};
  ParsedMap map(level);
  // Walking the links in order gives 3, then 2; the second link to 2 adds nothing, 77 is left out,
  // the loop lists 1 as its own neighbour, and 4 comes last.
  EXPECT_EQ(ids(neighbours(map.points, map.links, 1)), (std::vector<int32_t>{3, 2, 1, 4}));
  EXPECT_EQ(ids(neighbours(map.points, map.links, 2)), (std::vector<int32_t>{1}));
  // 77 names no point, but the point at its link's other end exists.
  EXPECT_EQ(ids(neighbours(map.points, map.links, 77)), (std::vector<int32_t>{1}));
  EXPECT_TRUE(neighbours(map.points, map.links, 5).empty());
}

TEST(MapGraphTest, DistanceIsStraight) {
  // The differences are 3 and 4, so the result is 5.
  EXPECT_EQ(distance(1, 2, 4, 6), 5.0f);
  EXPECT_EQ(distance(3, 3, 3, 3), 0.0f);
}

} // namespace
