/*
 * Owns one level's graph and fills it in a fixed order: points, links and spots are read, the road
 * index is built from points and links, and only then is the graph checked, since reachability is
 * asked of that index. A level that fails is cleared again, so the lists are not left half valid.
 * buildPaths belongs after a successful load, because tracks are tied to the link objects, and
 * trackFor then answers from them.
 */
#include "Level/LevelMap.h"

#include "Level/LevelXml.h"
#include "Ostrane/Core/Base/Log.h"

LevelMap::~LevelMap() { clear(); }

void LevelMap::clear() {
  // Cache entries hold raw pointers to the links, so they are dropped while those links still
  // exist.
  pathCache.clear();
  roads.clear();
  deleteSpotList(spots);
  clearLinkList(links);
  clearPointList(points);
}

namespace {

bool checkGraph(const std::wstring& path, const TDPointList& points, const TDLinkList& links,
                const RoadGraph& roads) {
  for (size_t i = 0; i < links.size(); ++i) {
    const TDLink* link = links[i];
    if (!findPointById(points, link->sid) || !findPointById(points, link->eid)) {
      OE_LOG_BLOCK(L"Level file '%s' is refused: link %d joins points %d and %d, and one of them does not exist\n",
                   path, static_cast<int>(i), link->sid, link->eid);
      return false;
    }
  }
  const TDPoint* goal = findGoalPoint(points);
  const TDPoint* lastGoal = findLastGoalPoint(points);
  if (!goal) {
    OE_LOG_BLOCK(L"Level file '%s' is refused: it has no goal point\n", path);
    return false;
  }
  const std::vector<TDPoint*> spawns = spawnPoints(points);
  if (spawns.empty()) {
    OE_LOG_BLOCK(L"Level file '%s' is refused: it has no spawn point\n", path);
    return false;
  }
  if (goal != lastGoal)
    OE_LOG_BLOCK(L"Level file '%s' has %d goal points: units head for point %d, the computed tracks lead to point %d; "
                 L"the tracks they lack are sampled as they walk\n",
                 path, goalPointCount(points), goal->id, lastGoal->id);
  // Units head for the first goal; a track the cache lacks on their way is
  // sampled as they walk.
  for (const TDPoint* spawn : spawns) {
    if (roads.findPath(spawn, goal).empty()) {
      OE_LOG_BLOCK(L"Level file '%s' is refused: spawn point %d cannot reach the goal point %d\n", path, spawn->id,
                   goal->id);
      return false;
    }
  }
  return true;
}

} // namespace

bool LevelMap::load(const LevelFile& file, float pointScale) {
  clear();
  loadPointList(points, file.points(), pointScale);
  loadLinkList(links, file.links(), pointScale);
  spots.load(file.spots());
  roads.build(points, links);
  if (!checkGraph(file.path(), points, links, roads)) {
    clear();
    return false;
  }
  return true;
}

void LevelMap::buildPaths(const std::wstring& cacheFileName, const std::vector<WaveTrackSpec>& waves) {
  pathCache.build(cacheFileName, points, links, roads, waves);
}

// A track sampled here is stored too, so the next request for the same link and offset finds it.
bool LevelMap::trackFor(const TDLink* link, int32_t offset, Track& out) {
  return pathCache.getOrSampleTrack(points, link, offset, out);
}

std::vector<WaveTrackSpec> readWaveTrackSpecs(const tinyxml2::XMLElement* waves) {
  std::vector<WaveTrackSpec> specs;
  if (!waves) return specs;
  for (const tinyxml2::XMLElement* wave = waves->FirstChildElement("wave"); wave;
       wave = wave->NextSiblingElement()) {
    WaveTrackSpec spec;
    // A wave without the attribute reads as spawn 0, which differs from -1, the value
    // computeTracks takes as the first spawn point.
    spec.spawn = intAttribute(wave, "spawn");
    for (const tinyxml2::XMLElement* entry = wave->FirstChildElement(); entry; entry = entry->NextSiblingElement())
      spec.entryY.push_back(floatAttribute(entry, "y"));
    // A wave with no entries would ask for no offset, so it is left out.
    if (!spec.entryY.empty()) specs.push_back(std::move(spec));
  }
  return specs;
}
