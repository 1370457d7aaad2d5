/*
 * Checks where a link's tracks come from: the cache file when it can be read, otherwise
 * computation from the waves' spawn entries, and sampling on demand for an offset that neither
 * supplied. Tests load a level, may write a cache file, and then call build, which needs the
 * loaded map and the parsed waves. Tracks are keyed by link and sideways offset, so most results
 * are compared as a list of offsets per link. Damaged files must leave the cache empty and lead
 * back to computed tracks.
 */
#include "Level/LevelMap.h"
#include "level/CacheWriter.h"
#include "level/LevelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using leveltest::CacheEntry;
using leveltest::CacheSample;
using leveltest::CacheTrack;
using leveltest::Level;

class PathCacheTest : public leveltest::LevelTest {
 protected:
  // Loads the level into `map`; the cache file name is level_01_01's.
  void load(const Level& level) {
    // ASSERT needs a function returning void, and it leaves only this function: the calling test
    // goes on after a failure here.
    ASSERT_TRUE(file.parse(leveltest::levelXml(level), L"t.xml")) << logText();
    ASSERT_TRUE(map.load(file, 1.0f)) << logText();
  }
  void build() { map.buildPaths(cacheName, readWaveTrackSpecs(file.waves())); }
  // Offsets with a track, per link index.
  std::vector<std::vector<int32_t>> trackOffsets() const {
    // Sized by the links, so a link without tracks shows up as an empty list and the result
    // follows link order, not the order of the cache's entries.
    std::vector<std::vector<int32_t>> out(map.links.size());
    for (const PathCacheEntry* entry : map.pathCache.entries())
      for (size_t i = 0; i < map.links.size(); ++i)
        if (map.links[i] == entry->link)
          for (const auto& track : entry->tracks) out[i].push_back(track.first);
    return out;
  }

  const std::wstring cacheName = PathCache::cacheFileName(0, 0, 0);
  LevelFile file;
  LevelMap map;
};

TEST(TrackOffsetTest, FromTheSpawnEntrysY) {
  const std::pair<float, int32_t> cases[] = {{-65.0f, 0}, {0.0f, -20}, {-130.0f, 20}, {-32.5f, -10}, {-100.0f, 10},
                                             {1e30f, std::numeric_limits<int32_t>::min()}};
  // The offset is 0 at y -65 and changes by 20 for each 65 of y, falling as y grows. For -100 that
  // is 35 * 20 / 65 = 10.77, cut to 10. A y of 1e30 lands far outside the integer range and is
  // expected to give the lowest int32.
  for (const auto& [y, offset] : cases) EXPECT_EQ(trackOffset(y), offset) << y;
  // Episode and level count from 0 in the arguments and from 1 in the name, padded to two digits.
  EXPECT_EQ(PathCache::cacheFileName(0, 0, 2), L"td/levels_normal/level_01_03.cache");
  EXPECT_EQ(PathCache::cacheFileName(3, 1, 0), L"td/levels_hardcore/level_02_01.cache");
}

TEST_F(PathCacheTest, ComputedTracksCoverEveryOffsetOfEveryRouteOnce) {
  // Spawns 1 and 4 share the links 2-3 and 3-5; waves at both use the
  // offsets 0 and 20, and a second wave at 1 repeats offset 0.
  Level level;
  level.points = {{1, 0, 0, {{"spawn", "1"}}}, {2, 100, 0, {}},          {3, 200, 0, {}},
                  {4, 100, 100, {{"spawn", "1"}}}, {5, 300, 0, {{"goal", "1"}}}};
  level.links = {straightLink(level, 1, 2), straightLink(level, 2, 3), straightLink(level, 4, 2),
                 straightLink(level, 3, 5)};
  level.waves = {{1, {-65.0f, -130.0f}}, {1, {-65.0f}}, {4, {-130.0f}}, {99, {0.0f}}};
  load(level);
  build();
  // Spawn 1 walks links 0, 1 and 3 with offsets 0 and 20, spawn 4 walks links 2, 1 and 3 with
  // offset 20. Shared links list each offset once. The wave at the missing spawn 99 would have
  // given -20, which appears nowhere.
  EXPECT_EQ(trackOffsets(), (std::vector<std::vector<int32_t>>{{0, 20}, {0, 20}, {20}, {0, 20}}));
  Track track;
  ASSERT_TRUE(map.pathCache.getTrack(map.links[1], 20, track));
  EXPECT_GE(track.size(), 20u);
  EXPECT_NEAR(track.front().x, 100.0f, 1e-3f);
  EXPECT_NEAR(track.front().y, 20.0f, 1e-3f);  // the normal of a link to the right points down
  EXPECT_FALSE(map.pathCache.getTrack(map.links[1], -20, track));
  EXPECT_GE(track.size(), 20u);  // left as it was
}

