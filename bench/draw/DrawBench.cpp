// Frame times of the drawing context on one core. Each scene is recorded
// through the render core and replayed twice over: on the recording back end
// (the cost of the context, the fonts, the particle wrapper and the core) and
// on the Direct3D 9 back end with the software device (the whole frame,
// rasterising included).
#include "draw/FontFixture.h"
#include "draw/PictureRecordingRender.h"

#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/HitMask.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/ImageData.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "Ostrane/Core/Render/Shader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

app::Application* CreateApplication() { return nullptr; }

namespace {

// OSTRANE_BENCH_DATA has to be a plain string literal, since it is joined to a wide literal here
// and to narrow ones further down.
const std::wstring kDataFolder = std::wstring(OSTRANE_BENCH_DATA L"/data/");

// Runs the Direct3D 9 back end without a window: the query always reports an active, unminimized
// one, and Sleep returns at once so that no waiting enters the frame times.
class SoftwareRender : public render::RenderDX9 {
 protected:
  void QueryWindow(bool* windowed, bool* minimized, bool* active) override {
    *windowed = true;
    *minimized = false;
    *active = true;
  }
  void Sleep(uint32_t) override {}
};

// Owns one renderer and plays whole frames on it. A failed InitRender only leaves ok false, so
// callers check it before the first Run.
template <class R>
struct Frame {
  Frame() {
    render::RenderInitParam param;
    param.mWidth = 1024;
    param.mHeight = 768;
    ok = render.InitRender(nullptr, param) == OE_OK;
  }
  template <class F>
  void Run(F&& draw) {
    // Calls kept from the last frame are dropped, or the list would grow with each pass. The test
    // is made at compile time, so other renderers need no ClearCalls.
    if constexpr (std::is_base_of<render::RecordingRender, R>::value) render.ClearCalls();
    render.BeginFrame();
    {
      // The inner scope destroys the context before EndFrame, so whatever its destructor does
      // still belongs to this frame.
      render::Graphics g(&render);
      draw(g);
    }
    render.EndFrame();
    render.Present();
    // Called inside the timed body, so that the replay counts towards the frame and not just the
    // recording.
    render.Execute();
  }
  R render;
  bool ok = false;
};

using Recording = draw_test::PictureRecordingRender;

template <class R>
void BM_Text2000Glyphs(benchmark::State& state) {
  // Declared before the font, so the renderer outlives the font that points to it.
  Frame<R> frame;
  render::BMFont font;
  font.mRender = &frame.render;
  const std::string fnt = draw_test::MakeFnt();
  if (!frame.ok || font.LoadDescription(fnt.data(), fnt.size(), kDataFolder, 1.0f) != OE_OK) {
    state.SkipWithError("font did not load");
    return;
  }
  // 40 lines of 50 letters, wrapped and centred.
  std::wstring text;
  for (int line = 0; line < 40; ++line) {
    // The text holds no line breaks; lines come from wrapping at the width of 600 passed to
    // DrawText.
    for (int word = 0; word < 10; ++word) text += L"abcde ";
  }
  for (auto _ : state) {
    frame.Run([&](render::Graphics& g) {
      g.mFont = &font;
      g.DrawText(text, 600.0f, 0.0f, render::TextAlignCentre, true).Translate(math::Point2(200, 10));
    });
  }
  // Counts letters only: 40 x 10 words x 5 letters. The 400 spaces are left out.
  state.SetItemsProcessed(state.iterations() * 2000);
  font.UnLoad();
}
BENCHMARK_TEMPLATE(BM_Text2000Glyphs, Recording)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Text2000Glyphs, SoftwareRender)->Unit(benchmark::kMicrosecond);

const char kStorm[] = R"(<particles version="1">
  <atlas file="page0.png" columns="8" rows="6"/>
  <effect name="storm" duration="10" loop="1" prerun="2" seed="3">
    <emitter atlas="0" frame="0 7" frameMode="random" blend="add" max="5000" burst="5000" life="100"
             radius="400" speed="5 20" spread="360" rotation="0 360" spin="-90 90" size="12 16"/>
  </effect>
</particles>)";

