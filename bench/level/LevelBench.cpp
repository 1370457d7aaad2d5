// Routes and tracks of a large level: 200 points and 300 links, four spawn
// points on the left, the goal on the right, waves with four offsets.
// Targets: a route under 50 microseconds, a level's tracks (computed, or
// read from its cache file) under 100 ms.
#include "Level/Dijkstra.h"
#include "Level/LevelMap.h"
#include "Level/MapGraph.h"
#include "Level/PathCache.h"
#include "Level/RoadGraph.h"
#include "level/CacheWriter.h"
#include "Battle/BattleHost.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Content/AnimSet.h"
#include "Content/GamePictures.h"
#include "Level/LevelPurse.h"
#include "Level/TDProtoTable.h"
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"
#include "d3d9/GoldenImage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <memory>
#include <random>

// The benchmark makes no application.
app::Application* CreateApplication() { return nullptr; }

namespace {

// The three references are aliases into map and bind while the object is built, so map has to stay
// declared ahead of them. Waves and spawns refer to the points by id and by pointer, so the points
// must outlive both.
struct BigLevel {
  LevelMap map;
  TDPointList& points = map.points;
  TDLinkList& links = map.links;
  RoadGraph& roads = map.roads;
  std::vector<WaveTrackSpec> waves;
  std::vector<TDPoint*> spawns;
  TDPoint* goal = nullptr;

  // The generator has a fixed seed, so every run measures the same level. Points are made before
  // links because join() reads their coordinates, and the spawn and goal marks are set before the
  // roads are indexed.
  BigLevel() {
    // A 20 x 10 grid, 50 pixels apart, every row joined left to right and
    // 110 links between rows, curved a little.
    std::mt19937 random(7);
    // A point's id equals its index in points, row * 20 + col, which lets join() use ids as
    // indexes. Columns lie 50 apart plus a shift of 0 to 8, rows 65 apart, so column 1 falls
    // between x 80 and 88.
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 20; ++col)
        points.push_back(new TDPoint(row * 20 + col, 30.0f + 50.0f * static_cast<float>(col) +
                                                         static_cast<float>(random() % 9),
                                     60.0f + 65.0f * static_cast<float>(row)));
    // The third and fourth values are the midpoint of the two ends moved by 8 and -6. Ends at x 30
    // and 80 give 55 + 8 = 63.
    auto join = [&](int a, int b) {
      const TDPoint* p = points[static_cast<size_t>(a)];
      const TDPoint* q = points[static_cast<size_t>(b)];
      links.push_back(new TDLink(a, b, (p->x + q->x) / 2 + 8.0f, (p->y + q->y) / 2 - 6.0f));
    };
    // 10 rows of 19 joins make 190 links, which leaves 110 for the loop below.
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col + 1 < 20; ++col) join(row * 20 + col, row * 20 + col + 1);
    // The link count ends this loop, not i. Row is drawn from 0 to 8 so that row + 1 stays inside
    // the grid. The same pair can be drawn twice, and both links are then kept.
    for (int i = 0; links.size() < 300; ++i) {
      const int col = static_cast<int>(random() % 20), row = static_cast<int>(random() % 9);
      join(row * 20 + col, (row + 1) * 20 + col);
    }
    // These rows give points 0, 60, 120 and 180, all in the first column.
    for (int row : {0, 3, 6, 9}) {
      points[static_cast<size_t>(row * 20)]->values.set("spawn", 1.0f);
      spawns.push_back(points[static_cast<size_t>(row * 20)]);
    }
    // Index 99, the right end of row 4.
    goal = points[4 * 20 + 19];
    goal->values.set("goal", 1.0f);
    roads.build(points, links);
    const float ys[] = {-65.0f, 0.0f, -130.0f, -32.5f};
    // Twelve waves over four spawns give each spawn three waves. The eight entries run through the
    // four offsets twice, starting one further on in each wave: wave 1 begins 0, -130, -32.5, -65.
    // So every pairing of spawn and offset occurs.
    for (int w = 0; w < 12; ++w) {
      WaveTrackSpec spec;
      spec.spawn = spawns[static_cast<size_t>(w % 4)]->id;
      for (int e = 0; e < 8; ++e) spec.entryY.push_back(ys[(w + e) % 4]);
      waves.push_back(spec);
    }
  }
};

