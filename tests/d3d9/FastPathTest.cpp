// The fast roads (blended blits, copied opaque spans, SIMD spans) give
// exactly the pixels of the general road.
#include "DeviceFixture.h"

#include "Platform/d3d9/PixelOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

using namespace d3d9;
using d3d9test::DeviceFixture;

namespace {

// How many pixels of two pictures of one size differ.
int DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // Walks a's length and indexes b alongside it, so b must hold at least as many pixels; an empty
  // a gives 0.
  int differing = 0;
  for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
  return differing;
}

// Takes exactly two draws per texel, so the generator ends in the same state whatever kinds come
// up, and the same seed gives the same texture and the same scene after it.
std::vector<uint32_t> RandomTexture(std::mt19937& rng, int w, int h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (uint32_t& p : px) {
    p = rng();
    // Plenty of fully transparent and fully opaque texels, as in sprites.
    const uint32_t kind = rng() % 4;
    // A quarter of the texels end up clear, a quarter opaque and half keep a random alpha. Clear
    // texels keep their random colour, so a road that lets that colour through where it should not
    // changes the picture.
    if (kind == 0) p &= 0x00FFFFFF;
    if (kind == 1) p |= 0xFF000000;
  }
  return px;
}

// One scene drawn with the given fast-path setting (its texture opaque
// throughout where asked); returns the pixels.
std::vector<uint32_t> DrawScene(bool fast, uint32_t seed, uint64_t& blits, bool opaque = false) {
  // Each random choice below comes from this one generator and none depends on `fast`, so two runs
  // with one seed draw the same quads in the same order. A draw made for one setting only would
  // shift everything after it.
  std::mt19937 rng(seed);
  DeviceFixture fx(160, 120);
  fx.Device()->SetFastPaths(fast);
  fx.Clear(0x40302010);
  std::vector<uint32_t> texels = RandomTexture(rng, 16, 12);
  // Applied after the texture is generated, so opaque and mixed runs of one seed differ in alpha
  // alone and share their quads.
  if (opaque)
    for (uint32_t& p : texels) p |= 0xFF000000u;
  IDirect3DTexture9* tex = fx.MakeTexture(16, 12, texels);
  fx.Device()->SetTexture(0, tex);
  // Lies inside the 160 by 120 target on all four sides, so quads can be cut at each edge of it.
  RECT scissor{7, 5, 150, 111};
  fx.Device()->SetScissorRect(&scissor);
  // Batches 0 to 5 pair each of the three blends with both filters, and 6 to 11 repeat that with
  // the scissor on. Batch 7, for instance, has blend 1, point filtering, scissor on and
  // programs[3].
  for (int batch = 0; batch < 12; ++batch) {
    fx.SetBlendMode(batch % 3);
    const DWORD filter = (batch / 3) % 2 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    fx.Device()->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    fx.Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    fx.Device()->SetRenderState(D3DRS_SCISSORTESTENABLE, batch >= 6 ? TRUE : FALSE);
    // Every textured program; the tint only blits while its amount is zero.
    const d3d9test::Program programs[] = {d3d9test::Program::TexturedMult, d3d9test::Program::Mob,
                                          d3d9test::Program::TexturedTint, d3d9test::Program::TexturedTint};
    fx.UseProgram(programs[batch % 4]);
    fx.SetColor2(1.0f, 0.5f, 0.25f, 0.75f);
    // The tint program is listed twice so that batches with batch % 4 == 3 run it with a different
    // specular value from the other batches.
    const uint32_t specular = batch % 4 == 3 ? 0x00004CB3u : 0x000000FFu;
    for (int i = 0; i < 40; ++i) {
      // The remainder is unsigned, so it becomes an int before 20 is taken off; otherwise small
      // values would wrap to huge ones. x runs from -20 to 179 and y from -20 to 139, which puts
      // some quads across each border.
      const float x = static_cast<float>(static_cast<int>(rng() % 200) - 20);
      const float y = static_cast<float>(static_cast<int>(rng() % 160) - 20);
      static const uint32_t colors[] = {0xFFFFFFFF, 0x80FFFFFF, 0xFF8040C0, 0x20FF00FF};
      const uint32_t color = colors[rng() % 4];
      // Sub-rectangles of the texture, some mirrored, some scaled.
      const int sx = static_cast<int>(rng() % 8), sy = static_cast<int>(rng() % 6);
      // The size is bounded by what is left after the start, so the rectangle stays inside the
      // texture: sx = 7 allows widths 1 to 9 and ends at texel 16 at the latest.
      const int sw = 1 + static_cast<int>(rng() % (16 - sx)), sh = 1 + static_cast<int>(rng() % (12 - sy));
      float u0 = sx / 16.0f, v0 = sy / 12.0f, u1 = (sx + sw) / 16.0f, v1 = (sy + sh) / 12.0f;
      // Swapping the ends mirrors the picture while the quad keeps its place and corner order.
      if (rng() % 3 == 0) std::swap(u0, u1);
      if (rng() % 4 == 0) std::swap(v0, v1);
      // At scale 1 a quad covers one pixel per texel, since its texture range is sw/16 of 16
      // texels. The occasional 1.5 breaks that ratio, and the 0.25 shift below breaks the
      // alignment to whole pixels.
      const float scale = rng() % 5 == 0 ? 1.5f : 1.0f;
      const float shift = rng() % 7 == 0 ? 0.25f : 0.0f;
      fx.AddQuad(x + shift, y, sw * scale, sh * scale, color, u0, v0, u1, v1, specular);
    }
    // The queued quads are drawn under the states set above, so the flush has to come before the
    // next turn changes them.
    EXPECT_EQ(D3D_OK, fx.FlushQuads());
  }
  blits = fx.Device()->RasterStats().blitQuads;
  // Copied out because the fixture, and the pixels it owns, end with this function. Only the final
  // picture is returned, with all twelve batches blended over one another.
  std::vector<uint32_t> out(fx.Pixels(), fx.Pixels() + 160 * 120);
  // Unbound before the release, so the device no longer refers to the texture when this function
  // gives up its own reference.
  fx.Device()->SetTexture(0, nullptr);
  tex->Release();
  return out;
}

} // namespace

