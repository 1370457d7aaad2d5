// A frame of N alpha-blended 64 x 64 textured sprites at 1024 x 768 through
// the renderer core: vertices and indices from the caches, state set per
// sprite as the image draw does, recording, batching and replay. Once with
// the recording back end (the core's own cost) and once through the
// Direct3D 9 back end and the software device (the whole road, rasterising
// included).
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/DX9/TextureDX9.h"
#include "Ostrane/Core/Render/HitMask.h"
#include "Ostrane/Core/Render/ImageData.h"
#include "Ostrane/Core/Render/RecordingRender.h"
#include "Ostrane/Core/Render/Shader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace render;

// The application shell linked in with the renderer wants a factory; the benchmarks drive the
// renderer directly and need no application.
app::Application* CreateApplication() { return nullptr; }

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSprite = 64;

// An image source that computes its pixels, so the benchmark depends on no file. Load has nothing
// to do, and Fill writes the picture into the memory it is given.
class SpriteData : public ImageData {
 public:
  SpriteData() {
    mWidth = mHeight = kSprite;
    mBytesPerPixel = 4;
  }
  OEResultEnum Load(base::Stream&, const std::wstring&) override { return OE_OK; }
  OEResultEnum Fill(uint32_t pitch, void* pixels, HitMask&) override {
    for (int y = 0; y < kSprite; ++y) {
      // The pitch is in bytes and may exceed the 256 bytes of a row, so the step is taken on a
      // byte pointer before the cast.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(pixels) + y * pitch);
      for (int x = 0; x < kSprite; ++x) {
        const float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
        // Opaque inside 0.6 of the radius, fading to nothing at the rim: d = 0.8 gives 0.2 / 0.4 *
        // 255, cut to 127.
        const uint32_t a = d >= 1.0f ? 0 : (d < 0.6f ? 255 : static_cast<uint32_t>((1.0f - d) / 0.4f * 255.0f));
        row[x] = (a << 24) | (static_cast<uint32_t>(x * 4) << 16) | (static_cast<uint32_t>(y * 4) << 8) | 0x80;
      }
    }
    return OE_OK;
  }
};

struct Position {
  float x, y;
};

std::vector<Position> Positions(int n) {
  std::vector<Position> p(n);
  // A fixed seed, so both back ends are given the same sprites for the same count.
  uint32_t s = 12345;
  for (int i = 0; i < n; ++i) {
    s = s * 1664525u + 1013904223u;
    // At most 959, which keeps the 64-pixel sprite on the target.
    p[i].x = static_cast<float>((s >> 8) % (kWidth - kSprite));
    s = s * 1664525u + 1013904223u;
    p[i].y = static_cast<float>((s >> 8) % (kHeight - kSprite));
  }
  return p;
}

// One frame as the frame code and the image draw make it.
bool DrawFrame(Render& render, Texture* texture, const std::vector<Position>& positions, RenderState& state) {
  // RunFrames turns a false result into a benchmark error, so a lost device does not pass for a
  // fast frame.
  if (!render.IsDeviceReady()) return false;
  render.BeginFrame();
  const Color clear(0.1f, 0.1f, 0.2f, 1.0f);
  render.Clear(ClearTarget, &clear, 1.0f, 0);
  auto* vertices = render.GetVertexCache<SVertex2D>();
  auto* indices = render.GetIndexCache16();
  ShaderTextured* shader = render.TexturedMultShader();
  for (const Position& p : positions) {
    SVertex2D* v = nullptr;
    uint16_t* ix = nullptr;
    BufferAllocation<VertexBuffer<SVertex2D>> va;
    BufferAllocation<IndexBuffer<unsigned short>> ia;
    // A sprite without room in either cache is left out and the frame goes on with the next one.
    if (vertices->Allocate(4, &v, &va) != OE_OK || indices->Allocate(6, &ix, &ia) != OE_OK) continue;
    // The half-pixel shift lines texel centres up with Direct3D 9 pixel centres, giving one texel
    // to a pixel.
    const float l = p.x - 0.5f, t = p.y - 0.5f, r = l + kSprite, b = t + kSprite;
    v[0] = SVertex2D{l, t, 0, 1, 0xFFFFFFFFu, 0xFF, 0, 0};
    v[1] = SVertex2D{r, t, 0, 1, 0xFFFFFFFFu, 0xFF, 1, 0};
    v[2] = SVertex2D{r, b, 0, 1, 0xFFFFFFFFu, 0xFF, 1, 1};
    v[3] = SVertex2D{l, b, 0, 1, 0xFFFFFFFFu, 0xFF, 0, 1};
    // Indices count from the start of the shared vertex buffer, not from this sprite. With mFirst
    // = 8 they are 8, 9, 10, 8, 10, 11; mFirst + 3 has to fit in 16 bits.
    const uint16_t base = static_cast<uint16_t>(va.mFirst);
    ix[0] = base;
    ix[1] = static_cast<uint16_t>(base + 1);
    ix[2] = static_cast<uint16_t>(base + 2);
    ix[3] = base;
    ix[4] = static_cast<uint16_t>(base + 2);
    ix[5] = static_cast<uint16_t>(base + 3);
    // The buffers are taken from each allocation, so the state follows whichever buffer the caches
    // handed out for this sprite.
    state.mVertexBuffer = va.mBuffer->GetImpl();
    state.mIndexBuffer = ia.mBuffer->GetImpl();
    render.SetState(&state, true);
    shader->SetTexture(texture);
    shader->SetProjection(render.MutableProjection());
    // Passes the first index, two triangles, then the first vertex and the four vertices they use.
    render.DrawIndexed(PrimitiveTriangleList, ia.mFirst, 2, va.mFirst, 4);
  }
  render.EndFrame();
  render.Present();
  // The result of Execute decides whether the frame counts as drawn, so it comes after the frame
  // has been ended and presented.
  return render.Execute() == OE_OK;
}

