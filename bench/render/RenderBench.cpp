// Alpha-blended 64 x 64 sprites on a 1024 x 768 target: the software device
// (one batched indexed draw per frame, vertices written every frame) against
// SDL2's software renderer drawing the same sprites. Prints both frame times
// (the fastest of the repetitions) and the pixel-rate ratio after the runs.
#include "Platform/d3d9/D3D9.h"
#include "Platform/d3d9/D3DX9Shader.h"
#include "Platform/d3d9/KnownShaders.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

using namespace d3d9;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSprite = 64;

// The field order and the 32-byte size go with the format code 0x41C2 given to CreateVertexBuffer
// and SetFVF, and sizeof(Vertex) is also the stream stride. A field added or moved here alone
// would make the device read the wrong bytes.
struct Vertex {
  float x, y, z, w;
  uint32_t diffuse, specular;
  float u, v;
};

std::vector<uint32_t> SpritePixels() {
  std::vector<uint32_t> px(kSprite * kSprite);
  for (int y = 0; y < kSprite; ++y)
    for (int x = 0; x < kSprite; ++x) {
      // Distance from the centre of the picture, which lies between pixels 31 and 32, as a
      // fraction of the 32-pixel radius.
      const float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
      // Alpha is full inside 0.6 of the radius, then falls linearly to 0 at the rim. Pixel (57,
      // 31) has d = 0.797, so its alpha is 0.203 / 0.4 * 255 = 129; the corner (0, 0) has d = 1.39
      // and gets 0.
      const uint32_t a = d >= 1.0f ? 0 : (d < 0.6f ? 255 : static_cast<uint32_t>((1.0f - d) / 0.4f * 255.0f));
      // x * 4 and y * 4 reach 252 at most, so neither channel spills into the one above it and no
      // masking is needed.
      px[y * kSprite + x] = (a << 24) | (static_cast<uint32_t>(x * 4) << 16) | (static_cast<uint32_t>(y * 4) << 8) | 0x80;
    }
  return px;
}

// Deterministic positions, every sprite wholly on the target.
std::vector<SDL_Rect> Positions(int n) {
  std::vector<SDL_Rect> r(n);
  // The fixed seed gives the same list for the same n, so the device and SDL draw identical
  // layouts.
  uint32_t s = 12345;
  for (int i = 0; i < n; ++i) {
    // A linear congruential step that relies on unsigned wrap-around. The low eight bits are
    // shifted out before the remainder is taken, because the low bits of such a generator repeat
    // quickly.
    s = s * 1664525u + 1013904223u;
    // The remainder is 0 to 959, so the right edge lies at 959 + 64 = 1023 at the furthest.
    r[i].x = static_cast<int>((s >> 8) % (kWidth - kSprite));
    s = s * 1664525u + 1013904223u;
    r[i].y = static_cast<int>((s >> 8) % (kHeight - kSprite));
    r[i].w = r[i].h = kSprite;
  }
  return r;
}

// Zero means not measured yet: Keep overwrites it with the first time it gets, and main leaves out
// a row that still has one.
struct Result {
  double deviceMs = 0;
  double sdlMs = 0;
};
// Keyed by sprite count, which pairs a device run with the SDL run of the same size. The map is
// ordered, so the table comes out in rising counts.
std::map<int, Result> gResults;

// The fastest run counts: other load on the machine only ever slows a run.
void Keep(double& slot, double ms) { slot = slot <= 0 ? ms : std::min(slot, ms); }

