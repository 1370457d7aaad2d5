/*
 * Finds the shortest route over nodes that the extractor builds from the map's points and links.
 * extract has to run before findPath, which first spreads distances from the start and then
 * follows the previous pointers back from the goal. Distances and visited marks stay on the nodes
 * after a search, which is why findPathByScans builds a new graph each time.
 */
#include "Level/Dijkstra.h"

#include "Level/MapGraph.h"

#include <algorithm>

DijkstraDataExtractor::~DijkstraDataExtractor() {
  // The nodes are owned here; the points they refer to are only borrowed.
  for (DijkstraNode* node : mNodes) delete node;
}

void MapExtractor::extract(const TDPointList& points, const TDLinkList& links) {
  for (TDPoint* point : points) {
    auto* node = new DijkstraNode;
    node->point = point;
    for (const TDPoint* n : neighbours(points, links, point->id)) node->neighbours.push_back(n->id);
    mNodes.push_back(node);
  }
}

// Points and links are kept by reference, so both lists must outlive this object.
Dijkstra::Dijkstra(DijkstraDataExtractor* extractor, const TDPointList& points, const TDLinkList& links)
    : mExtractor(extractor), mPoints(points), mLinks(links) {}

Dijkstra::~Dijkstra() { delete mExtractor; }

void Dijkstra::extract() { mExtractor->extract(mPoints, mLinks); }

DijkstraNode* Dijkstra::firstNodeWithId(int32_t id) const {
  for (DijkstraNode* node : mExtractor->nodes())
    if (node->point->id == id) return node;
  return nullptr;
}

DijkstraNode* Dijkstra::nearestUnvisited() {
  DijkstraNode* best = nullptr;
  // Just above the nodes' starting distance of 10000000, so that unreached nodes are still picked
  // once no nearer one is left.
  float bound = 10000001.0f;
  for (DijkstraNode* node : mExtractor->nodes()) {
    if (node->visited || !(node->distance < bound)) continue;
    best = node;
    bound = node->distance;
  }
  return best;
}

Route Dijkstra::findPath(const TDPoint* from, const TDPoint* to) {
  if (!from || !to) return {};
  DijkstraNode* current = firstNodeWithId(from->id);
  if (!current) return {};
  current->distance = 0.0f;
  const auto& nodes = mExtractor->nodes();
  while (current) {
    current->visited = 1;
    for (int32_t id : current->neighbours) {
      DijkstraNode* node = firstNodeWithId(id);
      if (!node || node->visited) continue;
      const float w = linkDistance(mLinks, current->point, node->point);
      // A node at 10 with a link of 5 improves a neighbour from 18 to 15 and becomes its previous
      // node. The strict comparison keeps the route found first when two are equally long.
      if (current->distance + w < node->distance) {
        node->previous = current;
        node->distance = current->distance + w;
      }
    }
    // Reaching the goal does not end the search; it goes on until all nodes are visited.
    if (std::all_of(nodes.begin(), nodes.end(), [](const DijkstraNode* n) { return n->visited != 0; })) break;
    current = nearestUnvisited();
  }

  // Read back from the goal. A goal that was never reached has no previous
  // node; the guard stops a chain that does not lead back to the start.
  Route route;
  const DijkstraNode* node = firstNodeWithId(to->id);
  if (!node) return {};
  route.push_back(node->point->id);
  // When start and goal have the same id the body does not run, and the route is that single id.
  for (size_t steps = 0; route.back() != from->id; ++steps) {
    if (!node->previous || steps > nodes.size()) return {};
    node = firstNodeWithId(node->previous->point->id);
    route.push_back(node->point->id);
  }
  std::reverse(route.begin(), route.end());
  return route;
}

float linkDistance(const TDLinkList& links, const TDPoint* a, const TDPoint* b) {
  if (findLink(links, a, b)) return distance(a->x, a->y, b->x, b->y);
  return -1.0f;
}

Route findPathByScans(const TDPointList& points, const TDLinkList& links, const TDPoint* from,
                      const TDPoint* to) {
  Dijkstra search(new MapExtractor, points, links);
  search.extract();
  return search.findPath(from, to);
}