TEST_F(PathCacheTest, WavesFromTheFirstSpawnPointAndOtherGoalsStillGetTracks) {
  // Spawn -1 means the first spawn point; with two goals the computed
  // tracks lead to the last, while units head for the first.
  Level level;
  level.points = {{1, 0, 0, {{"spawn", "1"}}}, {2, 100, 0, {{"goal", "1"}}}, {3, 200, 0, {{"goal", "1"}}}};
  level.links = {straightLink(level, 1, 2), straightLink(level, 2, 3)};
  level.waves = {{-1, {-32.5f}}};
  load(level);
  EXPECT_TRUE(logHas(L"has 2 goal points: units head for point 2, the computed tracks lead to point 3")) << logText();
  build();
  // The wave's y of -32.5 gives offset -10. Both links have it because the computed route runs
  // through point 2 to the last goal.
  EXPECT_EQ(trackOffsets(), (std::vector<std::vector<int32_t>>{{-10}, {-10}}));
  // A track the cache lacks is sampled when a unit asks for it.
  Track track;
  // getTrack only looks in the cache. It has to be asked before trackFor, which samples the track
  // and stores it, as the findTrack below shows.
  EXPECT_FALSE(map.pathCache.getTrack(map.links[0], 7, track));
  ASSERT_TRUE(map.trackFor(map.links[0], 7, track));
  EXPECT_GE(track.size(), 2u);
  EXPECT_TRUE(map.pathCache.findTrack(map.links[0], 7));
}

TEST_F(PathCacheTest, TheCacheFileIsReadInsteadOfComputing) {
  load(leveltest::lineLevel());
  const std::vector<CacheEntry> entries = {
      {1, {{5, 0xDEADBEEFu}}, {{3, {{0, 1, 10, 11, 7}, {0, 1, 12, 13}}}, {3, {{1, 0, 20, 21}, {1, 0, 22, 23}}}}},
      {0, {}, {{-4, {{0, -1, 1, 2}}}}},
  };
  writeFile(cacheName, leveltest::cacheBytes(entries));
  build();
  // Entries keep the file's order, with link 1 first, whereas trackOffsets below reports by link
  // index.
  ASSERT_EQ(map.pathCache.entries().size(), 2u);
  const PathCacheEntry* first = map.pathCache.entries()[0];
  EXPECT_EQ(first->link, map.links[1]);
  EXPECT_EQ(first->pairs.at(5), 0xDEADBEEFu);
  ASSERT_EQ(first->tracks.size(), 1u);  // the later track of offset 3 replaced the earlier
  const Track& track = first->tracks.at(3);
  ASSERT_EQ(track.size(), 2u);
  EXPECT_EQ(track[0].nx, 1.0f);
  EXPECT_EQ(track[0].x, 20.0f);
  EXPECT_EQ(track[1].y, 23.0f);
  EXPECT_EQ(trackOffsets(), (std::vector<std::vector<int32_t>>{{-4}, {3}}));
  // The wave's offset 0 is not in the file: sampled on demand.
  Track onDemand;
  EXPECT_TRUE(map.trackFor(map.links[0], 0, onDemand));
  EXPECT_GE(onDemand.size(), 20u);
}