TEST(FastPath, BlitsAndSpansMatchTheGeneralPath) {
  // An opaque picture's blits under the alpha blend at full colour copy it.
  for (const bool opaque : {false, true})
    for (uint32_t seed : {1u, 2u, 3u}) {
      uint64_t fastBlits = 0, generalBlits = 0;
      const std::vector<uint32_t> fast = DrawScene(true, seed, fastBlits, opaque);
      const std::vector<uint32_t> general = DrawScene(false, seed, generalBlits, opaque);
      // Without a lower bound the test could pass with no blit at all. Each scene queues 12 * 40 =
      // 480 quads, of which more than 100 must be blitted.
      EXPECT_GT(fastBlits, 100u) << "the scene must exercise the blit";
      // Shows that the switch really turns blits off; otherwise the reference picture could come
      // from the very code being checked.
      EXPECT_EQ(0u, generalBlits);
      // Comparing a count keeps a failure to one number instead of a dump of 19200 pixels.
      EXPECT_EQ(0, DifferingPixels(fast, general)) << "seed " << seed << (opaque ? ", opaque" : "");
    }
}

namespace {

// Rotated and scaled sprites, partly off the target: the general road with
// coordinates sampled from their planes against coordinates written out.
std::vector<uint32_t> DrawTurnedScene(bool fast, uint32_t seed) {
  std::mt19937 rng(seed);
  DeviceFixture fx(160, 120);
  fx.Device()->SetFastPaths(fast);
  fx.Clear(0x40302010);
  IDirect3DTexture9* square = fx.MakeTexture(16, 16, RandomTexture(rng, 16, 16));
  // Thirteen and seven are not powers of two, so steps of one texel in this texture are not exact
  // in binary floating point, unlike those of the 16 by 16 one.
  IDirect3DTexture9* odd = fx.MakeTexture(13, 7, RandomTexture(rng, 13, 7));
  const d3d9test::Program programs[] = {d3d9test::Program::TexturedMult, d3d9test::Program::Mob,
                                        d3d9test::Program::TexturedTint};
  for (int batch = 0; batch < 24; ++batch) {
    fx.Device()->SetTexture(0, batch % 2 ? odd : square);
    fx.SetBlendMode(batch % 3);
    const DWORD filter = (batch / 3) % 2 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    fx.Device()->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    fx.Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    const DWORD address = (batch / 6) % 2 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
    fx.Device()->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
    fx.Device()->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
    // The batch / 12 term moves the programs on by one in the second half, so a blend is not tied
    // to one program: batch 4 has blend 1 with programs[1], batch 16 has blend 1 with programs[2].
    fx.UseProgram(programs[(batch / 12 + batch) % 3]);
    fx.SetColor2(1.0f, 0.5f, 0.25f, 0.75f);
    for (int i = 0; i < 30; ++i) {
      const float cx = static_cast<float>(rng() % 200) - 20.0f, cy = static_cast<float>(rng() % 160) - 20.0f;
      // From 0 to 6.27 radians, just short of a full turn.
      const float angle = static_cast<float>(rng() % 628) / 100.0f;
      const float size = 2.0f + static_cast<float>(rng() % 400) / 10.0f;
      // Both carry half the edge length, so corner offsets of -1 and 1 can be turned and sized in
      // one step. At angle 0 and size 10, c is 5 and s is 0, and the first corner lies at (cx - 5,
      // cy - 5).
      const float c = std::cos(angle) * size * 0.5f, s = std::sin(angle) * size * 0.5f;
      static const uint32_t colors[] = {0xFFFFFFFF, 0x80FFFFFF, 0xFF8040C0, 0x20FF00FF};
      const bool shaded = rng() % 4 == 0; // a colour per corner
      // Under clamp the same 2.5 stretches the border texels over the part beyond 1.
      const float reach = rng() % 3 == 0 ? 2.5f : 1.0f; // texture repeats under wrap
      const float dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1};
      const float uu[4] = {0, reach, reach, 0}, vv[4] = {0, 0, reach, reach};
      d3d9test::SpriteVertex q[4];
      // The elements of a braced list are evaluated left to right, so the colour draws of shaded
      // quads come in corner order. Unshaded quads draw nothing here and take their colour from i.
      for (int k = 0; k < 4; ++k)
        q[k] = {cx + dx[k] * c - dy[k] * s, cy + dx[k] * s + dy[k] * c, 0, 1,
                shaded ? colors[rng() % 4] : colors[i % 4], 0x000000FFu, uu[k], vv[k]};
      fx.AddVertexQuad(q);
    }
    EXPECT_EQ(D3D_OK, fx.FlushQuads());
  }
  std::vector<uint32_t> out(fx.Pixels(), fx.Pixels() + 160 * 120);
  fx.Device()->SetTexture(0, nullptr);
  square->Release();
  odd->Release();
  return out;
}

} // namespace