// kind 0: unscaled sprites (the blit); 1: each sprite rotated and scaled
// (the general road); 2: one 800 x 600 picture stretched over the target;
// 3: 12 x 16 quads at half-pixel positions; 4: turned additive particles;
// 5: 32 x 32 frames of the sprite picture, each turned its own way.
void RunDevice(benchmark::State& state, int kind) {
  // Kind 2 is registered without an argument, so state.range(0) must not be read for it.
  const int n = kind == 2 ? 1 : static_cast<int>(state.range(0));
  const int texW = kind == 2 ? 800 : kSprite, texH = kind == 2 ? 600 : kSprite;
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = kWidth;
  pp.BackBufferHeight = kHeight;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  IDirect3DDevice9* dev = nullptr;
  d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev);

  ID3DXBuffer* code = nullptr;
  ID3DXConstantTable* vsTable = nullptr;
  ID3DXConstantTable* psTable = nullptr;
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  // Both compilations store their result in the same code pointer, so the first buffer is released
  // before the second call overwrites it.
  D3DXCompileShader(kTexturedMultVertexShaderText, static_cast<UINT>(std::strlen(kTexturedMultVertexShaderText)),
                    nullptr, nullptr, "vertex_shader", "vs_1_1", D3DXSHADER_DEBUG, &code, nullptr, &vsTable);
  dev->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &vs);
  code->Release();
  D3DXCompileShader(kTexturedMultPixelShaderText, static_cast<UINT>(std::strlen(kTexturedMultPixelShaderText)),
                    nullptr, nullptr, "pixel_shader", "ps_2_0", D3DXSHADER_DEBUG, &code, nullptr, &psTable);
  dev->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &ps);
  code->Release();
  // Maps pixels to clip space for row vectors, with the translation in row 3. x = 0 goes to -1 and
  // x = 1024 to 1; y is negated, so y = 0 goes to 1 at the top and y = 768 to -1.
  D3DXMATRIX proj{};
  proj.m[0][0] = 2.0f / kWidth;
  proj.m[1][1] = -2.0f / kHeight;
  proj.m[2][2] = 1.0f;
  proj.m[3][0] = -1.0f;
  proj.m[3][1] = 1.0f;
  proj.m[3][3] = 1.0f;
  vsTable->SetMatrix(dev, vsTable->GetConstantByName(nullptr, "Proj"), &proj);

  IDirect3DTexture9* tex = nullptr;
  dev->CreateTexture(texW, texH, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
  D3DLOCKED_RECT lr;
  tex->LockRect(0, &lr, nullptr, 0);
  if (kind == 2) {
    uint32_t* px = static_cast<uint32_t*>(lr.pBits);
    // The product wraps at 32 bits and the shift clears its top byte, so the OR sets alpha to 0xFF
    // and the picture is opaque with varied colours.
    for (int i = 0; i < texW * texH; ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  } else {
    const std::vector<uint32_t> pixels = SpritePixels();
    std::memcpy(lr.pBits, pixels.data(), pixels.size() * 4);
  }
  tex->UnlockRect(0);

  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  // Four vertices per sprite, in a dynamic write-only buffer because each frame refills it.
  dev->CreateVertexBuffer(n * 4 * sizeof(Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x41C2, D3DPOOL_DEFAULT, &vb,
                          nullptr);
  // The size changes to four bytes an index from n = 10923, sooner than the format does at n =
  // 16384, so the buffer holds 6 * n indices of either width. 5000 sprites need 60000 bytes of
  // 16-bit indices.
  dev->CreateIndexBuffer(n * 6 * 2 > 65535 * 2 ? n * 6 * 4 : n * 6 * 2, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                         n * 4 > 65535 ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib, nullptr);
  // Must stay the same condition as the format chosen above, since it decides the width of the
  // indices written in the loop.
  const bool wide = n * 4 > 65535;

  dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  // All quads lie at z = 0 and blend over each other in index order, so depth plays no part
  // although the device has a depth buffer.
  dev->SetRenderState(D3DRS_ZENABLE, FALSE);
  dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Alpha gets its own factors, so the target's alpha is a plain sum while the colour is mixed by
  // source alpha.
  dev->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
  dev->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
  dev->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
  // Has to come after the general blend setup, which would otherwise put INVSRCALPHA back. The
  // source factor stays SRCALPHA, so a particle's alpha still scales what it adds.
  if (kind == 4) dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE); // additive
  dev->SetVertexShader(vs);
  dev->SetPixelShader(ps);
  dev->SetTexture(0, tex);
  dev->SetFVF(0x41C2);
  const std::vector<SDL_Rect> pos = Positions(n);

  // Timed by hand beside the library's own measurement, because the table in main needs a plain
  // number per frame. Device, shader and texture setup are already done here.
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Only the colour target is cleared; with depth testing off the depth buffer is never
    // consulted.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
    void* data = nullptr;
    // Offset and size 0 lock the whole buffer, and DISCARD gives up the old contents, so all n
    // quads have to be written again in each frame.
    vb->Lock(0, 0, &data, D3DLOCK_DISCARD);
    Vertex* v = static_cast<Vertex*>(data);
    for (int i = 0; i < n; ++i) {
      if (kind == 2) {
        // Direct3D 9 has pixel centres at whole coordinates, so edges at -0.5 and 1023.5 enclose
        // exactly columns 0 to 1023. The indices 0 to 3 need no offset because n is 1.
        v[0] = {-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0xFF, 0, 0};
        v[1] = {kWidth - 0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0xFF, 1, 0};
        v[2] = {kWidth - 0.5f, kHeight - 0.5f, 0, 1, 0xFFFFFFFF, 0xFF, 1, 1};
        v[3] = {-0.5f, kHeight - 0.5f, 0, 1, 0xFFFFFFFF, 0xFF, 0, 1};
        continue;
      }
      if (kind == 3) {
        // Glyph-sized quads at half-pixel positions: small triangles on the general road.
        const float l = pos[i].x + 0.5f - 0.5f, t = pos[i].y - 0.5f, r = l + 12, b = t + 16;
        v[4 * i + 0] = {l, t, 0, 1, 0xFFFFFFFF, 0xFF, 0, 0};
        // 12 / 64 = 0.1875 across and 16 / 64 = 0.25 down keep one texel to one pixel, taken from
        // the picture's top left corner.
        v[4 * i + 1] = {r, t, 0, 1, 0xFFFFFFFF, 0xFF, 12.0f / kSprite, 0};
        v[4 * i + 2] = {r, b, 0, 1, 0xFFFFFFFF, 0xFF, 12.0f / kSprite, 16.0f / kSprite};
        v[4 * i + 3] = {l, b, 0, 1, 0xFFFFFFFF, 0xFF, 0, 16.0f / kSprite};
        continue;
      }
      if (kind == 4) {
        // Particle-sized sprites, 8 to 32 pixels, each turned its own way:
        // about 450 pixels each, more than twice the drawing benchmark's
        // 12 to 16 pixel particles, which is most of the gap per particle.
        const float size = 8.0f + static_cast<float>((i * 7) % 25);
        // The size step 7 shares no factor with 25, so 25 particles in a row take each size from 8
        // to 32 once: 8, 15, 22, 29, 11 and so on.
        const float angle = static_cast<float>(i) * 0.37f;
        // Half the size is folded into the cosine and sine, so the corner signs below need only be
        // multiplied by c and s. Particle 0 has size 8 and angle 0, so c = 4, s = 0 and its
        // corners lie 4 pixels from the centre on each axis.
        const float c = std::cos(angle) * size * 0.5f, s = std::sin(angle) * size * 0.5f;
        const float cx = pos[i].x + 32.0f, cy = pos[i].y + 32.0f;
        const float dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1}, uu[4] = {0, 1, 1, 0}, vv[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k)
          v[4 * i + k] = {cx + dx[k] * c - dy[k] * s, cy + dx[k] * s + dy[k] * c, 0, 1, 0xC0FFE0A0, 0xFF, uu[k], vv[k]};
        continue;
      }
      if (kind == 5) {
        // An animation frame (a quarter of the picture) at a fractional
        // position, unscaled, turned as a unit or a tower turns.
        const float angle = static_cast<float>(i) * 0.61f;
        // 16 is half of the 32-pixel frame; the texture range of 0.5 is 32 texels, which keeps the
        // frame unscaled.
        const float c = std::cos(angle) * 16.0f, s = std::sin(angle) * 16.0f;
        // The fractions 0.3 and 0.7 make the samples fall between texels even for sprite 0, whose
        // angle is 0.
        const float cx = pos[i].x + 32.3f, cy = pos[i].y + 32.7f;
        const float dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1}, uu[4] = {0, 0.5f, 0.5f, 0}, vv[4] = {0, 0, 0.5f, 0.5f};
        for (int k = 0; k < 4; ++k)
          v[4 * i + k] = {cx + dx[k] * c - dy[k] * s, cy + dx[k] * s + dy[k] * c, 0, 1, 0xFFFFFFFF, 0xFF, uu[k], vv[k]};
        continue;
      }
      if (kind == 1) {
        // 30 degrees, scale 0.9: about the same pixel count as the blit.
        const float c = 0.9f * 0.8660254f * 32, s = 0.9f * 0.5f * 32;
        // The factors in c and s are the cosine and sine of 30 degrees, and 32 is half the sprite.
        // Adding 32 here turns it about the middle of its box.
        const float cx = pos[i].x + 32.0f, cy = pos[i].y + 32.0f;
        const float dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1}, uu[4] = {0, 1, 1, 0}, vv[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k)
          v[4 * i + k] = {cx + dx[k] * c - dy[k] * s, cy + dx[k] * s + dy[k] * c, 0, 1, 0xFFFFFFFF, 0xFF, uu[k], vv[k]};
        continue;
      }
      // With x = 100 the quad spans 99.5 to 163.5 and covers columns 100 to 163. Pixel centres
      // then meet texel centres, so the linear filter returns texels unmixed.
      const float l = pos[i].x - 0.5f, t = pos[i].y - 0.5f, r = l + kSprite, b = t + kSprite;
      v[4 * i + 0] = {l, t, 0, 1, 0xFFFFFFFF, 0xFF, 0, 0};
      v[4 * i + 1] = {r, t, 0, 1, 0xFFFFFFFF, 0xFF, 1, 0};
      v[4 * i + 2] = {r, b, 0, 1, 0xFFFFFFFF, 0xFF, 1, 1};
      v[4 * i + 3] = {l, b, 0, 1, 0xFFFFFFFF, 0xFF, 0, 1};
    }
    vb->Unlock();
    // The pointer variable is reused for the indices, so the vertices must be finished and
    // unlocked first.
    ib->Lock(0, 0, &data, D3DLOCK_DISCARD);
    for (int i = 0; i < n; ++i) {
      const uint32_t q = 4 * i;
      // Two triangles share the diagonal from corner 0 to corner 2, which needs the corners stored
      // in order around the quad. Sprite 1 gives 4, 5, 6, 4, 6, 7.
      const uint32_t idx[6] = {q, q + 1, q + 2, q, q + 2, q + 3};
      for (int k = 0; k < 6; ++k) {
        if (wide)
          static_cast<uint32_t*>(data)[6 * i + k] = idx[k];
        else
          static_cast<uint16_t*>(data)[6 * i + k] = static_cast<uint16_t>(idx[k]);
      }
    }
    ib->Unlock();
    dev->SetStreamSource(0, vb, 0, sizeof(Vertex));
    dev->SetIndices(ib);
    dev->BeginScene();
    // The whole frame is one draw of 4 * n vertices and 2 * n triangles, so the cost per draw call
    // is spread over all sprites.
    dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, n * 4, 0, n * 2);
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
  // A mean over the iterations of this run; Keep then picks the smallest mean among runs.
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  // Only the unscaled sprites have an SDL counterpart, so the other kinds stay out of the table.
  if (kind == 0) Keep(gResults[n].deviceMs, ms);
  double particlePixels = 0;
  // Repeats the size formula of the kind 4 branch and must change with it; for other kinds the
  // condition ends the loop at once.
  for (int i = 0; kind == 4 && i < n; ++i) particlePixels += std::pow(8.0 + (i * 7) % 25, 2);
  // Counts the area of the quads, transparent texels and overlaps included.
  const double pixels = kind == 2   ? double(kWidth) * kHeight
                        : kind == 4 ? particlePixels
                                    : double(n) * (kind == 3 ? 12 * 16 : kind == 5 ? 32 * 32 : kSprite * kSprite);
  // The counter holds the total for the run in millions, and kIsRate makes the library divide it
  // by the time.
  state.counters["Mpix/s"] = benchmark::Counter(pixels * state.iterations() / 1e6, benchmark::Counter::kIsRate);
  // Unbinding first lets go of the device's references, so the releases below can be the last
  // ones.
  dev->SetStreamSource(0, nullptr, 0, 0);
  dev->SetIndices(nullptr);
  dev->SetTexture(0, nullptr);
  vb->Release();
  ib->Release();
  tex->Release();
  vs->Release();
  ps->Release();
  vsTable->Release();
  psTable->Release();
  dev->Release();
  d3d->Release();
}

