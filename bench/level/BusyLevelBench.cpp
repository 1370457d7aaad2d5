// A busy level through the real level controller, at 1024 x 768 on the
// software device: the generated demo data, and beside it a stress level of
// 200 points and 300 links with 40 towers of every family on its spots and
// 600 live units of every kind walking it (the towers' bullets, beams and
// particles follow). Measured per frame: the update, the draw, both, and
// each half timed inside whole frames; a route per spawn; the level's
// tracks. Goals: update + draw under 8 ms, a route under 50 us, the tracks
// under 100 ms.
//
// OSTRANE_BENCH_FRAME=<file.png> also writes one drawn frame of the level;
// OSTRANE_BENCH_FRAMES=<n> plays n frames (update and draw) and exits: a
// fixed run for profilers and instruction counters, after the frames
// OSTRANE_BENCH_WARMUP=<n> gives (none by default); with
// OSTRANE_BENCH_FRAME_TIMES=<file> each frame is timed instead, a line each
// (update ms, draw ms, live hit effects).
#include "Battle/TDBulletsManager.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Content/GamePictures.h"
#include "Level/MapGraph.h"
#include "Level/PathCache.h"
#include "Level/TDMap.h"
#include "Level/TDProtoTable.h"
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "d3d9/GoldenImage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

// The benchmark makes no application.
app::Application* CreateApplication() { return nullptr; }

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr size_t kUnits = 600;
constexpr float kFrame = 1.0f / 60.0f;
const wchar_t kLevelPath[] = L"td/levels_normal/level_stress.xml";

class SoftwareRender : public render::RenderDX9 {
 protected:
  void QueryWindow(bool* windowed, bool* minimized, bool* active) override {
    *windowed = true;
    *minimized = false;
    *active = true;
  }
  void Sleep(uint32_t) override {}
};

std::string num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The stress level as one table: a 20 x 10 grid of points 50 px apart,
// every row joined left to right plus links between rows up to 300, four
// spawn points on the left, the goal on the right, 40 spots between the
// rows holding the given towers, and four waves (one per spawn point) that
// stay open for the whole run.
std::string stressLevelXml(const std::vector<int>& towerIds) {
  std::mt19937 random(7);
  struct P {
    int id;
    float x, y;
  };
  std::vector<P> points;
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 20; ++col)
      points.push_back({row * 20 + col, 30.0f + 50.0f * col + static_cast<float>(random() % 9), 60.0f + 70.0f * row});
  std::vector<std::pair<int, int>> links;
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col + 1 < 20; ++col) links.emplace_back(row * 20 + col, row * 20 + col + 1);
  while (links.size() < 300) {
    const int col = static_cast<int>(random() % 20), row = static_cast<int>(random() % 9);
    links.emplace_back(row * 20 + col, (row + 1) * 20 + col);
  }
  const int spawns[] = {0, 60, 120, 180};
  const int goal = 4 * 20 + 19;

  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map>\n";
  xml += "  <li>td/data/levels/normal_01_01/ground.png</li>\n  <budget>100000</budget>\n  <points>\n";
  for (const P& p : points) {
    xml += "    <point id=\"" + std::to_string(p.id) + "\" x=\"" + num(p.x) + "\" y=\"" + num(p.y) + "\">";
    for (int s : spawns) {
      if (p.id == s) xml += "<v name=\"spawn\" value=\"1\"/>";
    }
    if (p.id == goal) xml += "<v name=\"goal\" value=\"1\"/>";
    xml += "</point>\n";
  }
  xml += "  </points>\n  <links>\n";
  for (const auto& l : links) {
    const P& a = points[static_cast<size_t>(l.first)];
    const P& b = points[static_cast<size_t>(l.second)];
    xml += "    <link sid=\"" + std::to_string(l.first) + "\" eid=\"" + std::to_string(l.second) + "\" anchor_x=\"" +
           num((a.x + b.x) / 2 + 8) + "\" anchor_y=\"" + num((a.y + b.y) / 2 - 6) + "\"/>\n";
  }
  xml += "  </links>\n  <spots>\n";
  for (size_t i = 0; i < 40; ++i) {
    const float x = 55.0f + 100.0f * static_cast<float>(i % 10) + 25.0f * static_cast<float>(i / 10 % 2);
    const float y = 95.0f + 140.0f * static_cast<float>(i / 10);
    xml += "    <spot x=\"" + num(x) + "\" y=\"" + num(y) + "\"><v name=\"type\" value=\"" + std::to_string(i % 3) +
           "\"/><v name=\"radius_mult\" value=\"1\"/><v name=\"damage_mult\" value=\"1\"/>"
           "<v name=\"income_mult\" value=\"1\"/>";
    if (!towerIds.empty()) {
      xml += "<v name=\"tower_id\" value=\"" + std::to_string(towerIds[i % towerIds.size()]) + "\"/>";
    }
    xml += "</spot>\n";
  }
  xml += "  </spots>\n  <waves timeout=\"0\">\n";
  for (int s : spawns) {
    xml += "    <wave timeout=\"100000\" spawn=\"" + std::to_string(s) + "\" wipeAward=\"0\" scale=\"1\">\n";
    for (float y : {-65.0f, 0.0f, -130.0f, -32.5f}) {
      xml += "      <unit id=\"1\" upgrade=\"1\" x=\"0\" y=\"" + num(y) + "\"/>\n";
    }
    xml += "    </wave>\n";
  }
  xml += "  </waves>\n</map>\n";
  return xml;
}