TEST(FastPath, TurnedSpritesMatchTheGeneralPath) {
  for (uint32_t seed : {4u, 5u}) {
    const std::vector<uint32_t> fast = DrawTurnedScene(true, seed);
    const std::vector<uint32_t> general = DrawTurnedScene(false, seed);
    EXPECT_EQ(0, DifferingPixels(fast, general)) << "seed " << seed;
  }
}

TEST(FastPath, SimdSpansMatchScalarFormulas) {
  using namespace d3d9::raster;
  std::mt19937 rng(7);
  const BlendKind kinds[] = {BlendKind::Opaque, BlendKind::Alpha, BlendKind::Additive};
  // Row k has to describe the same blend as kinds[k], because the generic result is compared with
  // the scalar result for that kind.
  const BlendFactors generic[] = {{2, 1, 2, 1}, {5, 6, 2, 2}, {5, 2, 2, 2}};
  for (int round = 0; round < 200; ++round) {
    // Lengths 1 to 37 give spans shorter than a vector as well as spans that leave a remainder
    // after whole vectors.
    const int n = 1 + static_cast<int>(rng() % 37);
    std::vector<uint32_t> src(n), dst(n);
    for (int i = 0; i < n; ++i) {
      src[i] = rng();
      dst[i] = rng();
      // The two steps may both hit, and then the second wins: about a third of the sources end up
      // clear, two ninths opaque, and the rest keep a random alpha.
      if (rng() % 3 == 0) src[i] |= 0xFF000000;
      if (rng() % 3 == 0) src[i] &= 0x00FFFFFF;
    }
    const uint32_t mods[] = {0xFFFFFFFFu, static_cast<uint32_t>(rng())};
    for (uint32_t mod : mods)
      for (int k = 0; k < 3; ++k) {
        // Blending works in place, so each variant needs its own copy of the same destination.
        std::vector<uint32_t> a = dst, b = dst, c = dst;
        BlendSpan(kinds[k], BlendFactors{}, src.data(), mod, a.data(), n);
        BlendSpanScalar(kinds[k], BlendFactors{}, src.data(), mod, b.data(), n);
        BlendSpan(BlendKind::Generic, generic[k], src.data(), mod, c.data(), n);
        // The scalar result is the expected side in both checks. An assert ends the test at the
        // first mismatch.
        ASSERT_EQ(b, a) << "kind " << k;
        ASSERT_EQ(b, c) << "generic factors, kind " << k;
      }
  }
}