template <class R>
void BM_Particles5000RotatedAdditive(benchmark::State& state) {
  Frame<R> frame;
  render::ParticleSystem* system = render::ParticleSystem::Instance();
  system->mFolder = std::string(OSTRANE_BENCH_DATA "/data/");
  // The size leaves out the literal's terminating zero.
  system->LoadFromMemory(kStorm, sizeof(kStorm) - 1, &frame.render);
  std::unique_ptr<render::ParticleEmitter> emitter(system->CreateEmitter("storm"));
  // The atlas is checked as well as the emitter, since the effect cannot be drawn properly without
  // its picture.
  if (!frame.ok || !emitter || !system->GetAtlas(0)) {
    state.SkipWithError("effect did not load");
    return;
  }
  emitter->SetPosition(math::Point2(512, 384), particles::MAGIC_POSITION_ALL);
  emitter->SetState(render::ParticlePlaying);
  int32_t count = 0;
  for (auto _ : state) {
    // A fixed step instead of clock time, so a slow machine simulates the same frames as a fast
    // one. The update is timed along with the draw.
    emitter->Update(0.016);
    frame.Run([&](render::Graphics& g) {
      auto param = g.DrawParticles(emitter.get());
      // The draw reports through this pointer, so count lives outside the lambda and stays valid
      // until Run has finished.
      param->mOutCount = &count;
    });
  }
  state.counters["particles"] = count;
  // The particle system is shared by the benchmarks, but these atlases were loaded through this
  // frame's renderer. They are released before it is destroyed, and the emitter using them goes
  // first.
  emitter.reset();
  system->ReleaseAtlases();
}
BENCHMARK_TEMPLATE(BM_Particles5000RotatedAdditive, Recording)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Particles5000RotatedAdditive, SoftwareRender)->Unit(benchmark::kMicrosecond);

template <class R>
void BM_Background2000Sprites(benchmark::State& state) {
  Frame<R> frame;
  std::unique_ptr<render::Image> image(frame.render.LoadImage(kDataFolder + L"sprite.png"));
  if (!frame.ok || !image) {
    state.SkipWithError("picture did not load");
    return;
  }
  for (auto _ : state) {
    frame.Run([&](render::Graphics& g) {
      g.DrawImageInRect(image.get(), math::RectF(0, 0, 1024, 768));
      for (int i = 0; i < 2000; ++i) {
        g.DrawImage(image.get(), math::RectF(0, 0, 16, 16))
            .Translate(math::Point2(static_cast<float>((i * 37) % 1000), static_cast<float>((i * 53) % 750)))
            .Scale(1.0f);
      }
    });
  }
  // The 2000 sprites and the background.
  state.SetItemsProcessed(state.iterations() * 2001);
}
BENCHMARK_TEMPLATE(BM_Background2000Sprites, Recording)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Background2000Sprites, SoftwareRender)->Unit(benchmark::kMicrosecond);

// A picture made in code: an opaque pattern, or a disc with a soft rim.
class MadePicture : public render::ImageData {
 public:
  MadePicture(int width, int height, bool opaque) : mOpaque(opaque) {
    mWidth = width;
    mHeight = height;
    mBytesPerPixel = 4;
  }
  // Nothing to read: the constructor sets the size and Fill makes the pixels.
  OEResultEnum Load(base::Stream&, const std::wstring&) override { return OE_OK; }
  OEResultEnum Fill(uint32_t pitch, void* pixels, render::HitMask&) override {
    const float rx = mWidth * 0.5f, ry = mHeight * 0.5f;
    for (int y = 0; y < mHeight; ++y) {
      // The pitch is in bytes and may exceed width x 4, so rows are stepped as bytes before the
      // cast to pixels.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(pixels) + static_cast<size_t>(y) * pitch);
      for (int x = 0; x < mWidth; ++x) {
        const uint32_t rgb = (static_cast<uint32_t>(x * 255 / mWidth) << 16) |
                             (static_cast<uint32_t>(y * 255 / mHeight) << 8) | static_cast<uint32_t>((x ^ y) & 0xFF);
        // Distance of the pixel's centre from the middle of the picture, scaled so that 1 is the
        // edge on either axis.
        const float d = std::hypot((x + 0.5f - rx) / rx, (y + 0.5f - ry) / ry);
        // Solid up to 0.7, clear from 1, and a linear fade between: d = 0.85 gives an alpha of
        // about 127.
        const uint32_t a = mOpaque ? 255u : d >= 1.0f ? 0u : d < 0.7f ? 255u : static_cast<uint32_t>((1.0f - d) / 0.3f * 255.0f);
        row[x] = (a << 24) | rgb;
      }
    }
    return OE_OK;
  }

 private:
  bool mOpaque;
};

template <class R>
std::unique_ptr<render::Image> MakeImage(R& render, int width, int height, bool opaque) {
  render::Texture* texture = nullptr;
  MadePicture data(width, height, opaque);
  if (render.CreateTexture(&texture) != OE_OK) return nullptr;
  if (texture->Create(data) != OE_OK) {
    // The texture belongs to this function until SetOwnedTexture hands it to the image, so a
    // failed Create must delete it here.
    delete texture;
    return nullptr;
  }
  auto image = std::make_unique<render::Image>();
  image->SetOwnedTexture(texture);
  return image;
}

