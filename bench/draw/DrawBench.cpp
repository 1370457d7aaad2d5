// Frame times of the drawing context on one core: record the frame through
// the render core and replay it on the recording back end.
#include "draw/FontFixture.h"

#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "Ostrane/Core/Render/RecordingRender.h"
#include "Ostrane/Core/Render/Shader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

app::Application* CreateApplication() { return nullptr; }

namespace {

const std::wstring kDataFolder = std::wstring(OSTRANE_BENCH_DATA L"/data/");

struct Frame {
  Frame() {
    render::RenderInitParam param;
    param.mWidth = 1024;
    param.mHeight = 768;
    render.InitRender(nullptr, param);
  }
  template <class F>
  void Run(F&& draw) {
    render.ClearCalls();
    render.BeginFrame();
    {
      render::Graphics g(&render);
      draw(g);
    }
    render.EndFrame();
    render.Present();
    render.Execute();
  }
  render::RecordingRender render;
};

void BM_Text2000Glyphs(benchmark::State& state) {
  Frame frame;
  render::BMFont font;
  font.mRender = &frame.render;
  const std::string fnt = draw_test::MakeFnt();
  if (font.LoadDescription(fnt.data(), fnt.size(), kDataFolder, 1.0f) != OE_OK) {
    state.SkipWithError("font did not load");
    return;
  }
  // 40 lines of 50 letters, wrapped and centred.
  std::wstring text;
  for (int line = 0; line < 40; ++line) {
    for (int word = 0; word < 10; ++word) text += L"abcde ";
  }
  for (auto _ : state) {
    frame.Run([&](render::Graphics& g) {
      g.mFont = &font;
      g.DrawText(text, 600.0f, 0.0f, render::TextAlignCentre, true).Translate(math::Point2(200, 10));
    });
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Text2000Glyphs)->Unit(benchmark::kMicrosecond);

const char kSparks[] = R"(<particles version="1">
  <atlas file="page0.png" columns="8" rows="6"/>
  <effect name="storm" duration="10" loop="1" prerun="2" seed="3">
    <emitter atlas="0" frame="0 7" frameMode="random" blend="add" max="5000" burst="5000" life="100"
             radius="400" speed="5 20" spread="360" rotation="0 360" spin="-90 90" size="12 16"/>
  </effect>
</particles>)";

void BM_Particles5000RotatedAdditive(benchmark::State& state) {
  Frame frame;
  render::ParticleSystem* system = render::ParticleSystem::Instance();
  system->mFolder = std::string(OSTRANE_BENCH_DATA "/data/");
  system->LoadFromMemory(kSparks, sizeof(kSparks) - 1, &frame.render);
  std::unique_ptr<render::ParticleEmitter> emitter(system->CreateEmitter("storm"));
  if (!emitter) {
    state.SkipWithError("effect did not load");
    return;
  }
  emitter->SetPosition(math::Point2(512, 384), particles::MAGIC_POSITION_ALL);
  emitter->SetState(render::ParticlePlaying);
  int32_t count = 0;
  for (auto _ : state) {
    emitter->Update(0.016);
    frame.Run([&](render::Graphics& g) {
      auto param = g.DrawParticles(emitter.get());
      param->mOutCount = &count;
    });
  }
  state.counters["particles"] = count;
  emitter.reset();
  system->ReleaseAtlases();
}
BENCHMARK(BM_Particles5000RotatedAdditive)->Unit(benchmark::kMicrosecond);

void BM_Background2000Sprites(benchmark::State& state) {
  Frame frame;
  std::unique_ptr<render::Image> image(frame.render.LoadImage(kDataFolder + L"page0.png"));
  if (!image) {
    state.SkipWithError("picture did not load");
    return;
  }
  for (auto _ : state) {
    frame.Run([&](render::Graphics& g) {
      g.DrawImageInRect(image.get(), math::RectF(0, 0, 1024, 768));
      for (int i = 0; i < 2000; ++i) {
        g.DrawImage(image.get(), math::RectF(8, 0, 8, 10))
            .Translate(math::Point2(static_cast<float>((i * 37) % 1000), static_cast<float>((i * 53) % 750)))
            .Scale(1.5f);
      }
    });
  }
  state.SetItemsProcessed(state.iterations() * 2001);
}
BENCHMARK(BM_Background2000Sprites)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