namespace {

// The sampling rule written out plainly: positions in 1/256 texel steps,
// rounded; per-channel lerps with weights (256 - f, f), rounded.
int RefFloor(double t) {
  // Written as a negated range test so that NaN, which fails every comparison, also lands here.
  // Converting NaN or a value outside int's range would be undefined, so those all become
  // INT32_MIN, which the folding then maps to a valid texel.
  if (!(t > -2147483648.0 && t < 2147483648.0)) return INT32_MIN;
  return static_cast<int>(std::floor(t));
}
int RefFold(int i, int size, uint32_t mode) {
  // C++ remainders keep the sign of the dividend, hence the added size: for i = -1 and size 16, -1
  // + 16 gives 15. Modes other than 1 clamp to the first or last texel.
  if (mode == 1) return ((i % size) + size) % size;
  return i < 0 ? 0 : (i >= size ? size - 1 : i);
}
uint32_t RefLerp(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t out = 0;
  // Each channel is worked out alone. For 10 and 20 with f = 64 the sum is 1920 + 1280 + 128 =
  // 3328, and the shift gives 13. The largest sum is 255 * 256 + 128 = 65408, so a result never
  // exceeds 255 or spills into the next channel.
  for (int sh = 0; sh < 32; sh += 8)
    out |= ((((a >> sh) & 255) * (256 - f) + ((b >> sh) & 255) * f + 128) >> 8) << sh;
  return out;
}
uint32_t RefSample(const std::vector<uint32_t>& t, int w, int h, uint32_t mode, bool linear, float u, float v) {
  // A coordinate of exactly 1 lands one past the last texel: with w = 16 the index 16 wraps to 0
  // or clamps to 15.
  if (!linear) return t[RefFold(RefFloor(u * static_cast<float>(w)), w, mode) +
                       RefFold(RefFloor(v * static_cast<float>(h)), h, mode) * w];
  // Taking off half a texel puts texel centres on whole numbers: u = 0.5/16 with w = 16 gives tu =
  // 0, which is texel 0 with no share of its neighbour.
  const int tu = RefFloor((u * static_cast<float>(w) - 0.5f) * 256.0f + 0.5f);
  const int tv = RefFloor((v * static_cast<float>(h) - 0.5f) * 256.0f + 0.5f);
  // The arithmetic shift rounds down and the low eight bits stay a positive fraction, for negative
  // positions too. At u = 0 with w = 16, tu is -128, so x0 is -1 and the fraction 128: an even mix
  // of texels 15 and 0 under wrap, plain texel 0 under clamp.
  const int x0 = tu >> 8, y0 = tv >> 8;
  // Each neighbour is folded on its own, since x0 + 1 may cross the border when x0 does not. The
  // shift by 8 has already made x0 small enough that adding one cannot overflow, even for
  // INT32_MIN.
  const int xa = RefFold(x0, w, mode), xb = RefFold(x0 + 1, w, mode);
  const int ya = RefFold(y0, h, mode), yb = RefFold(y0 + 1, h, mode);
  // The rows are mixed first and the columns after. Each step rounds to eight bits, so the other
  // order could give a different last bit.
  const uint32_t top = RefLerp(t[ya * w + xa], t[ya * w + xb], tu & 255);
  const uint32_t bottom = RefLerp(t[yb * w + xa], t[yb * w + xb], tu & 255);
  return RefLerp(top, bottom, tv & 255);
}

} // namespace

TEST(FastPath, SamplingFollowsTheWrittenRule) {
  using namespace d3d9::raster;
  std::mt19937 rng(11);
  std::vector<uint32_t> texels(16 * 8);
  for (uint32_t& t : texels) t = rng();
  const TextureView tex{texels.data(), 16, 8, 16};
  // NaN and the huge values take the out-of-range exit of RefFloor, 0.5/16 is the centre of a
  // column, and 1 is the first coordinate past the texture.
  const float specials[] = {std::nanf(""), 1e20f, -1e20f, 3e9f, -3e9f, 0.5f / 16, 1.0f};
  // Wide coordinates reach every folding case; inner ones keep whole groups
  // of four off the borders.
  const std::pair<float, float> ranges[] = {{-1.5f, 2.5f}, {0.0f, 1.0f}, {0.05f, 0.9f}};
  for (const auto& [lowest, highest] : ranges)
    for (uint32_t address : {1u, 3u})
      for (uint32_t filter : {1u, 2u}) {
        const Sampler s{address, address, filter, filter};
        std::uniform_real_distribution<float> coord(lowest, highest);
        // Lengths below four, exactly four, one group with three left over, and many whole groups.
        for (int n : {1, 3, 4, 7, 64}) {
          std::vector<float> u(n), v(n);
          std::vector<uint32_t> out(n);
          for (int i = 0; i < n; ++i) {
            u[i] = coord(rng);
            v[i] = coord(rng);
            // Specials are mixed only into the wide range, at about one in five, so the two
            // narrower ranges keep to ordinary coordinates.
            if (lowest < 0 && rng() % 5 == 0) u[i] = specials[rng() % 7];
            if (lowest < 0 && rng() % 5 == 0) v[i] = specials[rng() % 7];
          }
          Rasterizer::SampleSpanForTest(tex, s, u.data(), v.data(), n, false, out.data());
          for (int i = 0; i < n; ++i)
            ASSERT_EQ(RefSample(texels, 16, 8, address, filter == 2, u[i], v[i]), out[i])
                << "address " << address << " filter " << filter << " n " << n << " i " << i;
        }
      }
}