class BusyLevel {
 public:
  static BusyLevel& get() {
    static BusyLevel* level = new BusyLevel;
    return *level;
  }

  bool ready() const { return mReady; }
  TDMap& map() { return *mMap; }

  // One frame of the level's own update, the crowd kept at 600.
  void update() {
    mMap->lives = 1.0e9f;
    mMap->update(kFrame);
    topUp();
  }

  void draw() {
    mRender.BeginFrame();
    const render::Color clear(0.0f, 0.0f, 0.0f, 1.0f);
    mRender.Clear(render::ClearTarget, &clear, 1.0f, 0);
    {
      render::Graphics graphics(&mRender);
      mMap->draw(&graphics);
    }
    mRender.EndFrame();
    mRender.Present();
    mRender.Execute();
  }

  // Kept out of line so that a profiler can count this call alone.
  __attribute__((noipa)) void playFrames(int frames) { play(frames); }
  // Frames played and timed one by one, a line each to `out`: the update's
  // and the draw's milliseconds and the live hit effects before the draw.
  void timeFrames(int frames, std::FILE* out) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < frames; ++i) {
      const Clock::time_point start = Clock::now();
      update();
      const Clock::time_point updated = Clock::now();
      draw();
      const Clock::time_point drawn = Clock::now();
      std::fprintf(out, "%.3f %.3f %zu\n", std::chrono::duration<double, std::milli>(updated - start).count(),
                   std::chrono::duration<double, std::milli>(drawn - updated).count(),
                   mMap->hitEffects.size() + mMap->topEffects.size());
    }
  }
  // Frames before the counted ones, so that the textures first drawn in
  // them (new unit kinds, tower directions) have been prepared.
  __attribute__((noipa)) void warmUp(int frames) { play(frames); }

  __attribute__((always_inline)) void play(int frames) {
    for (int i = 0; i < frames; ++i) {
      update();
      draw();
    }
  }

  void writeFrame(const std::string& file) {
    draw();
    d3d9::IDirect3DSurface9* front = mRender.GetDevice()->FrontBuffer();
    testimg::WritePng(file, front->Pixels(), kWidth, kHeight, static_cast<int>(front->PitchPixels()));
  }

  std::vector<const TDPoint*> spawns;
  const TDPoint* goal = nullptr;

 private:
  BusyLevel() {
    mRoot = fs::temp_directory_path() / ("bench-level-" + std::to_string(::getpid()));
    const std::string command = std::string(DATAGEN_EXE) + " " + mRoot.string() + " > /dev/null";
    if (std::system(command.c_str()) != 0) return;
    std::atexit([] { fs::remove_all(get().mRoot); });
    fs::current_path(mRoot);
    file::FileManager::Instance()->mMounts.clear();
    render::RenderInitParam param;
    param.mWidth = kWidth;
    param.mHeight = kHeight;
    if (mRender.InitRender(nullptr, param) != OE_OK) return;
    setGamePictureRender(&mRender);
    render::ParticleSystem* particles = render::ParticleSystem::Instance();
    particles->mFolder = "td/fx/";
    particles->Load("fx2.ptc", &mRender);

    mMap = std::make_unique<TDMap>();
    mMap->mode = 1;
    mMap->episode = 0;
    mMap->level = 0;
    mMap->startLevel(); // art, sheets, HUD
    // The level's unlock message is answered at its "ok", item by item.
    for (int i = 0; i < 50 && mMap->gameState == 11; ++i) {
      mMap->update(0.0f);
      mMap->onMouseUp(512, 564);
    }
    if (mMap->gameState != 0) return;
    {
      std::ofstream out(fs::path("td/levels_normal/level_stress.xml"));
      out << stressLevelXml(towerIds());
    }
    if (!mMap->loadLevel(kLevelPath)) return;
    mMap->purse->money = 1000000;
    // Every tier of every family: the pre-built towers climb to tier
    // levels 0 to 4 in turn (splash, fire splash, stun, poison, teleport,
    // the lobbed 2003 ball, gold income, boosts and reveals).
    for (size_t i = 0; i < mMap->towers.size(); ++i) {
      const int32_t level = static_cast<int32_t>((i / 4) % 5);
      if (level > 0) mMap->towers[i]->upgrade(level, 0.0f);
    }
    for (const TDPoint* point : spawnPoints(mMap->points)) spawns.push_back(point);
    goal = findLastGoalPoint(mMap->points);
    for (const auto& record : mMap->protoTable->records) {
      // Unit kinds share type 0 with the ammunition, whose ids start at 2000.
      if (record->type == 0 && record->id < 1000 && record->health > 0.0f) mKinds.push_back(record->id);
    }
    if (spawns.empty() || !goal || mKinds.empty()) return;
    // Spread the crowd along its roads before measuring.
    topUp();
    for (int i = 0; i < 900; ++i) {
      mMap->lives = 1.0e9f;
      mMap->update(1.0f / 30.0f);
      topUp();
    }
    mReady = true;
  }

  // Every tower record of the sheets, so each family stands on the level.
  std::vector<int> towerIds() const {
    std::vector<int> ids;
    for (const auto& record : mMap->protoTable->records) {
      if (record->type == kTowerType) ids.push_back(record->id);
    }
    return ids;
  }

  void topUp() {
    TDWaveManager& waves = *mMap->waveManager;
    if (waves.waves.empty()) return;
    while (waves.units.size() < kUnits) {
      const size_t n = mSpawned++;
      TDWaveProto* wave = waves.waves[n % waves.waves.size()];
      const float ys[] = {-65.0f, 0.0f, -130.0f, -32.5f};
      TDSpawnEntry* entry = wave->addPlayEntry(mKinds[n % mKinds.size()], 1 + static_cast<int>(n / 7 % 2), ys[n / 4 % 4]);
      if (!waves.spawnUnit(*entry, waves.spawnPointOf(*wave))) break;
    }
  }

  static constexpr int32_t kTowerType = 1;

  fs::path mRoot;
  SoftwareRender mRender;
  std::unique_ptr<TDMap> mMap;
  std::vector<int32_t> mKinds;
  size_t mSpawned = 0;
  bool mReady = false;
};

