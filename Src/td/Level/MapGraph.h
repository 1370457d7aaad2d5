#pragma once
// The level's point and link lists and the queries on them. Every query
// scans the lists in file order, so "first" means first in the level file.
#include "Level/TDLink.h"
#include "Level/TDPoint.h"

#include <cstdint>
#include <vector>

// Empties the list and appends one point per child element of `element`,
// whatever its tag, in document order; null leaves the list empty.
void loadPointList(TDPointList& list, const tinyxml2::XMLElement* element, float pointScale);
void loadLinkList(TDLinkList& list, const tinyxml2::XMLElement* element, float pointScale);
// Delete every object and empty the list.
void clearPointList(TDPointList& list);
void clearLinkList(TDLinkList& list);
// As the clear, and the list's storage is freed too.
void deletePointList(TDPointList& list);
void deleteLinkList(TDLinkList& list);

TDPoint* findPointById(const TDPointList& list, int32_t id);
// The first link joining the two points' ids, in either direction.
TDLink* findLink(const TDLinkList& links, const TDPoint* a, const TDPoint* b);
TDLink* findLinkByIds(const TDLinkList& links, int32_t a, int32_t b);
// For each link in order, the point at its other end when one end is `id`;
// each point id once, first-found order; ids with no point add nothing.
std::vector<TDPoint*> neighbours(const TDPointList& points, const TDLinkList& links, int32_t id);
// First point whose "goal" (or "spawn") value is exactly 1, or null.
TDPoint* findGoalPoint(const TDPointList& points);
TDPoint* findSpawnPoint(const TDPointList& points);
// The last goal point: the computed tracks lead there.
TDPoint* findLastGoalPoint(const TDPointList& points);
std::vector<TDPoint*> spawnPoints(const TDPointList& points);
int goalPointCount(const TDPointList& points);

float distance(float x1, float y1, float x2, float y2);
