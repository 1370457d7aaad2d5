#pragma once
// The road graph, build spots and tracks of the level being played, loaded
// from a checked level file. The level controller holds one and reaches
// its lists by their names (points, links, spots, pathCache).
#include "Level/LevelFile.h"
#include "Level/MapGraph.h"
#include "Level/PathCache.h"
#include "Level/RoadGraph.h"
#include "Level/TDSpot.h"

#include <string>
#include <vector>

class LevelMap {
 public:
  LevelMap() = default;
  LevelMap(const LevelMap&) = delete;
  LevelMap& operator=(const LevelMap&) = delete;
  ~LevelMap();

  // Points, links and spots from the file, the road index and the checks a
  // level must pass to be played: every link joins two existing points,
  // there is a goal and a spawn point, and every spawn point reaches the
  // first goal point, where units head. A refused level is logged and
  // leaves the map empty.
  bool load(const LevelFile& file, float pointScale);
  // Everything of the level, the tracks included.
  void clear();

  // The tracks: the cache file when it reads, else computed for the waves.
  void buildPaths(const std::wstring& cacheFileName, const std::vector<WaveTrackSpec>& waves);
  // The link's track at that offset; sampled when the cache lacks it.
  bool trackFor(const TDLink* link, int32_t offset, Track& out);

  std::vector<TDPoint*> neighbours(int32_t id) const { return ::neighbours(points, links, id); }
  Route findPath(const TDPoint* from, const TDPoint* to) const { return roads.findPath(from, to); }

  TDPointList points;
  TDLinkList links;
  TDSpotList spots;
  RoadGraph roads;
  PathCache pathCache;
};

// What the tracks need of the "waves" element: each "wave" (the first
// child of that name and every element after it) that has spawn entries,
// with its "spawn" and its entries' "y".
std::vector<WaveTrackSpec> readWaveTrackSpecs(const tinyxml2::XMLElement* waves);
