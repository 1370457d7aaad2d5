#include "Level/Dijkstra.h"
#include "Level/MapGraph.h"
#include "Level/RoadGraph.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct Graph {
  TDPointList points;
  TDLinkList links;
  RoadGraph roads;
  Graph() = default;
  Graph(std::initializer_list<TDPoint> ps, std::initializer_list<TDLink> ls) {
    for (const TDPoint& p : ps) points.push_back(new TDPoint(p.id, p.x, p.y));
    for (const TDLink& l : ls) links.push_back(new TDLink(l));
    roads.build(points, links);
  }
  ~Graph() {
    deletePointList(points);
    deleteLinkList(links);
  }
  TDPoint* at(int32_t id) const { return findPointById(points, id); }
  // Both searches, which must agree.
  Route route(int32_t from, int32_t to) const {
    const Route byScans = findPathByScans(points, links, at(from), at(to));
    EXPECT_EQ(roads.findPath(at(from), at(to)), byScans);
    return byScans;
  }
};

// Ids: S 1, A 2, B 3, G 4; A comes before B in the point list.
TEST(RouteTest, DiamondTiesKeepTheFirstNodeToReachTheGoal) {
  const Graph even({{1, 0, 0}, {2, 3, 4}, {3, 3, -4}, {4, 6, 0}},
                   {{1, 3, 0, 0}, {1, 2, 0, 0}, {3, 4, 0, 0}, {2, 4, 0, 0}});
  EXPECT_EQ(even.route(1, 4), (Route{1, 2, 4}));
  // |SB| = 6 is shorter than |SA| = 8, the totals are both 14: B is
  // visited first and keeps the goal.
  const Graph shortB({{1, 0, 0}, {2, 8, 0}, {3, 0, 6}, {4, 8, 6}},
                     {{1, 2, 0, 0}, {2, 4, 0, 0}, {1, 3, 0, 0}, {3, 4, 0, 0}});
  EXPECT_EQ(shortB.route(1, 4), (Route{1, 3, 4}));
  // Backwards A is the nearer first step.
  EXPECT_EQ(shortB.route(4, 1), (Route{4, 2, 1}));
}

TEST(RouteTest, CurvedLinksCostTheirStraightDistance) {
  // The direct link bulges far out; the detour through 2 is 10.2 long.
  const Graph g({{1, 0, 0}, {2, 5, 1}, {3, 10, 0}}, {{1, 2, 0, 0}, {2, 3, 0, 0}, {1, 3, 5, 1000}});
  EXPECT_EQ(g.route(1, 3), (Route{1, 3}));
}

TEST(RouteTest, SameStartAndGoalAndNoRoute) {
  const Graph g({{1, 0, 0}, {2, 5, 0}, {3, 9, 9}, {4, 1, 1}}, {{1, 2, 0, 0}, {3, 77, 0, 0}});
  EXPECT_EQ(g.route(2, 2), (Route{2}));
  EXPECT_TRUE(g.route(1, 3).empty());  // unreachable
  EXPECT_TRUE(g.route(4, 1).empty());  // no links at all
  TDPoint stranger(99, 0, 0);
  EXPECT_TRUE(findPathByScans(g.points, g.links, &stranger, g.at(1)).empty());
  EXPECT_TRUE(g.roads.findPath(&stranger, g.at(1)).empty());
  EXPECT_TRUE(g.roads.findPath(nullptr, g.at(1)).empty());
}

TEST(RouteTest, DuplicateIdsRouteThroughTheFirstPoint) {
  // The second point 2 is never reached itself: only its id's first point.
  const Graph g({{1, 0, 0}, {2, 50, 50}, {2, 1, 0}, {3, 2, 0}}, {{1, 2, 0, 0}, {2, 3, 0, 0}, {1, 3, 0, 0}});
  EXPECT_EQ(g.route(1, 3), (Route{1, 3}));
}

// Small grids give many equal distances, so ties decide most routes; some
// ids repeat, some links name missing points, loop on a point or repeat.
TEST(RouteTest, IndexedSearchEqualsTheScanningOneOnRandomGraphs) {
  std::mt19937 random(20261219u);
  int routes = 0;
  for (int round = 0; round < 300; ++round) {
    Graph g;
    const int n = 2 + static_cast<int>(random() % 30);
    const int grid = 2 + static_cast<int>(random() % 8);
    for (int i = 0; i < n; ++i) {
      const int32_t id = random() % 8 == 0 ? static_cast<int32_t>(random() % static_cast<unsigned>(n)) : i;
      g.points.push_back(new TDPoint(id, static_cast<float>(random() % static_cast<unsigned>(grid)),
                                     static_cast<float>(random() % static_cast<unsigned>(grid))));
    }
    const int linkCount = static_cast<int>(random() % static_cast<unsigned>(3 * n));
    for (int i = 0; i < linkCount; ++i) {
      const auto a = static_cast<int32_t>(random() % static_cast<unsigned>(n + 2));
      const auto b = static_cast<int32_t>(random() % static_cast<unsigned>(n + 2));
      g.links.push_back(new TDLink(a, b, 0, 0));
    }
    g.roads.build(g.points, g.links);
    for (int q = 0; q < 8; ++q) {
      const TDPoint* from = g.points[random() % g.points.size()];
      const TDPoint* to = g.points[random() % g.points.size()];
      const Route byScans = findPathByScans(g.points, g.links, from, to);
      ASSERT_EQ(g.roads.findPath(from, to), byScans) << "round " << round << " from " << from->id << " to " << to->id;
      if (byScans.size() > 2) ++routes;
    }
  }
  EXPECT_GT(routes, 300);  // most searches found real routes
}

} // namespace