namespace {

// Small quads of every kind the game draws (units at fractional places,
// scaled and mirrored frames, turned sprites, bullets and particles, some
// with a colour per corner, some partly off the target) with every blend,
// filter, address mode and textured program; drawn as one list per batch.
std::vector<uint32_t> DrawSmallQuadScene(bool fast, uint32_t seed, d3d9::raster::Stats& stats) {
  std::mt19937 rng(seed);
  DeviceFixture fx(96, 80);
  fx.Device()->SetFastPaths(fast);
  fx.Clear(0x40302010);
  // The braces guarantee left-to-right evaluation, so the three textures take their random texels
  // in the listed order.
  IDirect3DTexture9* textures[] = {fx.MakeTexture(16, 16, RandomTexture(rng, 16, 16)),
                                   fx.MakeTexture(8, 8, RandomTexture(rng, 8, 8)),
                                   fx.MakeTexture(13, 7, RandomTexture(rng, 13, 7))};
  const d3d9test::Program programs[] = {d3d9test::Program::TexturedMult, d3d9test::Program::Mob,
                                        d3d9test::Program::TexturedTint};
  RECT scissor{3, 2, 90, 75};
  fx.Device()->SetScissorRect(&scissor);
  static const uint32_t colors[] = {0xFFFFFFFF, 0x80FFFFFF, 0xFF8040C0, 0x20FF00FF, 0x00FFFFFF};
  std::vector<uint32_t> out;
  // Texture, blend, the two filters and the address mode count like the digits of one number, 3 *
  // 3 * 2 * 2 * 2 = 72, so each combination comes up exactly once. Batch 40 has texture 1, blend
  // 1, point for shrinking, linear for enlarging, and wrap.
  for (int batch = 0; batch < 72; ++batch) {
    fx.Device()->SetTexture(0, textures[batch % 3]);
    fx.SetBlendMode((batch / 3) % 3);
    const DWORD minFilter = (batch / 9) % 2 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    // The order is the reverse of the line above, so the first nine batches already have different
    // filters for shrinking and enlarging, and a road that picks the wrong one shows up.
    const DWORD magFilter = (batch / 18) % 2 ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    fx.Device()->SetSamplerState(0, D3DSAMP_MINFILTER, minFilter);
    fx.Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, magFilter);
    const DWORD address = (batch / 36) % 2 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
    fx.Device()->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
    // Five shares no factor with 72, so mirroring in v falls on changing combinations of the other
    // states.
    fx.Device()->SetSamplerState(0, D3DSAMP_ADDRESSV, batch % 5 == 0 ? D3DTADDRESS_MIRROR : address);
    fx.Device()->SetRenderState(D3DRS_SCISSORTESTENABLE, batch % 4 == 1 ? TRUE : FALSE);
    fx.Device()->SetRenderState(D3DRS_CULLMODE, batch % 7 == 3 ? D3DCULL_CW : D3DCULL_NONE);
    // The batch / 6 term shifts the programs every six batches. Texture 0 meets programs[0] in
    // batch 0, programs[1] in batch 6 and programs[2] in batch 12.
    fx.UseProgram(programs[(batch + batch / 6) % 3]);
    fx.SetColor2(1.0f, 0.5f, 0.25f, 0.75f);
    for (int i = 0; i < 24; ++i) {
      const float cx = static_cast<float>(rng() % 11000) / 100.0f - 7.0f;
      const float cy = static_cast<float>(rng() % 9400) / 100.0f - 7.0f;
      const int kind = static_cast<int>(rng() % 5);
      // 0: unturned at a fractional place; 1: unturned, scaled, maybe
      // mirrored; 2: turned, 1 to 40 pixels across; 3: turned, 30 to 70; 4: four loose
      // corners (bent, crossed, the triangles overlapping).
      const float angle = kind >= 2 ? static_cast<float>(rng() % 6283) / 1000.0f : 0.0f;
      const float sx = kind == 0   ? 8.0f + static_cast<float>(rng() % 5) * 4.0f
                       : kind == 3 ? 30.0f + static_cast<float>(rng() % 400) / 10.0f // larger than a small pair
                                   : 1.0f + static_cast<float>(rng() % 390) / 10.0f;
      // Kind 0 stays square without a draw; the others are square about half the time. The number
      // of draws depends on the kind but not on `fast`, so both runs stay in step.
      const float sy = kind == 0 ? sx : rng() % 2 ? sx : 1.0f + static_cast<float>(rng() % 390) / 10.0f;
      const float c = std::cos(angle), s = std::sin(angle);
      const bool shaded = rng() % 5 == 0; // a colour per corner
      const uint32_t color = colors[rng() % 5];
      float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
      if (kind == 1 && rng() % 3 == 0) std::swap(u0, u1);
      if (kind == 1 && rng() % 3 == 0) std::swap(v0, v1);
      // Set after the mirroring, so it replaces the far ends: a quad mirrored to run from 1 to 0
      // now runs from 1 to 2.5.
      if (rng() % 4 == 0) u1 = v1 = 2.5f; // repeats under wrap
      const uint32_t specular = rng() % 3 == 0 ? 0x00004CB3u : 0x000000FFu;
      const float dx[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, dy[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
      const float uu[4] = {u0, u1, u1, u0}, vv[4] = {v0, v0, v1, v1};
      d3d9test::SpriteVertex q[4];
      for (int k = 0; k < 4; ++k) {
        float px = dx[k] * sx, py = dy[k] * sy;
        if (kind == 4) {
          // Loose corners ignore sx and sy. Each lies within 10 pixels of the centre along both
          // axes before the turn below.
          px = static_cast<float>(rng() % 2000) / 100.0f - 10.0f;
          py = static_cast<float>(rng() % 2000) / 100.0f - 10.0f;
        }
        q[k] = {cx + px * c - py * s, cy + px * s + py * c, 0, 1, shaded ? colors[rng() % 5] : color, specular,
                uu[k], vv[k]};
      }
      fx.AddVertexQuad(q);
    }
    EXPECT_EQ(D3D_OK, fx.FlushQuads());
    // Every batch's picture counts: later batches would cover earlier ones.
    out.insert(out.end(), fx.Pixels(), fx.Pixels() + 96 * 80);
  }
  // Read after the last batch, while the device still exists.
  stats = fx.Device()->RasterStats();
  fx.Device()->SetTexture(0, nullptr);
  for (IDirect3DTexture9* t : textures) t->Release();
  return out;
}

} // namespace

TEST(FastPath, SmallTurnedAndScaledQuadsMatchTheGeneralPath) {
  for (uint32_t seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
    d3d9::raster::Stats fastStats, generalStats;
    const std::vector<uint32_t> fast = DrawSmallQuadScene(true, seed, fastStats);
    const std::vector<uint32_t> general = DrawSmallQuadScene(false, seed, generalStats);
    EXPECT_GT(fastStats.rectQuads, 50u) << "the scene must exercise the rectangle road";
    // The paired count is demanded only where the processor has AVX2; the picture comparison below
    // applies on any machine.
    if (__builtin_cpu_supports("avx2")) {
      EXPECT_GT(fastStats.pairedQuads, 40u) << "and the paired road";
    }
    // With the fast roads off none of these counters may move, which keeps the general picture an
    // independent reference.
    EXPECT_EQ(0u, generalStats.rectQuads + generalStats.pairedQuads + generalStats.blitQuads);
    EXPECT_EQ(0, DifferingPixels(fast, general)) << "seed " << seed;
  }
}

namespace {

// Whole frames drawn at fractional places from textures of awkward widths,
// whose column fractions vary by one across a row, and from a power-of-two
// one whose fraction is one throughout: 1:1, mirrored, halved.
std::vector<uint32_t> DrawWholeFrames(bool fast, uint32_t seed, d3d9::raster::Stats& stats) {
  std::mt19937 rng(seed);
  DeviceFixture fx(128, 96);
  fx.Device()->SetFastPaths(fast);
  fx.Clear(0x40302010);
  const int sizes[][2] = {{48, 48}, {37, 21}, {13, 30}, {100, 9}, {32, 32}};
  std::vector<IDirect3DTexture9*> textures;
  for (const auto& s : sizes) textures.push_back(fx.MakeTexture(s[0], s[1], RandomTexture(rng, s[0], s[1])));
  static const uint32_t colors[] = {0xFFFFFFFF, 0x80FFFFFF, 0xFF8040C0};
  std::vector<uint32_t> out;
  // Batches b and b + 15 share texture and blend but differ in parity, so over 30 batches each
  // texture and blend pair is drawn both wrapped and clamped.
  for (int batch = 0; batch < 30; ++batch) {
    const int t = batch % 5;
    fx.Device()->SetTexture(0, textures[t]);
    fx.SetBlendMode((batch / 5) % 3);
    fx.Device()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    fx.Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    const DWORD address = batch % 2 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
    fx.Device()->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
    fx.Device()->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
    fx.UseProgram(batch % 3 ? d3d9test::Program::TexturedMult : d3d9test::Program::Mob);
    fx.SetColor2(1.0f, 0.5f, 0.25f, 0.75f);
    const float w = static_cast<float>(sizes[t][0]), h = static_cast<float>(sizes[t][1]);
    for (int i = 0; i < 12; ++i) {
      // Some partly off the target, so the clipped columns start mid-texture.
      const float x = static_cast<float>(rng() % 16000) / 100.0f - w * 0.5f - 10.0f;
      const float y = static_cast<float>(rng() % 12000) / 100.0f - h * 0.5f - 10.0f;
      const uint32_t color = colors[rng() % 3];
      const float scale = rng() % 3 == 0 ? 0.5f : 1.0f;
      // u1 is the complement of u0, so about half the frames are mirrored, with the corners still
      // in the same order.
      const float u0 = rng() % 2 ? 1.0f : 0.0f, u1 = 1.0f - u0;
      const float dx[4] = {0, w * scale, w * scale, 0}, dy[4] = {0, 0, h * scale, h * scale};
      const float uu[4] = {u0, u1, u1, u0}, vv[4] = {0, 0, 1, 1};
      d3d9test::SpriteVertex q[4];
      for (int k = 0; k < 4; ++k) q[k] = {x + dx[k], y + dy[k], 0, 1, color, 0x000000FFu, uu[k], vv[k]};
      fx.AddVertexQuad(q);
    }
    EXPECT_EQ(D3D_OK, fx.FlushQuads());
    // Each batch's picture is appended, so a difference that later batches would paint over still
    // counts.
    out.insert(out.end(), fx.Pixels(), fx.Pixels() + 128 * 96);
  }
  stats = fx.Device()->RasterStats();
  fx.Device()->SetTexture(0, nullptr);
  for (IDirect3DTexture9* t : textures) t->Release();
  return out;
}

} // namespace

TEST(FastPath, WholeFramesAtFractionalPlacesMatchTheGeneralPath) {
  for (uint32_t seed : {21u, 22u, 23u}) {
    d3d9::raster::Stats fastStats, generalStats;
    const std::vector<uint32_t> fast = DrawWholeFrames(true, seed, fastStats);
    const std::vector<uint32_t> general = DrawWholeFrames(false, seed, generalStats);
    // Out of 30 * 12 = 360 quads.
    EXPECT_GT(fastStats.rectQuads, 150u) << "the scene must run on the rectangle road";
    EXPECT_EQ(0, DifferingPixels(fast, general)) << "seed " << seed;
  }
}

namespace {

// A sprite frame: clear around a soft-edged blob with a hole, the blob
// reaching the frame's edge where `touches` (so clamped side columns read
// visible texels), noise in the clear texels' colour.
std::vector<uint32_t> SpriteFrame(std::mt19937& rng, int w, int h, bool touches) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  // A touching blob is centred on the left border, so the frame cuts it in half and its opaque
  // part meets column 0.
  const float cx = touches ? 0.0f : w * 0.5f, cy = h * 0.5f;
  const float rx = w * (touches ? 0.6f : 0.35f), ry = h * 0.35f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // d is the squared distance from the blob's centre in units of its radii, measured at the
      // pixel's centre; it reaches 1 on the rim.
      const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry, d = dx * dx + dy * dy;
      // Full inside 0.6, then a ramp that starts near 240 and falls to 0 at the rim; d = 0.75
      // gives 150.
      uint32_t alpha = d < 0.6f ? 255u : d < 1.0f ? static_cast<uint32_t>((1.0f - d) * 600.0f) : 0u;
      if (d < 0.08f) alpha = 0; // a hole
      px[static_cast<size_t>(y) * w + x] = (std::min(alpha, 255u) << 24) | (rng() & 0x00FFFFFFu);
    }
  return px;
}