// Built by the first benchmark that asks and shared by the later ones. It is never deleted, so
// references to it hold until the process ends.
BigLevel& level() {
  static BigLevel* big = new BigLevel;
  return *big;
}

// Fills the shared map's own cache once. The emptiness test keeps a second call, or a repeated run
// of a benchmark, from computing the tracks again.
BigLevel& levelWithTracks() {
  BigLevel& big = level();
  if (big.map.pathCache.entries().empty()) big.map.pathCache.computeTracks(big.points, big.links, big.roads, big.waves);
  return big;
}

void BM_RoutePerSpawn(benchmark::State& state) {
  BigLevel& big = level();
  size_t i = 0;
  for (auto _ : state) {
    // The spawns take turns, so the reported time is an average over the four routes to the one
    // goal.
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
    // Takes the spawns in the same order as BM_RoutePerSpawn, so the two times can be compared
    // directly.
    Route route = findPathByScans(big.points, big.links, big.spawns[i++ % big.spawns.size()], big.goal);
    benchmark::DoNotOptimize(route);
  }
}
BENCHMARK(BM_RoutePerSpawnByScans)->Unit(benchmark::kMicrosecond);

void BM_IndexRoads(benchmark::State& state) {
  BigLevel& big = level();
  for (auto _ : state) {
    // A new graph in each pass, so the time includes making and destroying it, and the shared
    // roads stay as they are.
    RoadGraph roads;
    roads.build(big.points, big.links);
    benchmark::DoNotOptimize(roads);
  }
}
BENCHMARK(BM_IndexRoads)->Unit(benchmark::kMicrosecond);

// Times the tracks alone, since the roads are already indexed. Each pass starts from an empty
// cache of its own and leaves the one in the map untouched.
void BM_ComputeTracks(benchmark::State& state) {
  BigLevel& big = level();
  size_t tracks = 0;
  for (auto _ : state) {
    PathCache cache;
    cache.computeTracks(big.points, big.links, big.roads, big.waves);
    // Reset in each pass, so the counter shows the tracks of one computation and not a sum over
    // all passes.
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
  // The entry's number is the link's index in big.links, the same list that readCache() is given
  // later. 300 links with four offsets make 1200 tracks.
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
    // The inner block closes the stream, so all bytes are flushed before the first read.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string bytes = leveltest::cacheBytes(entries);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  for (auto _ : state) {
    // A new cache per pass, so each one does a full read into an empty object.
    PathCache cache;
    if (cache.readCache(file.wstring(), big.links) != OE_OK) state.SkipWithError("cache not read");
    benchmark::DoNotOptimize(cache);
  }
  // Removed only after the loop, because every pass opens the file again.
  std::filesystem::remove(file);
}
BENCHMARK(BM_ReadCacheFile)->Unit(benchmark::kMillisecond);

// 600 live units walking the big level, every one with its health bar.
class UnitsHost : public BattleHost {
 public:
  // Its one record has id 5, the id spawnAll() asks for. The health is huge beside the single
  // point of damage each unit takes there.
  explicit UnitsHost(BigLevel& big) : big(big), waves(*this) {
    TDProto& record = *table.records.emplace_back(std::make_unique<TDProto>());
    record.id = 5;
    record.health = 1.0e9f;
    record.speed = 30.0f;
    record.fps = 10.0f;
  }
  // Units are cleared in the destructor's body, while the table, the purse and the overrides of
  // this class still exist.
  ~UnitsHost() override { waves.clearUnits(); }
  LevelMap& battleMap() override { return big.map; }
  const TDProtoTable* battleRecords() const override { return &table; }
  LevelPurse& battlePurse() override { return purse; }
  float& battleLives() override { return lives; }
  int battleMode() const override { return 1; }
  const render::Image* healthBarPicture() override { return bar; }

