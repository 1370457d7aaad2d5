/*
 * Supplies the sampled tracks of the level, one per link and sideways offset. build first tries
 * the cache file, which is accepted as a whole or refused; otherwise computeTracks samples the
 * routes from the spawn points for the offsets their waves use. getOrSampleTrack fills gaps later
 * on demand. Entries are held by raw pointer and keyed by link address, so they mean nothing once
 * those links are deleted.
 */
#include "Level/PathCache.h"

#include "Level/LevelNumbers.h"
#include "Level/LinkCurves.h"
#include "Level/MapGraph.h"
#include "Level/RoadGraph.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/Win32/FileHandleWin32.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// A cache file is a few hundred kilobytes; anything far larger is not one.
constexpr uint32_t kMaxCacheBytes = 64u << 20;
// Five 4-byte fields per sample: reserved, nx, ny, x and y.
constexpr size_t kSampleBytes = 20;

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  size_t remaining() const { return mSize - mPos; }
  bool int32(int32_t& out) {
    if (remaining() < 4) return false;
    uint32_t v = 0;
    // The lowest byte comes first whatever the machine's own order: bytes 44, 1, 0, 0 read as 300.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(mData[mPos + static_cast<size_t>(i)]) << (8 * i);
    mPos += 4;
    std::memcpy(&out, &v, 4);
    return true;
  }
  bool uint32(uint32_t& out) {
    int32_t v;
    if (!int32(v)) return false;
    std::memcpy(&out, &v, 4);
    return true;
  }
  bool float32(float& out) {
    uint32_t v;
    if (!uint32(v)) return false;
    std::memcpy(&out, &v, 4);
    return true;
  }
  // A count of records of `recordBytes` each that must fit what is left.
  bool count(size_t recordBytes, int32_t& out) {
    // Dividing what is left avoids a product that could overflow: with 100 bytes left and 20 per
    // record, 5 passes and 6 fails, before anything is allocated.
    return int32(out) && out >= 0 && static_cast<size_t>(out) <= remaining() / recordBytes;
  }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPos = 0;
};

} // namespace

// An entry y of -65 gives offset 0 and -130 gives 20; fractions are cut toward zero, so -100 gives
// 10, from about 10.77.
int32_t trackOffset(float entryY) { return truncToInt32(((-entryY) - 65.0f) / 65.0f * 20.0f); }

bool sampleLinkTrack(const TDPointList& points, const TDLink* link, int32_t offset, Track& out) {
  LinkEnds ends;
  if (!linkEnds(points, link, ends)) return false;
  out.clear();
  sampleOffsetPath(ends.start, ends.anchor, ends.end, static_cast<float>(offset), 20, out);
  return true;
}

std::wstring PathCache::cacheFileName(int mode, int episode, int level) {
  wchar_t name[96];
  // Episode and level are 0-based here and 1-based in the name: mode 3, episode 0, level 4 gives
  // td/levels_hardcore/level_01_05.cache.
  std::swprintf(name, sizeof name / sizeof name[0], L"td/levels_%ls/level_%02d_%02d.cache",
                mode == 3 ? L"hardcore" : L"normal", episode + 1, level + 1);
  return name;
}

OEResultEnum PathCache::readCache(const std::wstring& fileName, const TDLinkList& links) {
  file::FileHandleWin32 handle;
  OE_RETURN_IF_FAILED(handle.Open(fileName, file::FileHandleWin32::AccessRead, file::FileHandleWin32::OpenExisting));
  const uint32_t size = handle.Size();
  if (size > kMaxCacheBytes) {
    OE_LOG_BLOCK(L"Path cache '%s' is too large (%u bytes); the tracks are computed\n", fileName, size);
    return OE_FAIL;
  }
  std::vector<uint8_t> bytes(size);
  uint32_t done = 0;
  // An empty file skips the read and is refused by parseCache, which finds no entry count.
  if (size > 0 && (handle.Read(bytes.data(), size, &done) != OE_OK || done != size)) {
    OE_LOG_BLOCK(L"Path cache '%s' could not be read; the tracks are computed\n", fileName);
    return OE_FAIL;
  }
  if (!parseCache(bytes.data(), bytes.size(), links)) {
    OE_LOG_BLOCK(L"Path cache '%s' is damaged; the tracks are computed\n", fileName);
    return OE_FAIL;
  }
  return OE_OK;
}

