// One frame of a busy effect: 5000 living particles advanced by one 60 Hz
// step and handed out as quads, the way the engine's particle draw reads them.
#include "Platform/particles/MagicParticles.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace particles;

namespace {

// Two emitters with a burst and a maximum of 2500 each, which add up to the 5000 particles the
// benchmark checks for. The first uses turning, colour and alpha keys and atlas frames, the second
// is plain with oblong quads.
const char kEffect[] =
    "<particles><atlas file='a.png' columns='4' rows='4'/><atlas file='b.png'/>"
    "<effect name='fx' loop='1' duration='2'>"
    "<emitter atlas='0' frame='0 15' frameMode='life' blend='add' max='2500' burst='2500' rate='500' life='100'"
    " radius='40' speed='10 80' spread='360' gravity='0 30' rotation='0 360' spin='-90 90' size='8 24'>"
    "<color t='0' value='#FFFFFF'/><color t='1' value='#FF8000'/><alpha t='0' value='1'/><alpha t='1' value='0'/>"
    "</emitter>"
    "<emitter atlas='1' max='2500' burst='2500' rate='500' life='100' radius='40' speed='10 80' spread='360'"
    " size='16 4'/>"
    "</effect></particles>";

void BM_UpdateAndQuads5000(benchmark::State& state) {
  HM_FILE file = Magic_OpenFileInMemory(kEffect);
  HM_EMITTER proto = Magic_LoadEmitter(file, "fx");
  HM_EMITTER e = Magic_DuplicateEmitter(proto);
  Magic_SetLoopMode(e, MAGIC_LOOP);
  Magic_EmitterToInterval1(e, 1.0f, nullptr);
  // One step of 1000 / 60 milliseconds before the timing, so the count below is taken from a
  // running effect.
  Magic_Update(e, 16.667);
  if (Magic_GetParticleCount(e) != 5000) state.SkipWithError("expected 5000 particles");
  // Adding up one coordinate per quad keeps the compiler from dropping the reads.
  float sink = 0;
  for (auto _ : state) {
    Magic_Update(e, 16.667);
    MAGIC_RENDERING list;
    Magic_CreateFirstRenderedParticlesList(e, &list);
    // Particles come in batches, and a batch with a count of zero ends the frame. Each batch is
    // read in full before the next is requested.
    while (list.count != 0) {
      MAGIC_PARTICLE_VERTEXES v;
      for (int i = 0; i < list.count; ++i) {
        Magic_GetNextParticleVertexes(e, &v);
        sink += v.vertex[2].x;
      }
      Magic_CreateNextRenderedParticlesList(e, &list);
    }
    benchmark::DoNotOptimize(sink);
  }
  state.counters["particles"] = Magic_GetParticleCount(e);
  // The copy is unloaded first, then its prototype, then the file.
  Magic_UnloadEmitter(e);
  Magic_UnloadEmitter(proto);
  Magic_CloseFile(file);
}
BENCHMARK(BM_UpdateAndQuads5000)->Unit(benchmark::kMicrosecond);

// Times the copy, the start and the unload together. Parsing the effect stays outside the loop.
void BM_DuplicateAndStart(benchmark::State& state) {
  HM_FILE file = Magic_OpenFileInMemory(kEffect);
  HM_EMITTER proto = Magic_LoadEmitter(file, "fx");
  for (auto _ : state) {
    HM_EMITTER e = Magic_DuplicateEmitter(proto);
    Magic_EmitterToInterval1(e, 1.0f, nullptr);
    Magic_UnloadEmitter(e);
  }
  Magic_UnloadEmitter(proto);
  Magic_CloseFile(file);
}
BENCHMARK(BM_DuplicateAndStart)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