BusyLevel* busy(benchmark::State& state) {
  BusyLevel& level = BusyLevel::get();
  if (!level.ready()) {
    state.SkipWithError("the busy level did not load");
    return nullptr;
  }
  return &level;
}

void counters(benchmark::State& state, BusyLevel& level) {
  TDMap& map = level.map();
  state.counters["units"] = static_cast<double>(map.waveManager->units.size());
  state.counters["towers"] = static_cast<double>(map.towers.size());
  state.counters["beams"] = static_cast<double>(map.beams.size());
  state.counters["bullets"] = static_cast<double>(map.bulletManager ? map.bulletManager->bullets.size() : 0);
  state.counters["effects"] = static_cast<double>(map.hitEffects.size() + map.topEffects.size());
}

// Drawing leaves the simulation as it is: the draw runs first, on the level
// as the warm-up leaves it, whatever the later benchmarks' iterations.
void BM_BusyDraw(benchmark::State& state) {
  BusyLevel* level = busy(state);
  if (!level) return;
  for (auto _ : state) level->draw();
  counters(state, *level);
}
BENCHMARK(BM_BusyDraw)->Unit(benchmark::kMillisecond);

// The benchmarks that play the level run a set number of frames, not as
// many as the timer asks for: each starts where the one before left the
// level, so with counts of their own two builds (or two machines) would
// time their frames on different states of it.
constexpr benchmark::IterationCount kUpdateFrames = 1000;
constexpr benchmark::IterationCount kPlayedFrames = 200;