  // Fills the field by hand with one wave and no level data. The host should be given a level from
  // levelWithTracks(), so that the tracks for these spawns and offsets are already computed.
  void spawnAll(int count) {
    waves.loadWaves(nullptr);
    auto* wave = new TDWaveProto(&waves);
    waves.waves.push_back(wave);
    const float ys[] = {-65.0f, 0.0f, -130.0f, -32.5f};
    for (int i = 0; i < count; ++i) {
      // Each run of four units shares a spawn and goes through the four offsets, so the pattern
      // repeats after 16 units. Unit 21 gets ys[1] = 0 and spawn 21 / 4 % 4 = 1.
      TDSpawnEntry* entry = wave->addPlayEntry(5, 1, ys[i % 4]);
      TDUnit* unit = waves.spawnUnit(*entry, big.spawns[static_cast<size_t>(i / 4 % 4)]);
      // A unit that could not be made is left out, so fewer than count may walk. The benchmark's
      // counter reports the real number.
      if (!unit) continue;
      // Spread along the route, every bar showing.
      for (int s = 0; s < i % 150; ++s) unit->update(0.1f);
      unit->damage(1.0f);
      // Set after damage(), so this value stands whatever that call leaves in the field.
      unit->healthBarTime = 1.0e9f;
    }
  }
  // One frame of the field. Units that dropped out are put back at the end, so the load does not
  // drain away however many passes the benchmark makes.
  void step(float dt) {
    waves.updateUnitModifiers(dt);
    waves.updateUnits(dt);
    waves.endFrame();
    // Arrived units walk again from their start.
    for (TDUnit* unit : waves.units) {
      // The test is on alive, not on arrived, so a unit that stopped living for another reason is
      // sent back too.
      if (unit->alive) continue;
      unit->alive = true;
      unit->arrived = false;
      unit->teleportToStart();
    }
  }

  BigLevel& big;
  TDProtoTable table{nullptr};
  LevelPurse purse;
  float lives = 1.0e9f;
  // Stays null in the update benchmark. The drawing benchmark sets it, and there it must outlive
  // the host.
  const render::Image* bar = nullptr;
  // Declared last, so it is built after the members above and destroyed before them.
  TDWaveManager waves;
};

void BM_Update600Units(benchmark::State& state) {
  UnitsHost host(levelWithTracks());
  host.spawnAll(600);
  // Spawning and spreading happen before the loop, so only the steps of a sixtieth of a second are
  // timed.
  for (auto _ : state) host.step(1.0f / 60.0f);
  state.counters["units"] = static_cast<double>(host.waves.units.size());
}
BENCHMARK(BM_Update600Units)->Unit(benchmark::kMillisecond);

// Answers the window queries with fixed values, since InitRender() gets no window here. The empty
// Sleep() keeps any wait requested through it out of the measured time.
class SoftwareRender : public render::RenderDX9 {
 protected:
  void QueryWindow(bool* windowed, bool* minimized, bool* active) override {
    *windowed = true;
    *minimized = false;
    *active = true;
  }
  void Sleep(uint32_t) override {}
};

// A 32 x 48 unit frame and an 8 x 4 bar in a scratch picture folder.
std::filesystem::path writeArt() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "level_bench_art";
  std::filesystem::create_directories(folder);
  // The stream closes when the function returns, which is before the pictures are loaded.
  std::ofstream xml(folder / "layers.xml");
  xml << "<Layers>\n<Layer name=\"unit\" x=\"0\" y=\"0\" width=\"32\" height=\"48\" ind=\"0\"/>\n"
         "<Layer name=\"bar\" x=\"0\" y=\"0\" width=\"32\" height=\"4\" ind=\"1\"/>\n</Layers>\n";
  // The sizes must match the layer entries above, 32 x 48 and 32 x 4.
  std::vector<uint32_t> unit(32 * 48, 0xFF60A040u), bar(32 * 4, 0xFFFFFFFFu);
  testimg::WritePng((folder / "unit.png").string(), unit.data(), 32, 48, 32);
  testimg::WritePng((folder / "bar.png").string(), bar.data(), 32, 4, 32);
  return folder;
}

