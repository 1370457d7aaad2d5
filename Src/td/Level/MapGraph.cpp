/*
 * Fills, frees and searches the raw-pointer lists of points and links. The lists own their
 * objects: loading allocates them and the clear and delete calls free them, so pointers returned
 * by the queries die with the list's content. Links refer to points by id, so a step from a link
 * to a point is a linear search through findPointById, where the first of several equal ids wins.
 */
#include "Level/MapGraph.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

namespace {

template <class List>
void deleteAll(List& list) {
  for (auto* item : list) delete item;
  list.clear();
}

} // namespace

void loadPointList(TDPointList& list, const tinyxml2::XMLElement* element, float pointScale) {
  // Emptied before the null test, so a missing element leaves no objects of the previous level.
  clearPointList(list);
  if (!element) return;
  for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
       child = child->NextSiblingElement())
    list.push_back(new TDPoint(child, pointScale));
}

void loadLinkList(TDLinkList& list, const tinyxml2::XMLElement* element, float pointScale) {
  clearLinkList(list);
  if (!element) return;
  // File order is kept because the path cache file names a link by its index in this list.
  for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
       child = child->NextSiblingElement())
    list.push_back(new TDLink(child, pointScale));
}

void clearPointList(TDPointList& list) { deleteAll(list); }
void clearLinkList(TDLinkList& list) { deleteAll(list); }

void deletePointList(TDPointList& list) {
  deleteAll(list);
  // Clearing may keep the allocated storage; swapping with an empty temporary releases it.
  TDPointList().swap(list);
}

void deleteLinkList(TDLinkList& list) {
  deleteAll(list);
  TDLinkList().swap(list);
}

TDPoint* findPointById(const TDPointList& list, int32_t id) {
  for (TDPoint* point : list)
    if (point->id == id) return point;
  return nullptr;
}

TDLink* findLinkByIds(const TDLinkList& links, int32_t a, int32_t b) {
  for (TDLink* link : links)
    if (link->joins(a, b)) return link;
  return nullptr;
}

TDLink* findLink(const TDLinkList& links, const TDPoint* a, const TDPoint* b) {
  if (!a || !b) return nullptr;
  return findLinkByIds(links, a->id, b->id);
}

std::vector<TDPoint*> neighbours(const TDPointList& points, const TDLinkList& links, int32_t id) {
  std::vector<TDPoint*> result;
  auto take = [&](int32_t other) {
    TDPoint* point = findPointById(points, other);
    if (!point) return;
    // With links 1-2, 2-3 and 2-1, the neighbours of 2 are 1 and 3: the second mention of 1 is
    // dropped here.
    for (const TDPoint* known : result)
      if (known->id == point->id) return;
    result.push_back(point);
  };
  for (const TDLink* link : links) {
    // Both ends are tested separately, so direction does not matter, and a link from a point to
    // itself lists that point once.
    if (link->sid == id) take(link->eid);
    if (link->eid == id) take(link->sid);
  }
  return result;
}

TDPoint* findGoalPoint(const TDPointList& points) {
  for (TDPoint* point : points)
    if (point->isGoal()) return point;
  return nullptr;
}

TDPoint* findSpawnPoint(const TDPointList& points) {
  for (TDPoint* point : points)
    if (point->isSpawn()) return point;
  return nullptr;
}

TDPoint* findLastGoalPoint(const TDPointList& points) {
  for (auto it = points.rbegin(); it != points.rend(); ++it)
    if ((*it)->isGoal()) return *it;
  return nullptr;
}

std::vector<TDPoint*> spawnPoints(const TDPointList& points) {
  std::vector<TDPoint*> result;
  for (TDPoint* point : points)
    if (point->isSpawn()) result.push_back(point);
  return result;
}

int goalPointCount(const TDPointList& points) {
  return static_cast<int>(std::count_if(points.begin(), points.end(), [](const TDPoint* p) { return p->isGoal(); }));
}

float distance(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}
