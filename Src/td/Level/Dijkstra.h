#pragma once
// The route search as the game defines it: Dijkstra over the map points
// with straight distances as weights, linear scans for nodes, links and the
// nearest unvisited node. It fixes the routes and their tie-breaks;
// RoadGraph finds the same routes faster and is what the game calls.
#include "Level/TDLink.h"
#include "Level/TDPoint.h"

#include <cstdint>
#include <vector>

// Point ids from the start point to the goal point; empty when no route
// exists.
using Route = std::vector<int32_t>;

struct DijkstraNode {
  TDPoint* point = nullptr;
  DijkstraNode* previous = nullptr;
  float distance = 10000000.0f;
  int visited = 0;
  std::vector<int32_t> neighbours;
};

class DijkstraDataExtractor {
 public:
  virtual ~DijkstraDataExtractor();
  virtual void extract(const TDPointList& points, const TDLinkList& links) = 0;
  const std::vector<DijkstraNode*>& nodes() const { return mNodes; }

 protected:
  std::vector<DijkstraNode*> mNodes;
};

// One node per map point, in point order, with the ids of its neighbours.
class MapExtractor : public DijkstraDataExtractor {
 public:
  void extract(const TDPointList& points, const TDLinkList& links) override;
};

class Dijkstra {
 public:
  // Takes ownership of the extractor.
  Dijkstra(DijkstraDataExtractor* extractor, const TDPointList& points, const TDLinkList& links);
  Dijkstra(const Dijkstra&) = delete;
  Dijkstra& operator=(const Dijkstra&) = delete;
  ~Dijkstra();

  void extract();
  Route findPath(const TDPoint* from, const TDPoint* to);
  // Least distance, ties in node order; null when every node is visited.
  DijkstraNode* nearestUnvisited();

 private:
  DijkstraNode* firstNodeWithId(int32_t id) const;

  DijkstraDataExtractor* mExtractor;
  const TDPointList& mPoints;
  const TDLinkList& mLinks;
};

// Straight distance of a and b when a link joins them; -1 otherwise.
float linkDistance(const TDLinkList& links, const TDPoint* a, const TDPoint* b);

// A fresh graph for one search, as the game defines it.
Route findPathByScans(const TDPointList& points, const TDLinkList& links, const TDPoint* from,
                      const TDPoint* to);