void BM_BusyUpdate(benchmark::State& state) {
  BusyLevel* level = busy(state);
  if (!level) return;
  for (auto _ : state) level->update();
  counters(state, *level);
}
BENCHMARK(BM_BusyUpdate)->Unit(benchmark::kMillisecond)->Iterations(kUpdateFrames);

void BM_BusyFrame(benchmark::State& state) {
  BusyLevel* level = busy(state);
  if (!level) return;
  for (auto _ : state) level->playFrames(1);
  counters(state, *level);
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->Iterations(kPlayedFrames);

// One half of whole frames timed: each half runs on the caches the other
// leaves (the draw after an update sees new animation frames and live
// effects; the update after a draw finds its units out of the caches).
void timeHalfOfFrames(benchmark::State& state, bool drawHalf) {
  BusyLevel* level = busy(state);
  if (!level) return;
  for (auto _ : state) {
    if (drawHalf) state.PauseTiming();
    level->update();
    if (drawHalf)
      state.ResumeTiming();
    else
      state.PauseTiming();
    level->draw();
    if (!drawHalf) state.ResumeTiming();
  }
  counters(state, *level);
}

void BM_BusyDrawAfterUpdate(benchmark::State& state) { timeHalfOfFrames(state, true); }
BENCHMARK(BM_BusyDrawAfterUpdate)->Unit(benchmark::kMillisecond)->Iterations(kPlayedFrames);

void BM_BusyUpdateAfterDraw(benchmark::State& state) { timeHalfOfFrames(state, false); }
BENCHMARK(BM_BusyUpdateAfterDraw)->Unit(benchmark::kMillisecond)->Iterations(kPlayedFrames);

void BM_BusyRoutePerSpawn(benchmark::State& state) {
  BusyLevel* level = busy(state);
  if (!level) return;
  size_t i = 0;
  for (auto _ : state) {
    Route route = level->map().levelMap.findPath(level->spawns[i++ % level->spawns.size()], level->goal);
    benchmark::DoNotOptimize(route);
  }
}
BENCHMARK(BM_BusyRoutePerSpawn)->Unit(benchmark::kMicrosecond);

void BM_BusyTracks(benchmark::State& state) {
  BusyLevel* level = busy(state);
  if (!level) return;
  TDMap& map = level->map();
  const std::vector<WaveTrackSpec> waves = readWaveTrackSpecs(map.levelFile.waves());
  size_t tracks = 0;
  for (auto _ : state) {
    PathCache cache;
    cache.computeTracks(map.points, map.links, map.levelMap.roads, waves);
    tracks = 0;
    for (const PathCacheEntry* e : cache.entries()) tracks += e->tracks.size();
  }
  state.counters["tracks"] = static_cast<double>(tracks);
}
BENCHMARK(BM_BusyTracks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (const char* file = std::getenv("OSTRANE_BENCH_FRAME")) {
    const fs::path out = fs::absolute(file);
    BusyLevel& level = BusyLevel::get();
    if (level.ready()) level.writeFrame(out.string());
  }
  if (const char* frames = std::getenv("OSTRANE_BENCH_FRAMES")) {
    BusyLevel& level = BusyLevel::get();
    if (!level.ready()) return 1;
    if (const char* warmUp = std::getenv("OSTRANE_BENCH_WARMUP")) level.warmUp(std::atoi(warmUp));
    if (const char* times = std::getenv("OSTRANE_BENCH_FRAME_TIMES")) {
      std::FILE* out = std::fopen(times, "w");
      if (!out) {
        std::fprintf(stderr, "cannot write %s\n", times);
        return 1;
      }
      level.timeFrames(std::atoi(frames), out);
      return std::fclose(out) == 0 ? 0 : 1;
    }
    level.playFrames(std::atoi(frames));
    return 0;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