// Unit-like frames at whole and fractional places, 1:1, mirrored, halved,
// enlarged and turned, under every blend and both sprite programs, clamped and
// wrapped; halfway through, two frames are written again (a clear one
// becomes visible, a visible one clear), so what is skipped must follow.
std::vector<uint32_t> DrawSpriteFrames(bool fast, uint32_t seed, d3d9::raster::Stats& stats) {
  std::mt19937 rng(seed);
  DeviceFixture fx(128, 96);
  fx.Device()->SetFastPaths(fast);
  fx.Clear(0x40302010);
  const int sizes[][2] = {{40, 30}, {64, 48}, {13, 21}, {37, 9}, {32, 32}};
  std::vector<IDirect3DTexture9*> textures;
  for (int t = 0; t < 5; ++t)
    textures.push_back(fx.MakeTexture(sizes[t][0], sizes[t][1], SpriteFrame(rng, sizes[t][0], sizes[t][1], t % 2 == 1)));
  // Copies row by row because the locked rows lie Pitch bytes apart, which may be more than the
  // width times four. The pixels must hold a full frame for texture t. A failed assert leaves only
  // this lambda, and the scene goes on.
  auto rewrite = [&](int t, const std::vector<uint32_t>& pixels) {
    D3DLOCKED_RECT lr;
    ASSERT_EQ(D3D_OK, textures[t]->LockRect(0, &lr, nullptr, 0));
    for (int y = 0; y < sizes[t][1]; ++y)
      std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, pixels.data() + static_cast<size_t>(y) * sizes[t][0],
                  static_cast<size_t>(sizes[t][0]) * 4);
    ASSERT_EQ(D3D_OK, textures[t]->UnlockRect(0));
  };
  static const uint32_t colors[] = {0xFFFFFFFF, 0x80FFFFFF, 0xFF8040C0, 0x00FFFFFF};
  std::vector<uint32_t> out;
  for (int batch = 0; batch < 36; ++batch) {
    // Texture 0 is drawn in batches 0 to 15 before this and 20 to 35 after it, and texture 2
    // likewise on both sides, so anything remembered about their clear texels must be renewed by
    // the rewrite.
    if (batch == 18) {
      std::vector<uint32_t> inverted = SpriteFrame(rng, sizes[0][0], sizes[0][1], false);
      // Flips every alpha bit: clear becomes opaque, opaque becomes clear, and a soft 150 becomes
      // 105.
      for (uint32_t& p : inverted) p ^= 0xFF000000u;
      rewrite(0, inverted);
      rewrite(2, std::vector<uint32_t>(static_cast<size_t>(sizes[2][0]) * sizes[2][1], 0x00FF00FFu));
    }
    const int t = batch % 5;
    fx.Device()->SetTexture(0, textures[t]);
    fx.SetBlendMode((batch / 5) % 3);
    fx.Device()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    fx.Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    const DWORD address = batch % 4 == 3 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
    fx.Device()->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
    fx.Device()->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
    fx.UseProgram(batch % 3 ? d3d9test::Program::TexturedMult : d3d9test::Program::Mob);
    fx.SetColor2(batch % 2 ? 1.0f : 0.5f, 1.0f, 0.25f, batch % 2 ? 1.0f : 0.75f);
    const float w = static_cast<float>(sizes[t][0]), h = static_cast<float>(sizes[t][1]);
    for (int i = 0; i < 14; ++i) {
      float x = static_cast<float>(rng() % 16000) / 100.0f - w * 0.5f - 10.0f;
      float y = static_cast<float>(rng() % 12000) / 100.0f - h * 0.5f - 10.0f;
      if (rng() % 4 == 0) x = std::floor(x), y = std::floor(y); // whole pixels: blitted
      // The repeated 1 makes three in five frames 1:1, the case that can be blitted once the place
      // is whole.
      const float scales[] = {1.0f, 1.0f, 1.0f, 0.5f, 1.5f};
      const float scale = scales[rng() % 5];
      const bool mirrored = rng() % 4 == 0;
      const uint32_t color = colors[rng() % 4];
      if (rng() % 3 == 0) {
        // Turned about its centre, as particles and bullets are.
        const float angle = static_cast<float>(rng() % 6283) / 1000.0f;
        // The scale is folded into c and s, so the frame keeps its centre at x + w / 2 when it
        // shrinks: with w = 40, scale 0.5 and angle 0, the left corners lie at x + 20 - 10.
        const float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
        const float dx[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, dy[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
        const float uu[4] = {0, 1, 1, 0}, vv[4] = {0, 0, 1, 1};
        d3d9test::SpriteVertex q[4];
        for (int k = 0; k < 4; ++k)
          q[k] = {x + w * 0.5f + dx[k] * w * c - dy[k] * h * s, y + h * 0.5f + dx[k] * w * s + dy[k] * h * c, 0, 1, color,
                  0x000000FFu, uu[k], vv[k]};
        fx.AddVertexQuad(q);
        // Turned frames are already queued; going on to AddQuad would draw an upright copy as
        // well. Their mirroring draw is spent but not used.
        continue;
      }
      fx.AddQuad(x, y, w * scale, h * scale, color, mirrored ? 1.0f : 0.0f, 0.0f, mirrored ? 0.0f : 1.0f, 1.0f);
    }
    EXPECT_EQ(D3D_OK, fx.FlushQuads());
    out.insert(out.end(), fx.Pixels(), fx.Pixels() + 128 * 96);
  }
  stats = fx.Device()->RasterStats();
  fx.Device()->SetTexture(0, nullptr);
  for (IDirect3DTexture9* t : textures) t->Release();
  return out;
}

} // namespace

TEST(FastPath, SpriteFramesWithClearBordersMatchTheGeneralPath) {
  for (uint32_t seed : {31u, 32u, 33u, 34u}) {
    d3d9::raster::Stats fastStats, generalStats;
    const std::vector<uint32_t> fast = DrawSpriteFrames(true, seed, fastStats);
    const std::vector<uint32_t> general = DrawSpriteFrames(false, seed, generalStats);
    // The three lower bounds are set against 36 * 14 = 504 quads, so each road has to carry a real
    // share of the scene before equal pictures mean anything.
    EXPECT_GT(fastStats.rectQuads, 150u) << "the scene must run on the rectangle road";
    EXPECT_GT(fastStats.blitQuads, 40u) << "the blit";
    if (__builtin_cpu_supports("avx2")) {
      EXPECT_GT(fastStats.pairedQuads, 60u) << "and the paired road";
    }
    EXPECT_EQ(0, DifferingPixels(fast, general)) << "seed " << seed;
  }
}