TEST_F(PathCacheTest, ACacheInsideTheArchiveIsNeverRead) {
  load(leveltest::lineLevel());
  const std::string bytes = leveltest::cacheBytes({{0, {}, {{55, {{0, 1, 1, 1}, {0, 1, 2, 2}}}}}});
  const std::wstring archive = filetest::FreshArchiveName();
  writeFile(archive, filetest::BuildArchive({{u"levels_normal/level_01_01.cache", bytes}}));
  file::FileManager::Instance()->mMounts[L"td/"] = archive;
  build();
  // Offset 55 exists only in the archived cache, so seeing 0 on both links proves that the archive
  // was passed over.
  EXPECT_EQ(trackOffsets(), (std::vector<std::vector<int32_t>>{{0}, {0}}));  // computed
}

TEST_F(PathCacheTest, DamagedCachesAreRefusedAndTheTracksComputed) {
  using leveltest::putFloat;
  using leveltest::putInt;
  // One entry for link 1 with one pair and one track of two samples. Each case below damages a
  // single part of it.
  const std::string good = leveltest::cacheBytes({{1, {{1, 2}}, {{3, {{0, 1, 10, 11}, {0, 1, 12, 13}}}}}});
  // Byte offsets in `good`: entry count 0, link index 4, pair count 8,
  // pair 12, track count 20, offset 24, sample count 28, samples 32.
  auto patched = [&](size_t at, int32_t value) {
    // Overwrites four bytes in place, so the length stays the same and only the chosen field is
    // wrong.
    std::string bytes = good;
    std::string v;
    putInt(v, value);
    bytes.replace(at, 4, v);
    return bytes;
  };
  std::string nanSample = good;
  {
    std::string v;
    putFloat(v, std::numeric_limits<float>::quiet_NaN());
    // Replaces the fourth float of the first sample, leaving all counts valid.
    nanSample.replace(32 + 12, 4, v);
  }
  // The limits are tested closely: the level has two links, so index 2 is the first invalid one,
  // and a sample count of 3 is one more than the file holds. At eight bytes a pair, 0x10000000
  // pairs come to 2^31 bytes, too many for a signed 32-bit size.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"entry count cut short", good.substr(0, 3)},
      {"negative entry count", patched(0, -1)},
      {"entry count past the file", patched(0, 1000000)},
      {"link index below 0", patched(4, -1)},
      {"link index past the links", patched(4, 2)},
      {"negative pair count", patched(8, -5)},
      {"pair count past the file", patched(8, 0x10000000)},
      {"track count past the file", patched(20, 9)},
      {"negative sample count", patched(28, -1)},
      {"no samples", patched(28, 0)},
      {"sample count past the file", patched(28, 3)},
      {"ends inside a sample", good.substr(0, good.size() - 2)},
      {"bytes after the last entry", good + "x"},
      {"a sample that is not a number", nanSample},
  };
  load(leveltest::lineLevel());
  for (const Case& c : cases) {
    log().clear();
    writeFile(cacheName, c.bytes);
    // The previous case's build left computed tracks behind. They are dropped so that the check
    // for an empty cache is about this read.
    map.pathCache.clear();
    EXPECT_NE(map.pathCache.readCache(cacheName, map.links), OE_OK) << c.what;
    EXPECT_TRUE(map.pathCache.entries().empty()) << c.what;
    EXPECT_TRUE(logHas(L"Path cache 'td/levels_normal/level_01_01.cache' is damaged; the tracks are computed"))
        << c.what;
    // The damaged file is still on disk, so build meets it as well and has to compute offset 0 for
    // both links.
    build();
    EXPECT_EQ(trackOffsets(), (std::vector<std::vector<int32_t>>{{0}, {0}})) << c.what;
  }
  // The unaltered bytes must load, which shows that the refusals above come from the damage and
  // not from the base file.
  writeFile(cacheName, good);
  map.pathCache.clear();
  EXPECT_EQ(map.pathCache.readCache(cacheName, map.links), OE_OK);
}

} // namespace
