#pragma once
// The road graph indexed once per level for route searches: the same
// routes as the scanning search (Dijkstra.h), tie-breaks included, with a
// heap and adjacency lists in place of linear scans.
//
// Why they agree: only the first point of each id is ever reached by the
// scanning search, so nodes are the distinct ids in first-found order;
// each node's neighbours keep link order; the heap pops the least
// (distance, node order) as the linear scan picks it; relaxation is the
// same strict float comparison, and nodes visited after the goal cannot
// change its chain. A node is only ever relaxed below the starting
// distance 10000000, so a goal that far counts as unreached in both.
#include "Level/Dijkstra.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class RoadGraph {
 public:
  // Index of the lists as they are now; rebuild after they change.
  void build(const TDPointList& points, const TDLinkList& links);
  void clear();

  Route findPath(const TDPoint* from, const TDPoint* to) const;

 private:
  struct Edge {
    int32_t to;
    float weight;
  };
  struct Node {
    TDPoint* point;
    uint32_t firstEdge, edgeCount;
  };

  int32_t nodeOf(int32_t id) const;

  std::vector<Node> mNodes;
  std::vector<Edge> mEdges;
  std::unordered_map<int32_t, int32_t> mNodeById;

  // Search scratch, kept to spare allocations per search.
  mutable std::vector<float> mDistance;
  mutable std::vector<int32_t> mPrevious;
  mutable std::vector<uint8_t> mVisited;
  mutable std::vector<std::pair<float, int32_t>> mHeap;
};
