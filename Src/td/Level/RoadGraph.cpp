/*
 * Finds shortest routes between level points with Dijkstra's algorithm over a binary heap. build
 * flattens points and links into nodes that each cover a consecutive run of mEdges, and sizes the
 * search arrays; findPath resets those arrays, searches, and walks the predecessors back into a
 * list of point ids. The arrays are shared mutable state, so two searches on one graph must not
 * run at once, although findPath is const. The nodes keep pointers to the points, which must
 * outlive the index.
 */
#include "Level/RoadGraph.h"

#include "Level/MapGraph.h"

#include <algorithm>
#include <functional>

namespace {

constexpr float kUnreached = 10000000.0f;

} // namespace

void RoadGraph::clear() {
  mNodes.clear();
  mEdges.clear();
  mNodeById.clear();
}

void RoadGraph::build(const TDPointList& points, const TDLinkList& links) {
  clear();
  for (TDPoint* point : points) {
    if (mNodeById.count(point->id)) continue;
    mNodeById.emplace(point->id, static_cast<int32_t>(mNodes.size()));
    mNodes.push_back(Node{point, 0, 0});
  }
  // Neighbour ids per node in the order the graph query lists them: for
  // each link, its far end, each id once.
  std::vector<std::vector<int32_t>> adjacent(mNodes.size());
  // A link naming an unknown id is dropped here, so the edges built below hold valid node indices
  // only.
  auto take = [&](int32_t from, int32_t to) {
    const int32_t a = nodeOf(from), b = nodeOf(to);
    if (a < 0 || b < 0) return;
    auto& list = adjacent[static_cast<size_t>(a)];
    if (std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
  };
  for (const TDLink* link : links) {
    take(link->sid, link->eid);
    take(link->eid, link->sid);
  }
  for (size_t a = 0; a < mNodes.size(); ++a) {
    // If node 0 has 2 neighbours and node 1 has 3, node 1 gets firstEdge 2 and covers edges 2 to
    // 4.
    mNodes[a].firstEdge = static_cast<uint32_t>(mEdges.size());
    mNodes[a].edgeCount = static_cast<uint32_t>(adjacent[a].size());
    const TDPoint* p = mNodes[a].point;
    for (int32_t b : adjacent[a]) {
      const TDPoint* q = mNodes[static_cast<size_t>(b)].point;
      mEdges.push_back(Edge{b, distance(p->x, p->y, q->x, q->y)});
    }
  }
  mDistance.assign(mNodes.size(), kUnreached);
  mPrevious.assign(mNodes.size(), -1);
  mVisited.assign(mNodes.size(), 0);
  mHeap.reserve(mEdges.size() + 1);
}

int32_t RoadGraph::nodeOf(int32_t id) const {
  auto found = mNodeById.find(id);
  return found == mNodeById.end() ? -1 : found->second;
}

Route RoadGraph::findPath(const TDPoint* from, const TDPoint* to) const {
  if (!from || !to) return {};
  const int32_t start = nodeOf(from->id), goal = nodeOf(to->id);
  if (start < 0 || goal < 0) return {};
  if (start == goal) return Route{from->id};

  std::fill(mDistance.begin(), mDistance.end(), kUnreached);
  std::fill(mPrevious.begin(), mPrevious.end(), -1);
  std::fill(mVisited.begin(), mVisited.end(), 0);
  mHeap.clear();
  // Least distance on top, then least node index.
  const auto later = [](const std::pair<float, int32_t>& a, const std::pair<float, int32_t>& b) {
    // The standard heap functions keep the greatest element on top, so the comparison is reversed
    // to bring up the least.
    return a.first > b.first || (a.first == b.first && a.second > b.second);
  };
  mDistance[static_cast<size_t>(start)] = 0.0f;
  mHeap.emplace_back(0.0f, start);
  bool reached = false;
  while (!mHeap.empty()) {
    std::pop_heap(mHeap.begin(), mHeap.end(), later);
    const auto [d, u] = mHeap.back();
    mHeap.pop_back();
    const size_t ui = static_cast<size_t>(u);
    // A node that gets a shorter distance is pushed again and its old pair stays in the heap.
    // Pushed at 50 and then at 40, it is handled at 40, and the pair with 50 is thrown away here.
    if (mVisited[ui] || d != mDistance[ui]) continue;
    mVisited[ui] = 1;
    if (u == goal) {
      reached = true;
      break;
    }
    const Node& node = mNodes[ui];
    for (uint32_t e = node.firstEdge; e < node.firstEdge + node.edgeCount; ++e) {
      const Edge& edge = mEdges[e];
      const size_t vi = static_cast<size_t>(edge.to);
      if (mVisited[vi]) continue;
      const float through = d + edge.weight;
      if (through < mDistance[vi]) {
        mDistance[vi] = through;
        mPrevious[vi] = u;
        mHeap.emplace_back(through, edge.to);
        std::push_heap(mHeap.begin(), mHeap.end(), later);
      }
    }
  }
  if (!reached) return {};
  Route route;
  // The start node's predecessor stays -1, which ends the walk.
  for (int32_t n = goal; n >= 0; n = mPrevious[static_cast<size_t>(n)])
    route.push_back(mNodes[static_cast<size_t>(n)].point->id);
  std::reverse(route.begin(), route.end());
  return route;
}