const char kSparks[] = R"(<particles version="1">
  <atlas file="page0.png" columns="8" rows="6"/>
  <effect name="sparks" duration="10" loop="1" prerun="2" seed="5">
    <emitter atlas="0" frame="0 7" frameMode="random" blend="add" max="2000" burst="2000" life="100"
             radius="450" speed="5 20" spread="360" rotation="0 360" spin="-90 90" size="10 18"/>
  </effect>
</particles>)";

// A busy level frame: the level picture drawn 1:1, 600 walking units
// (48 x 48, alpha, at fractional positions), 40 towers (96 x 96, each turned
// its own way), 200 bullets (8 x 8, turned, additive) and 2000 particles.
template <class R>
void BM_BusyLevel(benchmark::State& state) {
  Frame<R> frame;
  auto background = MakeImage(frame.render, 1024, 768, true);
  auto unit = MakeImage(frame.render, 48, 48, false);
  auto tower = MakeImage(frame.render, 96, 96, false);
  auto bullet = MakeImage(frame.render, 8, 8, false);
  render::ParticleSystem* system = render::ParticleSystem::Instance();
  system->mFolder = std::string(OSTRANE_BENCH_DATA "/data/");
  system->LoadFromMemory(kSparks, sizeof(kSparks) - 1, &frame.render);
  std::unique_ptr<render::ParticleEmitter> emitter(system->CreateEmitter("sparks"));
  if (!frame.ok || !background || !unit || !tower || !bullet || !emitter || !system->GetAtlas(0)) {
    state.SkipWithError("scene did not load");
    return;
  }
  emitter->SetPosition(math::Point2(512, 384), particles::MAGIC_POSITION_ALL);
  emitter->SetState(render::ParticlePlaying);
  // The only update: the loop redraws the same particles, so this benchmark times drawing without
  // the simulation.
  emitter->Update(0.016);
  int32_t count = 0;
  int tick = 0;
  for (auto _ : state) {
    // Time follows the frame number and starts again every 600 frames, so it runs from 0 to 9.584
    // whatever the machine's speed.
    const float t = static_cast<float>(tick++ % 600) * 0.016f;
    frame.Run([&](render::Graphics& g) {
      // The blend mode stays in force until changed: the level picture needs no blending, units
      // and towers use alpha, bullets add.
      g.SetBlendMode(render::BlendOpaque);
      g.DrawImage(background.get());
      g.SetBlendMode(render::BlendAlpha);
      for (int i = 0; i < 600; ++i) {
        // Unit 31 at t = 1.6 stands at x = 1147 + 37.92, wrapped to 184.92, and y = 203.37.
        const float x = std::fmod(static_cast<float>(i * 37) + t * 23.7f, 1000.0f);
        const float y = static_cast<float>((i * 53) % 720) + 0.37f * static_cast<float>(i % 5);
        g.DrawImage(unit.get()).Translate(math::Point2(x, y));
      }
      for (int i = 0; i < 40; ++i) {
        math::Transform2D turn;
        // Moves the middle of the 96-pixel picture to the origin first, so that the turn is about
        // its centre; the last step puts it on an 8 x 5 grid. Tower 11 goes to (420, 220).
        turn.Translate(-48.0f, -48.0f);
        turn.Rotate(static_cast<float>(i) * 0.7f + t);
        turn.Translate(static_cast<float>(60 + (i % 8) * 120), static_cast<float>(80 + (i / 8) * 140));
        g.DrawImage(tower.get()).Transform(turn);
      }
      g.SetBlendMode(render::BlendAdditive);
      for (int i = 0; i < 200; ++i) {
        math::Transform2D turn;
        turn.Translate(-4.0f, -4.0f);
        turn.Rotate(static_cast<float>(i) * 0.37f);
        // Bullets fly right at 300 pixels a second and wrap at the screen's width: bullet 10 at t
        // = 1.6 is at 710 + 480 - 1024 = 166.
        turn.Translate(std::fmod(static_cast<float>(i * 71) + t * 300.0f, 1024.0f), static_cast<float>((i * 29) % 768));
        g.DrawImage(bullet.get()).Transform(turn);
      }
      auto param = g.DrawParticles(emitter.get());
      param->mOutCount = &count;
    });
  }
  state.counters["particles"] = count;
  emitter.reset();
  system->ReleaseAtlases();
}
BENCHMARK_TEMPLATE(BM_BusyLevel, Recording)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_BusyLevel, SoftwareRender)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