void BM_Draw600Units(benchmark::State& state) {
  // Declared first, so it is destroyed after the pictures that were loaded through it.
  SoftwareRender render;
  render::RenderInitParam param;
  param.mWidth = 1024;
  param.mHeight = 768;
  if (render.InitRender(nullptr, param) != OE_OK) {
    state.SkipWithError("no software device");
    return;
  }
  // Has to come before the loads below, and is set back to null on the way out because render is a
  // local object.
  setGamePictureRender(&render);
  const std::filesystem::path folder = writeArt();
  std::unique_ptr<render::Image> unitPicture(loadGamePicture((folder / "unit").wstring(), nullptr));
  std::unique_ptr<render::Image> barPicture(loadGamePicture((folder / "bar").wstring(), nullptr));
  if (!unitPicture || !barPicture) {
    state.SkipWithError("art did not load");
    setGamePictureRender(nullptr);
    return;
  }
  AnimSet set;
  for (const char* name : {"", "walk"}) {
    for (int i = 0; i < (name[0] ? 4 : 1); ++i) {
      auto frame = std::make_unique<TDFrameEntry>();
      frame->x = static_cast<float>(i), frame->y = 2, frame->w = 32, frame->h = 48;
      // The frames only borrow this picture, and unitPicture owns it.
      frame->picture = unitPicture.get();
      set.states[name].push_back(std::move(frame));
    }
  }
  {
    // The inner block ends the host, and with it the units, before the frames and the picture
    // render are taken down.
    UnitsHost host(levelWithTracks());
    host.bar = barPicture.get();
    // Set before spawnAll(), so the record already has its animations when the units are made.
    host.table.records[0]->animSet = &set;
    host.spawnAll(600);
    for (TDUnit* unit : host.waves.units) unit->opacity = 1.0f;
    std::vector<TDFrameEntry*> front, upper;
    for (auto _ : state) {
      render.BeginFrame();
      {
        // The block ends g before EndFrame() is called.
        render::Graphics g(&render);
        host.waves.queueFrames(&g, front, upper);
        // Smaller depths are drawn first, so deeper values land on top of them. Entries of equal
        // depth may come out in either order.
        std::sort(front.begin(), front.end(),
                  [](const TDFrameEntry* a, const TDFrameEntry* b) { return a->depth < b->depth; });
        for (TDFrameEntry* entry : front) {
          g.SetColor(entry->tint[0], entry->tint[1], entry->tint[2], entry->tint[3]);
          auto draw = g.DrawImage(entry->picture).Transform(entry->transform);
          draw->mAlignX = 2;
          draw->mAlignY = 2;
          draw->mFlipX = entry->mirrored;
        }
        // The queued entries belong to the caller and would leak if they were not deleted in each
        // frame. Those in upper are freed without being drawn. Clearing the vectors keeps their
        // capacity for the next frame.
        for (TDFrameEntry* entry : front) delete entry;
        for (TDFrameEntry* entry : upper) delete entry;
        front.clear();
        upper.clear();
        host.waves.drawOverlays(g);
      }
      render.EndFrame();
      render.Present();
      render.Execute();
    }
  }
  // Takes the borrowed pointer out of every frame before set is destroyed, leaving unitPicture as
  // the only holder.
  for (auto& st : set.states) {
    for (auto& frame : st.second) frame->picture = nullptr;
  }
  setGamePictureRender(nullptr);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Draw600Units)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
