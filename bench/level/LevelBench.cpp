// Routes and tracks of a large level: 200 points and 300 links, four spawn
// points on the left, the goal on the right, waves with four offsets.
// Targets: a route under 50 microseconds, a level's tracks (computed, or
// read from its cache file) under 100 ms.
#include "Level/Dijkstra.h"
#include "Level/MapGraph.h"
#include "Level/PathCache.h"
#include "Level/RoadGraph.h"
#include "level/CacheWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

struct BigLevel {
  TDPointList points;
  TDLinkList links;
  RoadGraph roads;
  std::vector<WaveTrackSpec> waves;
  std::vector<TDPoint*> spawns;
  TDPoint* goal = nullptr;

  BigLevel() {
    // A 20 x 10 grid, 50 pixels apart, every row joined left to right and
    // 110 links between rows, curved a little.
    std::mt19937 random(7);
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 20; ++col)
        points.push_back(new TDPoint(row * 20 + col, 30.0f + 50.0f * static_cast<float>(col) +
                                                         static_cast<float>(random() % 9),
                                     60.0f + 65.0f * static_cast<float>(row)));
    auto join = [&](int a, int b) {
      const TDPoint* p = points[static_cast<size_t>(a)];
      const TDPoint* q = points[static_cast<size_t>(b)];
      links.push_back(new TDLink(a, b, (p->x + q->x) / 2 + 8.0f, (p->y + q->y) / 2 - 6.0f));
    };
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col + 1 < 20; ++col) join(row * 20 + col, row * 20 + col + 1);
    for (int i = 0; links.size() < 300; ++i) {
      const int col = static_cast<int>(random() % 20), row = static_cast<int>(random() % 9);
      join(row * 20 + col, (row + 1) * 20 + col);
    }
    for (int row : {0, 3, 6, 9}) {
      points[static_cast<size_t>(row * 20)]->values.set("spawn", 1.0f);
      spawns.push_back(points[static_cast<size_t>(row * 20)]);
    }
    goal = points[4 * 20 + 19];
    goal->values.set("goal", 1.0f);
    roads.build(points, links);
    const float ys[] = {-65.0f, 0.0f, -130.0f, -32.5f};
    for (int w = 0; w < 12; ++w) {
      WaveTrackSpec spec;
      spec.spawn = spawns[static_cast<size_t>(w % 4)]->id;
      for (int e = 0; e < 8; ++e) spec.entryY.push_back(ys[(w + e) % 4]);
      waves.push_back(spec);
    }
  }
  ~BigLevel() {
    deletePointList(points);
    deleteLinkList(links);
  }
};

BigLevel& level() {
  static BigLevel* big = new BigLevel;
  return *big;
}

void BM_RoutePerSpawn(benchmark::State& state) {
  BigLevel& big = level();
  size_t i = 0;
  for (auto _ : state) {
    Route route = big.roads.findPath(big.spawns[i++ % big.spawns.size()], big.goal);
    benchmark::DoNotOptimize(route);
  }
}
BENCHMARK(BM_RoutePerSpawn)->Unit(benchmark::kMicrosecond);

// The scanning search the routes are defined by, for scale.
void BM_RoutePerSpawnByScans(benchmark::State& state) {
  BigLevel& big = level();
  size_t i = 0;
  for (auto _ : state) {
    Route route = findPathByScans(big.points, big.links, big.spawns[i++ % big.spawns.size()], big.goal);
    benchmark::DoNotOptimize(route);
  }
}
BENCHMARK(BM_RoutePerSpawnByScans)->Unit(benchmark::kMicrosecond);

void BM_IndexRoads(benchmark::State& state) {
  BigLevel& big = level();
  for (auto _ : state) {
    RoadGraph roads;
    roads.build(big.points, big.links);
    benchmark::DoNotOptimize(roads);
  }
}
BENCHMARK(BM_IndexRoads)->Unit(benchmark::kMicrosecond);

void BM_ComputeTracks(benchmark::State& state) {
  BigLevel& big = level();
  size_t tracks = 0;
  for (auto _ : state) {
    PathCache cache;
    cache.computeTracks(big.points, big.links, big.roads, big.waves);
    tracks = 0;
    for (const PathCacheEntry* e : cache.entries()) tracks += e->tracks.size();
  }
  state.counters["tracks"] = static_cast<double>(tracks);
}
BENCHMARK(BM_ComputeTracks)->Unit(benchmark::kMillisecond);

void BM_ReadCacheFile(benchmark::State& state) {
  BigLevel& big = level();
  // Every link with its four offsets, written as a cache file.
  std::vector<leveltest::CacheEntry> entries;
  for (size_t i = 0; i < big.links.size(); ++i) {
    leveltest::CacheEntry entry{static_cast<int32_t>(i), {}, {}};
    for (int32_t offset : {0, -20, 20, -10}) {
      Track track;
      sampleLinkTrack(big.points, big.links[i], offset, track);
      leveltest::CacheTrack out{offset, {}};
      for (const TrackSample& s : track) out.samples.push_back({s.nx, s.ny, s.x, s.y});
      entry.tracks.push_back(out);
    }
    entries.push_back(entry);
  }
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "level_bench.cache";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string bytes = leveltest::cacheBytes(entries);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  for (auto _ : state) {
    PathCache cache;
    if (cache.readCache(file.wstring(), big.links) != OE_OK) state.SkipWithError("cache not read");
    benchmark::DoNotOptimize(cache);
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_ReadCacheFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