bool PathCache::parseCache(const uint8_t* data, size_t size, const TDLinkList& links) {
  // Read into a cache of its own, so a damaged file changes nothing.
  PathCache read;
  ByteReader in(data, size);
  int32_t entryCount = 0;
  // An entry holds at least its link index, pair count and track count.
  if (!in.count(12, entryCount)) return false;
  for (int32_t e = 0; e < entryCount; ++e) {
    int32_t linkIndex = 0, pairCount = 0, trackCount = 0;
    if (!in.int32(linkIndex) || linkIndex < 0 || static_cast<size_t>(linkIndex) >= links.size()) return false;
    // Owned here until release hands it over, so an early return frees the entry.
    auto entry = std::make_unique<PathCacheEntry>();
    entry->link = links[static_cast<size_t>(linkIndex)];
    if (!in.count(8, pairCount)) return false;
    for (int32_t p = 0; p < pairCount; ++p) {
      int32_t key = 0;
      uint32_t value = 0;
      // count has already made sure that all the pairs fit, so these reads cannot run out and go
      // unchecked; the same holds for the sample fields below.
      in.int32(key);
      in.uint32(value);
      entry->pairs[key] = value;
    }
    if (!in.count(8, trackCount)) return false;
    for (int32_t t = 0; t < trackCount; ++t) {
      int32_t offset = 0, sampleCount = 0;
      // An empty track is refused, so a track from the file has at least one sample.
      if (!in.int32(offset) || !in.count(kSampleBytes, sampleCount) || sampleCount == 0) return false;
      Track track(static_cast<size_t>(sampleCount));
      for (TrackSample& s : track) {
        in.uint32(s.reserved);
        in.float32(s.nx);
        in.float32(s.ny);
        in.float32(s.x);
        in.float32(s.y);
        if (!std::isfinite(s.nx) || !std::isfinite(s.ny) || !std::isfinite(s.x) || !std::isfinite(s.y))
          return false;
      }
      entry->tracks[offset] = std::move(track);
    }
    read.mEntries.push_back(entry.release());
  }
  // Leftover bytes mean the content does not match the layout, so the file is refused even though
  // each entry parsed.
  if (in.remaining() != 0) return false;
  mEntries.insert(mEntries.end(), read.mEntries.begin(), read.mEntries.end());
  // Both lists hold the same pointers until this line, which leaves this cache as the one owner.
  read.mEntries.clear();
  return true;
}

void PathCache::build(const std::wstring& fileName, const TDPointList& points, const TDLinkList& links,
                      const RoadGraph& roads, const std::vector<WaveTrackSpec>& waves) {
  // parseCache and addTrack append to what is there, so the previous entries go first.
  clear();
  if (readCache(fileName, links) == OE_OK) return;
  computeTracks(points, links, roads, waves);
}

void PathCache::computeTracks(const TDPointList& points, const TDLinkList& links, const RoadGraph& roads,
                              const std::vector<WaveTrackSpec>& waves) {
  const std::vector<TDPoint*> spawns = spawnPoints(points);
  const TDPoint* goal = findLastGoalPoint(points);
  if (!goal) {
    OE_LOG_BLOCK(L"The level has no goal point: no tracks are computed\n");
    return;
  }
  for (size_t s = 0; s < spawns.size(); ++s) {
    const TDPoint* spawn = spawns[s];
    const Route route = roads.findPath(spawn, goal);
    // A spawn point that is itself the goal passes this test; a route of fewer than two points has
    // no links, so it gets no tracks and no message.
    if (route.size() < 2 && spawn->id != goal->id) {
      OE_LOG_BLOCK(L"Spawn point %d cannot reach the goal point %d: no tracks for it\n", spawn->id, goal->id);
      continue;
    }
    std::vector<const TDLink*> routeLinks;
    for (size_t i = 0; i + 1 < route.size(); ++i)
      if (const TDLink* link = findLinkByIds(links, route[i], route[i + 1])) routeLinks.push_back(link);
    for (const WaveTrackSpec& wave : waves) {
      // A wave with spawn -1 starts at the first spawn point of the file only, hence the test on
      // s.
      const bool startsHere = wave.spawn == spawn->id || (wave.spawn == -1 && s == 0);
      if (!startsHere) continue;
      for (float y : wave.entryY) {
        const int32_t offset = trackOffset(y);
        for (const TDLink* link : routeLinks) {
          // Routes can share links and waves can share offsets; one track per pair is enough.
          if (findTrack(link, offset)) continue;
          Track track;
          if (sampleLinkTrack(points, link, offset, track)) addTrack(link, offset, std::move(track));
        }
      }
    }
  }
}

PathCacheEntry* PathCache::entryOf(const TDLink* link) const {
  for (PathCacheEntry* entry : mEntries)
    if (entry->link == link) return entry;
  return nullptr;
}

// The result points into the cache itself, so clear invalidates it; getTrack hands out a copy
// instead.
const Track* PathCache::findTrack(const TDLink* link, int32_t offset) const {
  const PathCacheEntry* entry = entryOf(link);
  if (!entry) return nullptr;
  auto found = entry->tracks.find(offset);
  return found == entry->tracks.end() ? nullptr : &found->second;
}

bool PathCache::getTrack(const TDLink* link, int32_t offset, Track& out) const {
  const Track* track = findTrack(link, offset);
  if (!track) return false;
  out = *track;
  return true;
}

bool PathCache::getOrSampleTrack(const TDPointList& points, const TDLink* link, int32_t offset, Track& out) {
  if (getTrack(link, offset, out)) return true;
  Track track;
  if (!sampleLinkTrack(points, link, offset, track)) return false;
  // Copied out before the move below gives the samples away.
  out = track;
  addTrack(link, offset, std::move(track));
  return true;
}

void PathCache::addTrack(const TDLink* link, int32_t offset, Track samples) {
  PathCacheEntry* entry = entryOf(link);
  if (!entry) {
    entry = new PathCacheEntry;
    entry->link = link;
    mEntries.push_back(entry);
  }
  // A track already stored for that offset is replaced.
  entry->tracks[offset] = std::move(samples);
}

void PathCache::clear() {
  for (PathCacheEntry* entry : mEntries) delete entry;
  mEntries.clear();
}