// The concrete renderer type is kept as a parameter so that the recording back end's call list can
// be reached below.
template <class R>
void RunFrames(benchmark::State& bench, R& render, Texture* texture) {
  const std::vector<Position> positions = Positions(static_cast<int>(bench.range(0)));
  // One state object serves all frames: shader and blend mode are set once here, while DrawFrame
  // replaces the two buffers for each sprite.
  RenderState state;
  state.mShader = render.TexturedMultShader()->GetImpl();
  state.mBlendMode = BlendAlpha;
  for (auto _ : bench) {
    if (!DrawFrame(render, texture, positions, state)) {
      // After SkipWithError the loop has to be left by hand, as the library does not stop it.
      bench.SkipWithError("frame failed");
      break;
    }
    // The recorded calls would otherwise pile up over the iterations and distort memory use and
    // time. For the other renderer the statement is discarded at compile time, so it needs no such
    // member.
    if constexpr (std::is_same<R, RecordingRender>::value) render.mCalls.clear();
  }
  // Pixels per frame by sprite area: 500 sprites make 2,048,000, transparent corners included.
  const double pixels = static_cast<double>(bench.range(0)) * kSprite * kSprite;
  bench.SetItemsProcessed(bench.iterations() * bench.range(0));
  bench.counters["sprite_px/s"] =
      benchmark::Counter(pixels * static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
}

RenderInitParam ScreenParam() {
  RenderInitParam param;
  param.mWidth = kWidth;
  param.mHeight = kHeight;
  return param;
}

void BM_SpritesRecordingBackEnd(benchmark::State& bench) {
  RecordingRender render;
  if (render.InitRender(nullptr, ScreenParam()) != OE_OK) {
    bench.SkipWithError("init failed");
    return;
  }
  // Declared after the renderer it points to, so it is destroyed first.
  RecordingTexture texture(&render);
  RunFrames(bench, render, &texture);
}

void BM_SpritesSoftwareDevice(benchmark::State& bench) {
  RenderDX9 render;
  if (render.InitRender(nullptr, ScreenParam()) != OE_OK) {
    bench.SkipWithError("init failed");
    return;
  }
  Texture* texture = nullptr;
  SpriteData data;
  if (render.CreateTexture(&texture) != OE_OK || texture->Create(data) != OE_OK) {
    // The pointer starts as null and deleting null does nothing, so this one path serves a failure
    // of either call.
    delete texture;
    bench.SkipWithError("texture failed");
    return;
  }
  RunFrames(bench, render, texture);
  // Deleted here, while the renderer that created it is still alive.
  delete texture;
}

} // namespace

// Reported in microseconds, while the run that also rasterises uses milliseconds; mind the units
// when comparing the two.
BENCHMARK(BM_SpritesRecordingBackEnd)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpritesSoftwareDevice)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
