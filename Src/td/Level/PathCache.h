#pragma once
// The units' tracks of the current level: per link, one offset track per
// sideways offset the level's waves use. Read from the level's cache file
// on the real file system, or computed from the spawn points' routes.
#include "Level/Dijkstra.h"
#include "Level/TDLink.h"
#include "Level/TDPoint.h"
#include "Level/Track.h"
#include "Ostrane/Core/Base/Result.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class RoadGraph;

struct PathCacheEntry {
  std::map<int32_t, uint32_t> pairs; // from the file only; unused
  std::map<int32_t, Track> tracks;   // by offset
  const TDLink* link = nullptr;      // not owned
};

// What the computed cache needs of one wave: where it starts and the "y"
// of each of its spawn entries.
struct WaveTrackSpec {
  int32_t spawn = -1;
  std::vector<float> entryY;
};

// The track offset of a spawn entry's "y": trunc(((-y) - 65) / 65 x 20).
int32_t trackOffset(float entryY);

// Samples the link's offset track (20 steps); false when the link names a
// missing point.
bool sampleLinkTrack(const TDPointList& points, const TDLink* link, int32_t offset, Track& out);

class PathCache {
 public:
  PathCache() = default;
  PathCache(const PathCache&) = delete;
  PathCache& operator=(const PathCache&) = delete;
  ~PathCache() { clear(); }

  // "td/levels_normal|hardcore/level_EE_LL.cache", mode 3 being hardcore.
  static std::wstring cacheFileName(int mode, int episode, int level);

  // Straight from the file system, never from an archive. OE_OK when the
  // file was read; a missing file or a damaged one (logged) fails and
  // leaves the cache as it was.
  OEResultEnum readCache(const std::wstring& fileName, const TDLinkList& links);
  // The file's bytes; false when a count, index, length or value does not
  // fit the file.
  bool parseCache(const uint8_t* data, size_t size, const TDLinkList& links);

  // Clears, reads the file, and computes the tracks when that fails.
  // `roads` must index points and links.
  void build(const std::wstring& fileName, const TDPointList& points, const TDLinkList& links,
             const RoadGraph& roads, const std::vector<WaveTrackSpec>& waves);
  // The tracks of every spawn point's route to the last goal point, one per
  // offset of the waves starting there; waves starting at "the first spawn
  // point" (spawn -1) count for that point.
  void computeTracks(const TDPointList& points, const TDLinkList& links, const RoadGraph& roads,
                     const std::vector<WaveTrackSpec>& waves);

  // The first entry of the link; out becomes a copy of its track at that
  // offset, else stays as it was. True when there was one.
  bool getTrack(const TDLink* link, int32_t offset, Track& out) const;
  const Track* findTrack(const TDLink* link, int32_t offset) const;
  // getTrack, and a track the cache lacks (a damaged or older cache file,
  // a route to another goal) is sampled and kept; false only for a link
  // that cannot be evaluated, which leaves out as it was.
  bool getOrSampleTrack(const TDPointList& points, const TDLink* link, int32_t offset, Track& out);
  // Replaces a track of the same offset; a new link gets an entry at the end.
  void addTrack(const TDLink* link, int32_t offset, Track samples);
  void clear();

  const std::vector<PathCacheEntry*>& entries() const { return mEntries; }

 private:
  PathCacheEntry* entryOf(const TDLink* link) const;

  std::vector<PathCacheEntry*> mEntries;
};