// Each entry only fixes the kind; the number must agree with the branches in RunDevice.
void BM_DeviceSprites(benchmark::State& state) { RunDevice(state, 0); }
void BM_DeviceRotatedSprites(benchmark::State& state) { RunDevice(state, 1); }
void BM_DeviceStretchedPicture(benchmark::State& state) { RunDevice(state, 2); }
void BM_DeviceSmallQuads(benchmark::State& state) { RunDevice(state, 3); }
void BM_DeviceRotatedAdditiveParticles(benchmark::State& state) { RunDevice(state, 4); }
void BM_DeviceRotatedFrames(benchmark::State& state) { RunDevice(state, 5); }

void BM_SdlSoftwareSprites(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  // The surface made from these pixels borrows the memory, so the vector has to outlive it.
  std::vector<uint32_t> pixels = SpritePixels();
  SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSprite, kSprite, 32, kSprite * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, sprite);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  const std::vector<SDL_Rect> pos = Positions(n);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // The same colour as the device's clear value 0xFF203040.
    SDL_SetRenderDrawColor(renderer, 0x20, 0x30, 0x40, 0xFF);
    SDL_RenderClear(renderer);
    for (const SDL_Rect& r : pos) SDL_RenderCopy(renderer, tex, nullptr, &r);
    SDL_RenderPresent(renderer);
    benchmark::ClobberMemory();
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  Keep(gResults[n].sdlMs, ms);
  state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(n) * kSprite * kSprite * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
  // The texture goes before its renderer, which would free it too, and the target goes last
  // because the renderer draws into it.
  SDL_DestroyTexture(tex);
  SDL_FreeSurface(sprite);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

} // namespace

// The counts match those of the SDL benchmark below; a count on one side only would give no table
// row.
BENCHMARK(BM_DeviceSprites)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceRotatedSprites)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceStretchedPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceSmallQuads)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceRotatedAdditiveParticles)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceRotatedFrames)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlSoftwareSprites)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Written out instead of BENCHMARK_MAIN so that the table can follow the runs.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%8s %14s %14s %10s\n", "sprites", "device ms", "SDL2 soft ms", "ratio");
  for (const auto& [n, r] : gResults) {
    // A benchmark filter can leave one side unmeasured; skipping the row also avoids dividing by
    // zero.
    if (r.deviceMs <= 0 || r.sdlMs <= 0) continue;
    // Above 1 the device is faster: 12 ms for SDL against 4 ms prints 3.00x.
    std::printf("%8d %14.3f %14.3f %9.2fx\n", n, r.deviceMs, r.sdlMs, r.sdlMs / r.deviceMs);
  }
  return 0;
}
