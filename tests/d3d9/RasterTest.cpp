// Pixel rules of the rasteriser: coverage, texel mapping, blending, scissor,
// primitive types, depth and clipping.
#include "DeviceFixture.h"
#include "GoldenImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace d3d9;
using d3d9test::DeviceFixture;
using d3d9test::GeomVertex;
using d3d9test::Program;

namespace {

// The fixture's width doubles as the pitch because its rows are passed as tightly packed. A
// mismatch is a non-fatal EXPECT, so the releases that follow it in a test still run, and the
// do/while wrapper makes the macro behave as one statement.
#define EXPECT_GOLDEN(name, fx)                                                                  \
  do {                                                                                           \
    std::string problem_ = testimg::CompareGolden(name, (fx).Pixels(), (fx).Width(), (fx).Height(), \
                                                  (fx).Width());                                 \
    EXPECT_TRUE(problem_.empty()) << problem_;                                                   \
  } while (0)

// Red climbs with x, green with y, and blue flips between 0x20 and 0xC0 on neighbouring texels, so
// a shift by one texel changes the colour clearly. In an 8x8 image texel (1, 0) is 0xFF2400C0,
// since 255 / 7 gives 36. Both sizes must be at least 2, because w - 1 and h - 1 are divisors.
std::vector<uint32_t> Checker(int w, int h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y) * w + x] = 0xFF000000u | (static_cast<uint32_t>(x * 255 / (w - 1)) << 16) |
                                           (static_cast<uint32_t>(y * 255 / (h - 1)) << 8) |
                                           (((x + y) & 1) ? 0xC0u : 0x20u);
  return px;
}

// Geometry in target pixels (the projection maps pixels to clip space).
GeomVertex G(float x, float y, uint32_t c, float z = 0.0f) { return GeomVertex{x, y, z, c}; }

} // namespace

TEST(RasterFill, EdgesOnPixelCentresFollowTheTopLeftRule) {
  DeviceFixture fx(32, 32);
  fx.Clear(0xFF000000);
  fx.SetBlendMode(0);
  // A rectangle whose edges run through pixel centres: left and top edges
  // own their pixels, right and bottom edges do not.
  std::vector<GeomVertex> rect = {G(2, 2, 0xFFFFFFFF), G(6, 2, 0xFFFFFFFF), G(6, 5, 0xFFFFFFFF),
                                  G(2, 2, 0xFFFFFFFF), G(6, 5, 0xFFFFFFFF), G(2, 5, 0xFFFFFFFF)};
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_TRIANGLELIST, rect, 2));
  // The rectangle from (2, 2) to (6, 5) must fill x 2 to 5 and y 2 to 4, which is 12 pixels. Its
  // two triangles share the diagonal, so a gap there shows up as a black pixel. Double coverage
  // would not show with an opaque fill; the additive test below looks for that.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(x >= 2 && x < 6 && y >= 2 && y < 5 ? 0xFFFFFFFFu : 0xFF000000u, fx.Pixel(x, y)) << x << "," << y;

  // Assorted slopes, vertices on and off pixel centres, both windings.
  std::vector<GeomVertex> tris = {
      G(10, 1, 0xFFFF0000), G(30, 9, 0xFFFF0000), G(12, 12, 0xFFFF0000), G(1.5f, 10.25f, 0xFF00FF00),
      G(9.75f, 14, 0xFF00FF00), G(3, 30.5f, 0xFF00FF00), G(20, 14, 0xFF0000FF), G(31, 31, 0xFF0000FF),
      G(14, 29.5f, 0xFF0000FF)};
  fx.Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_TRIANGLELIST, tris, 3));
  EXPECT_GOLDEN("fill_rules", fx);
}

TEST(RasterFill, SharedEdgesBlendOnceAndLeaveNoGaps) {
  DeviceFixture fx(48, 48);
  fx.Clear(0xFF000000);
  fx.SetBlendMode(2);
  fx.Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // Additive blending turns the colour into a coverage counter: over black, a pixel hit once reads
  // 0x101010, one hit twice would read 0x202020, and a gap stays 0.
  const uint32_t c = 0xFF101010;
  // A fan around an off-centre point, and a jittered grid inside an exact rectangle.
  std::vector<GeomVertex> fan;
  const int slices = 24;
  const float cx = 12.3f, cy = 12.7f, r = 10.0f;
  for (int i = 0; i < slices; ++i) {
    // The end angle uses the same expression as the next slice's start angle, so neighbouring
    // slices get the same rim point and truly share an edge. The last slice meets the first one
    // only up to float rounding.
    const float a0 = 6.2831853f * i / slices, a1 = 6.2831853f * (i + 1) / slices;
    fan.push_back(G(cx, cy, c));
    fan.push_back(G(cx + r * std::cos(a0), cy + r * std::sin(a0), c));
    fan.push_back(G(cx + r * std::cos(a1), cy + r * std::sin(a1), c));
  }
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_TRIANGLELIST, fan, slices));
  std::vector<GeomVertex> grid;
  const int n = 5;
  const float x0 = 25.0f, y0 = 24.5f, step = 5.25f;
  // The result depends on nothing but i and j, so adjoining cells get identical corners. Border
  // points are not moved across the border, which keeps the outline an exact rectangle. Interior
  // points shift by at most 0.74 in x and 0.58 in y, small against the 4.2 pixel cell, so no cell
  // folds over. For i = j = 1 the shifts are -0.74 and 0.29.
  auto point = [&](int i, int j) {
    float jx = (i == 0 || i == n) ? 0.0f : 0.37f * static_cast<float>(((i * 7 + j * 3) % 5) - 2);
    float jy = (j == 0 || j == n) ? 0.0f : 0.29f * static_cast<float>(((i * 3 + j * 5) % 5) - 2);
    return G(x0 + i * step * 0.8f + jx, y0 + j * step * 0.8f + jy, c);
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      grid.push_back(point(i, j));
      grid.push_back(point(i + 1, j));
      grid.push_back(point(i + 1, j + 1));
      grid.push_back(point(i, j));
      grid.push_back(point(i + 1, j + 1));
      grid.push_back(point(i, j + 1));
    }
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_TRIANGLELIST, grid, 2 * n * n));

  // The grid ends at x = 46 and y = 45.5. Rounding both ends up with ceil, as done below,
  // expresses the top-left rule: columns 25 to 45 and rows 25 to 45 belong to the grid, and column
  // 46, whose centres lie on the right edge, does not.
  const float gx1 = x0 + n * step * 0.8f, gy1 = y0 + n * step * 0.8f;
  // The fan is a 24-sided polygon, so its edges dip inside the circle. Its inscribed radius is 10
  // * cos(7.5 degrees), about 9.91, less a small margin for rounding. Pixels between this radius
  // and r depend on the slice edges, so they are checked for double blending and against the
  // golden image but not for gaps.
  const float inner = r * std::cos(3.14159265f / slices) - 0.01f;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      // Alpha is masked off because the cleared target already has it at 0xFF, where adding more
      // cannot show a second hit.
      const uint32_t p = fx.Pixel(x, y) & 0xFFFFFF;
      ASSERT_TRUE(p == 0 || p == 0x101010) << "blended twice at " << x << "," << y;
      const bool inGrid = x >= std::ceil(x0) && x < std::ceil(gx1) && y >= std::ceil(y0) && y < std::ceil(gy1);
      if (inGrid) {
        EXPECT_EQ(0x101010u, p) << "grid gap at " << x << "," << y;
      }
      if (std::hypot(x - cx, y - cy) < inner) {
        EXPECT_EQ(0x101010u, p) << "fan gap at " << x << "," << y;
      }
      if (x < 24 && !inGrid && std::hypot(x - cx, y - cy) > r) {
        EXPECT_EQ(0u, p) << x << "," << y;
      }
    }
  EXPECT_GOLDEN("shared_edges", fx);
}

TEST(RasterTexture, HalfPixelOffsetMapsTexelsOneToOne) {
  // Both filters must give the same picture. When a pixel centre falls exactly on a texel centre,
  // the bilinear weights collapse onto that one texel, so any offset error makes the linear pass
  // differ from the source.
  for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
    DeviceFixture fx(24, 24);
    fx.Clear(0xFF000000);
    fx.SetBlendMode(0);
    fx.Device()->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    fx.Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    const std::vector<uint32_t> texels = Checker(8, 8);
    IDirect3DTexture9* tex = fx.MakeTexture(8, 8, texels);
    fx.Device()->SetTexture(0, tex);
    fx.Device()->SetFastPaths(false);
    fx.AddQuad(4, 5, 8, 8, 0xFFFFFFFF);
    ASSERT_EQ(D3D_OK, fx.FlushQuads());
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        const bool in = x >= 4 && x < 12 && y >= 5 && y < 13;
        // Pixel (4, 5) must read texel 0 and pixel (11, 12) texel 63, with the clear colour
        // untouched all around.
        EXPECT_EQ(in ? texels[(y - 5) * 8 + (x - 4)] : 0xFF000000u, fx.Pixel(x, y)) << x << "," << y;
      }
    // The texture is unbound first so that the device no longer refers to it when the test gives
    // up its own reference.
    fx.Device()->SetTexture(0, nullptr);
    tex->Release();
  }
}

TEST(RasterTexture, FilteringAndAddressingGolden) {
  DeviceFixture fx(64, 32);
  fx.Clear(0xFF000000);
  fx.SetBlendMode(0);
  IDirect3DTexture9* tex = fx.MakeTexture(8, 8, Checker(8, 8));
  fx.Device()->SetTexture(0, tex);
  // Without the half-pixel step, bilinear filtering mixes neighbours.
  fx.AddQuad(2.5f, 2.5f, 8, 8, 0xFFFFFFFF);
  ASSERT_EQ(D3D_OK, fx.FlushQuads());
  // Magnified, point and linear; wrapped and clamped coordinates.
  fx.Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  fx.AddQuad(14, 2, 16, 16, 0xFFFFFFFF);
  // Each quad is flushed before the next sampler change, so it is drawn under the states set just
  // above it. Leaving out a flush would let a queued quad pick up later states.
  ASSERT_EQ(D3D_OK, fx.FlushQuads());
  fx.Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  fx.AddQuad(32, 2, 16, 16, 0xFFFFFFFF);
  ASSERT_EQ(D3D_OK, fx.FlushQuads());
  // The coordinates of the next quad reach from -1.0 to 2.5, so repeats are needed on both sides
  // of the 0 to 1 range. Negative values matter here, because a plain remainder would mirror or
  // misplace them.
  fx.Device()->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  fx.Device()->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  fx.AddQuad(50, 2, 12, 28, 0xFFFFFFFF, -0.5f, -1.0f, 1.0f, 2.5f);
  ASSERT_EQ(D3D_OK, fx.FlushQuads());
  fx.Device()->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  fx.Device()->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  fx.AddQuad(2, 20, 44, 10, 0xFFFFFFFF, -1.0f, -0.5f, 2.0f, 1.5f);
  ASSERT_EQ(D3D_OK, fx.FlushQuads());
  EXPECT_GOLDEN("texture_filtering", fx);
  fx.Device()->SetTexture(0, nullptr);
  tex->Release();
}

TEST(RasterBlend, ModesCombineColourAndAddAlpha) {
  // Background 0x80204060; texel 0x80FF8000 drawn with each mode.
  struct Case {
    int mode;
    uint32_t color;
    uint32_t expected;
  } cases[] = {
      {0, 0xFFFFFFFF, 0x80FF8000}, // opaque: the shaded texel replaces the target
      {1, 0xFFFFFFFF, 0xFF906030}, // alpha: colour mixed by source alpha, alphas added
      {2, 0xFFFFFFFF, 0xFFA08060}, // additive: colour x alpha added, alphas added
      {1, 0x80FFFFFF, 0xC0585048}, // the vertex colour modulates alpha first
  };
  // Red of the second row: source alpha 0x80 is about 0.502, so 255 * 0.502 + 32 * 0.498 gives
  // 144, or 0x90, and the alphas 0x80 + 0x80 saturate at 0xFF. In the last row the vertex alpha
  // halves the source alpha to 0x40, so red becomes 64 + 24 = 0x58 and alpha 0x40 + 0x80 = 0xC0
  // without saturating.
  for (const Case& c : cases) {
    DeviceFixture fx(8, 8);
    fx.Clear(0x80204060);
    fx.SetBlendMode(c.mode);
    IDirect3DTexture9* tex = fx.MakeTexture(1, 1, {0x80FF8000});
    fx.Device()->SetTexture(0, tex);
    fx.AddQuad(2, 2, 4, 4, c.color, 0.5f, 0.5f, 0.5f, 0.5f);
    ASSERT_EQ(D3D_OK, fx.FlushQuads());
    EXPECT_EQ(c.expected, fx.Pixel(3, 3)) << "mode " << c.mode << std::hex << " got " << fx.Pixel(3, 3);
    // Pixel (1, 1) lies just outside the quad and must keep the clear colour, alpha included.
    EXPECT_EQ(0x80204060u, fx.Pixel(1, 1));
    fx.Device()->SetTexture(0, nullptr);
    tex->Release();
  }
}

TEST(RasterBlend, ModesGolden) {
  DeviceFixture fx(96, 32);
  // Background with a horizontal gradient in colour and alpha.
  fx.Clear(0xFF000000);
  fx.SetBlendMode(0);
  std::vector<uint32_t> grad(96);
  // Alpha runs from 0 at the left to 255 at the right over a constant colour. Drawn in mode 0, it
  // is stored in the target, so the later modes add their alpha to many different starting values.
  for (int x = 0; x < 96; ++x) grad[x] = (static_cast<uint32_t>(x * 255 / 95) << 24) | 0x00406080u;
  IDirect3DTexture9* bg = fx.MakeTexture(96, 1, grad);
  fx.Device()->SetTexture(0, bg);
  fx.AddQuad(0, 0, 96, 32, 0xFFFFFFFF);
  ASSERT_EQ(D3D_OK, fx.FlushQuads());
  std::vector<uint32_t> spot(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The spot fades linearly from its centre at (7.5, 7.5). The four middle texels get alpha
      // 232, and the corners, at d about 1.33, get 0. The test for d >= 1 is needed because
      // converting a negative float to an unsigned integer is undefined.
      const float d = std::hypot(x - 7.5f, y - 7.5f) / 8.0f;
      const uint32_t a = d >= 1.0f ? 0 : static_cast<uint32_t>((1.0f - d) * 255.0f);
      spot[y * 16 + x] = (a << 24) | 0x00F0A020u;
    }
  IDirect3DTexture9* tex = fx.MakeTexture(16, 16, spot);
  fx.Device()->SetTexture(0, tex);
  // Each mode has its own 32-pixel column; mode 1 starts its quads at x 36 and 44. The second quad
  // overlaps the first, so the golden image also covers blending over pixels that were just
  // blended, with a scaled texture and a translucent tint.
  for (int mode = 0; mode < 3; ++mode) {
    fx.SetBlendMode(mode);
    fx.AddQuad(4.0f + 32 * mode, 2, 16, 16, 0xFFFFFFFF);
    fx.AddQuad(12.0f + 32 * mode, 12, 18, 18, 0xC080FFFF);
    ASSERT_EQ(D3D_OK, fx.FlushQuads());
  }
  EXPECT_GOLDEN("blend_modes", fx);
  fx.Device()->SetTexture(0, nullptr);
  tex->Release();
  bg->Release();
}

TEST(RasterScissor, ClipsDrawingAndClears) {
  DeviceFixture fx(32, 32);
  fx.Clear(0xFF102030);
  fx.SetBlendMode(0);
  IDirect3DTexture9* tex = fx.MakeTexture(1, 1, {0xFFFFFFFF});
  fx.Device()->SetTexture(0, tex);
  // Right and bottom are exclusive, so the rectangle admits x 5 to 19 and y 6 to 17. The first
  // quad reaches past the target on all sides, which leaves the scissor as the sole limit on what
  // is drawn.
  RECT r{5, 6, 20, 18};
  fx.Device()->SetScissorRect(&r);
  fx.Device()->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  fx.AddQuad(-10, -10, 60, 60, 0xFFFF8040);
  ASSERT_EQ(D3D_OK, fx.FlushQuads());
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      EXPECT_EQ(x >= 5 && x < 20 && y >= 6 && y < 18 ? 0xFFFF8040u : 0xFF102030u, fx.Pixel(x, y));
  fx.AddQuad(18, 2, 10, 25, 0xFF2080FF);
  ASSERT_EQ(D3D_OK, fx.FlushQuads());
  EXPECT_GOLDEN("scissor", fx);
  // Clears are clipped too, as on Direct3D 9.
  fx.Clear(0xFF000000);
  // (5, 6) and (19, 17) are the first and last pixels inside the rectangle, while (20, 17) is one
  // column past its right edge and keeps the first clear colour.
  EXPECT_EQ(0xFF102030u, fx.Pixel(0, 0));
  EXPECT_EQ(0xFF000000u, fx.Pixel(5, 6));
  EXPECT_EQ(0xFF000000u, fx.Pixel(19, 17));
  EXPECT_EQ(0xFF102030u, fx.Pixel(20, 17));
  fx.Device()->SetTexture(0, nullptr);
  tex->Release();
}

TEST(RasterPrimitives, EveryPrimitiveTypeGolden) {
  DeviceFixture fx(64, 48);
  fx.Clear(0xFF000000);
  fx.SetBlendMode(0);
  // The triangle strip needs this: its first triangle, (14, 2), (14, 14), (22, 3), runs
  // counter-clockwise on screen, and the default cull mode would drop it.
  fx.Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  std::vector<GeomVertex> points = {G(10, 10, 0xFFFFFFFF), G(12.4f, 10.6f, 0xFFFF0000), G(2.5f, 3.5f, 0xFF00FF00)};
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_POINTLIST, points, 3));
  EXPECT_EQ(0xFFFFFFFFu, fx.Pixel(10, 10));
  // A point lands on the pixel with the nearest centre, so (12.4, 10.6) colours (12, 11). The
  // third point sits halfway between centres and is left to the golden image.
  EXPECT_EQ(0xFFFF0000u, fx.Pixel(12, 11));
  std::vector<GeomVertex> lines = {G(1, 20, 0xFFFF0000), G(30, 26, 0xFF0000FF), G(5, 40, 0xFF00FF00),
                                   G(9, 22, 0xFFFFFF00)};
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_LINELIST, lines, 2));
  std::vector<GeomVertex> strip = {G(34, 2, 0xFFFFFFFF), G(60, 4, 0xFFFF00FF), G(50, 20, 0xFF00FFFF),
                                   G(36, 10, 0xFFFFFFFF)};
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_LINESTRIP, strip, 3));
  std::vector<GeomVertex> tstrip = {G(14, 2, 0xFFFF0000), G(14, 14, 0xFF00FF00), G(22, 3, 0xFF0000FF),
                                    G(23, 15, 0xFFFFFFFF), G(30, 2, 0xFFFF0000)};
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_TRIANGLESTRIP, tstrip, 3));
  std::vector<GeomVertex> fan = {G(48, 36, 0xFFFFFFFF), G(62, 36, 0xFFFF0000), G(58, 46, 0xFF00FF00),
                                 G(44, 47, 0xFF0000FF), G(36, 30, 0xFFFFFF00)};
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_TRIANGLEFAN, fan, 3));
  EXPECT_GOLDEN("primitives", fx);
}

TEST(RasterPrimitives, CullModesFollowScreenWinding) {
  // Clockwise on screen (y down) is drawn under the default D3DCULL_CCW.
  std::vector<GeomVertex> cw = {G(1, 1, 0xFFFFFFFF), G(7, 1, 0xFFFFFFFF), G(1, 7, 0xFFFFFFFF)};
  // Swapping the last two vertices reverses the winding but keeps the covered area, so a
  // difference in the result comes from culling alone. Pixel (2, 2), read below, is inside both.
  std::vector<GeomVertex> ccw = {cw[0], cw[2], cw[1]};
  struct Case {
    DWORD cull;
    bool cwDrawn, ccwDrawn;
  } cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};
  for (const Case& c : cases) {
    for (int which = 0; which < 2; ++which) {
      DeviceFixture fx(8, 8);
      fx.Clear(0xFF000000);
      fx.SetBlendMode(0);
      fx.Device()->SetRenderState(D3DRS_CULLMODE, c.cull);
      ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_TRIANGLELIST, which == 0 ? cw : ccw, 1));
      EXPECT_EQ((which == 0 ? c.cwDrawn : c.ccwDrawn) ? 0xFFFFFFFFu : 0xFF000000u, fx.Pixel(2, 2));
    }
  }
}

TEST(RasterDepth, TestAndWriteWhereAsked) {
  DeviceFixture fx(16, 16);
  fx.Clear(0xFF000000);
  fx.SetBlendMode(0);
  auto quad = [](float z, uint32_t c) {
    return std::vector<GeomVertex>{G(0, 0, c, z), G(16, 0, c, z), G(16, 16, c, z),
                                   G(0, 0, c, z), G(16, 16, c, z), G(0, 16, c, z)};
  };
  fx.Device()->SetRenderState(D3DRS_ZENABLE, TRUE);
  fx.Device()->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_TRIANGLELIST, quad(0.5f, 0xFFFF0000), 2));
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_TRIANGLELIST, quad(0.7f, 0xFF00FF00), 2));
  EXPECT_EQ(0xFFFF0000u, fx.Pixel(8, 8)) << "farther draw hidden";
  // The stored depth is 0.5 from the red draw and must stay so while writes are off. The 0.2 quad
  // passes the test without changing it, and the 0.4 quad then probes the value: it passes against
  // 0.5 but would fail against 0.2.
  fx.Device()->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_TRIANGLELIST, quad(0.2f, 0xFF0000FF), 2));
  EXPECT_EQ(0xFF0000FFu, fx.Pixel(8, 8));
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_TRIANGLELIST, quad(0.4f, 0xFFFFFFFF), 2));
  EXPECT_EQ(0xFFFFFFFFu, fx.Pixel(8, 8)) << "the 0.2 draw did not write depth";
  fx.Device()->SetRenderState(D3DRS_ZENABLE, FALSE);
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_TRIANGLELIST, quad(0.9f, 0xFF00FFFF), 2));
  EXPECT_EQ(0xFF00FFFFu, fx.Pixel(8, 8)) << "no test while disabled";
}

TEST(RasterClip, HugeAndBehindTheEyeGeometryIsClipped) {
  DeviceFixture fx(32, 32);
  fx.Clear(0xFF000000);
  fx.SetBlendMode(0);
  fx.Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // The triangle covers the whole target with vertices ten million pixels or more away. Products
  // of such coordinates reach 1e14, far beyond 32-bit integers, so a full white target shows that
  // the size is dealt with before it can spoil the coverage.
  std::vector<GeomVertex> huge = {G(-1e7f, -1e7f, 0xFFFFFFFF), G(3e7f, -1e7f, 0xFFFFFFFF),
                                  G(-1e7f, 3e7f, 0xFFFFFFFF)};
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_TRIANGLELIST, huge, 1));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(0xFFFFFFFFu, fx.Pixel(x, y));
  // A sprite with two corners behind the eye (w < 0) and a NaN corner.
  fx.Clear(0xFF000000);
  IDirect3DTexture9* tex = fx.MakeTexture(1, 1, {0xFFFF0000});
  fx.Device()->SetTexture(0, tex);
  const float nan = std::nanf("");
  d3d9test::SpriteVertex v[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0, 0},
                                 {16, 0, 0, -1, 0xFFFFFFFF, 0, 1, 0},
                                 {16, 16, 0, -1, 0xFFFFFFFF, 0, 1, 1},
                                 {nan, 16, 0, 1, 0xFFFFFFFF, 0, 0, 1}};
  fx.AddVertexQuad(v);
  EXPECT_EQ(D3D_OK, fx.FlushQuads());
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t p = fx.Pixel(x, y);
      // No particular shape is required of this quad. A pixel may be the clear colour or the
      // texel's red; a third value would mean that broken coordinates had leaked into the shading.
      ASSERT_TRUE(p == 0xFF000000u || p == 0xFFFF0000u);
    }
  fx.Device()->SetTexture(0, nullptr);
  tex->Release();
}

TEST(RasterShaders, TintAndMobProgramsCombineAsDocumented) {
  DeviceFixture fx(8, 8);
  fx.Clear(0xFF000000);
  fx.SetBlendMode(0);
  IDirect3DTexture9* tex = fx.MakeTexture(1, 1, {0xC0806040});
  fx.Device()->SetTexture(0, tex);
  // Tint amount t = 0x40 in green, 255 - t in blue.
  fx.UseProgram(Program::TexturedTint);
  fx.AddQuad(0, 0, 4, 4, 0xFF00FF80, 0.5f, 0.5f, 0.5f, 0.5f, 0x000040BF);
  ASSERT_EQ(D3D_OK, fx.FlushQuads());
  // Adding 127 before dividing by 255 rounds each product to the nearest integer. The products are
  // rounded one by one before they are summed, and the expected values rely on that order.
  auto mul = [](uint32_t a, uint32_t b) { return (a * b + 127) / 255; };
  // Each channel is texel * (255 - t) + vertex colour * t. With t = 0x40, red is 96 + 0, green 72
  // + 64 and blue 48 + 32, so the expected pixel is 0xC0608850.
  const uint32_t r = mul(0x80, 0xBF) + mul(0x00, 0x40);
  const uint32_t g = mul(0x60, 0xBF) + mul(0xFF, 0x40);
  const uint32_t b = mul(0x40, 0xBF) + mul(0x80, 0x40);
  EXPECT_EQ((mul(0xC0, 0xFF) << 24) | (r << 16) | (g << 8) | b, fx.Pixel(1, 1));
  fx.UseProgram(Program::Mob);
  // The second colour scales the texel per channel, with 0.5 acting as 128 of 255: red stays 0x80,
  // green drops to 0x30, blue to 0 and alpha to 0x60. The quad starts at (4, 4), clear of the
  // first one.
  fx.SetColor2(1.0f, 0.5f, 0.0f, 0.5f);
  fx.AddQuad(4, 4, 4, 4, 0xFFFFFFFF, 0.5f, 0.5f, 0.5f, 0.5f);
  ASSERT_EQ(D3D_OK, fx.FlushQuads());
  EXPECT_EQ((mul(0xC0, 128) << 24) | (0x80u << 16) | (mul(0x60, 128) << 8) | 0u, fx.Pixel(5, 5));
  fx.Device()->SetTexture(0, nullptr);
  tex->Release();
}

TEST(RasterViewport, MapsClipSpaceAndClipsToIt) {
  DeviceFixture fx(32, 32);
  fx.Clear(0xFF000000);
  fx.SetBlendMode(0);
  D3DVIEWPORT9 vp{8, 4, 16, 20, 0.0f, 1.0f};
  ASSERT_EQ(D3D_OK, fx.Device()->SetViewport(&vp));
  // 20 + 16 exceeds the target width of 32, so the call must be refused. The viewport set before
  // stays in force, which the pixel checks below depend on.
  D3DVIEWPORT9 tooBig{20, 0, 16, 16, 0.0f, 1.0f};
  EXPECT_EQ(D3DERR_INVALIDCALL, fx.Device()->SetViewport(&tooBig));
  // With no rectangles given, the clear is still limited to the viewport. Pixels outside must keep
  // the black of the first clear, and blue left inside would reveal an area the quad failed to
  // cover.
  fx.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  // The whole projection range lands on the viewport; a larger triangle is cut at its edges.
  std::vector<GeomVertex> quad = {G(0, 0, 0xFFFFFFFF), G(32, 0, 0xFFFFFFFF), G(32, 32, 0xFFFFFFFF),
                                  G(0, 0, 0xFFFFFFFF), G(32, 32, 0xFFFFFFFF), G(0, 32, 0xFFFFFFFF),
                                  G(-40, 16, 0xFFFF0000), G(16, -40, 0xFFFF0000), G(16, 16, 0xFFFF0000)};
  ASSERT_EQ(D3D_OK, fx.DrawGeom(D3DPT_TRIANGLELIST, quad, 3));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool in = x >= 8 && x < 24 && y >= 4 && y < 24;
      const uint32_t p = fx.Pixel(x, y);
      if (!in) {
        EXPECT_EQ(0xFF000000u, p) << "outside the viewport at " << x << "," << y;
      } else {
        EXPECT_TRUE(p == 0xFFFFFFFFu || p == 0xFFFF0000u) << "cleared but not drawn at " << x << "," << y;
      }
    }
  // Geometry is squeezed from 32x32 into 16x20 pixels, so target point (0, 0) lands on (8, 4). The
  // red triangle contains that point although two of its corners lie far outside the viewport.
  EXPECT_EQ(0xFFFF0000u, fx.Pixel(8, 4));
}

TEST(RasterRobustness, RandomDrawsStayInBounds) {
  // Random vertex bits (NaN, infinities, huge values), random indices and
  // states: every draw either draws inside the target or is refused.
  std::mt19937 rng(99);
  DeviceFixture fx(37, 29);
  IDirect3DDevice9* d = fx.Device();
  std::vector<uint32_t> texels(5 * 3);
  for (uint32_t& t : texels) t = rng();
  IDirect3DTexture9* tex = fx.MakeTexture(5, 3, texels);
  d->SetTexture(0, tex);
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  // Room for 64 vertices of 32 bytes, that is eight floats each, and below for 96 indices of 16
  // bits. The loops that fill the buffers use the same counts and must change along with them.
  ASSERT_EQ(D3D_OK, d->CreateVertexBuffer(64 * 32, D3DUSAGE_DYNAMIC, 0x41C2, D3DPOOL_DEFAULT, &vb, nullptr));
  ASSERT_EQ(D3D_OK, d->CreateIndexBuffer(96 * 2, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib, nullptr));
  const Program programs[] = {Program::Geom, Program::TexturedMult, Program::TexturedTint, Program::Mob};
  for (int round = 0; round < 400; ++round) {
    void* p = nullptr;
    vb->Lock(0, 0, &p, D3DLOCK_DISCARD);
    float* f = static_cast<float*>(p);
    for (int i = 0; i < 64 * 8; ++i) {
      const uint32_t kind = rng() % 8;
      uint32_t bits = rng();
      // Six values in eight stay between -20 and 59.75, around the 37x29 target. One in eight
      // takes raw random bits, which may be NaN or infinity, and one in eight becomes plus or
      // minus 1e30.
      float value = static_cast<float>(static_cast<int>(rng() % 80) - 20) + (rng() % 4) * 0.25f;
      if (kind == 0) std::memcpy(&value, &bits, 4);
      if (kind == 1) value = (rng() % 2 ? 1 : -1) * 1e30f;
      f[i] = value;
    }
    // Mostly sane w and colours so that something gets drawn.
    for (int v = 0; v < 64; ++v) {
      if (rng() % 4) f[v * 8 + 3] = 1.0f;
      if (rng() % 2) {
        uint32_t c = rng();
        std::memcpy(&f[v * 8 + 4], &c, 4);
      }
    }
    vb->Unlock();
    ib->Lock(0, 0, &p, D3DLOCK_DISCARD);
    uint16_t* idx = static_cast<uint16_t*>(p);
    // About one index in sixteen is taken from 0 to 69 instead of 0 to 63, so some point past the
    // last vertex.
    for (int i = 0; i < 96; ++i) idx[i] = static_cast<uint16_t>(rng() % (rng() % 16 == 0 ? 70 : 64));
    ib->Unlock();
    fx.UseProgram(programs[rng() % 4]);
    d->SetRenderState(D3DRS_CULLMODE, 1 + rng() % 3);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, rng() % 2);
    d->SetRenderState(D3DRS_SRCBLEND, 1 + rng() % 10);
    d->SetRenderState(D3DRS_DESTBLEND, 1 + rng() % 10);
    d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, rng() % 2);
    d->SetRenderState(D3DRS_ZENABLE, rng() % 2);
    d->SetRenderState(D3DRS_ZFUNC, 1 + rng() % 8);
    d->SetRenderState(D3DRS_SCISSORTESTENABLE, rng() % 2);
    // Each side lies between -10 and 49 independently, so rectangles may leave the target, be
    // empty or have right before left.
    RECT r{static_cast<int32_t>(rng() % 60) - 10, static_cast<int32_t>(rng() % 60) - 10,
           static_cast<int32_t>(rng() % 60) - 10, static_cast<int32_t>(rng() % 60) - 10};
    d->SetScissorRect(&r);
    // These ranges always fit the target: at most 19 + 17 = 36 of 37 columns and 19 + 9 = 28 of 29
    // rows.
    D3DVIEWPORT9 vp{static_cast<DWORD>(rng() % 20), static_cast<DWORD>(rng() % 20), static_cast<DWORD>(1 + rng() % 17),
                    static_cast<DWORD>(1 + rng() % 9), 0.0f, 1.0f};
    d->SetViewport(&vp);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, 1 + rng() % 3);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, 1 + rng() % 3);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, rng() % 3);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, rng() % 3);
    d->SetFVF(rng() % 8 ? 0x41C2 : 0x42);
    d->SetStreamSource(0, vb, 0, 32);
    d->SetIndices(ib);
    const D3DPRIMITIVETYPE type = static_cast<D3DPRIMITIVETYPE>(1 + rng() % 6);
    d->BeginScene();
    // Draw results are ignored, since a refusal is as acceptable as a draw. Start positions and
    // counts may run past the buffers: index 49 plus 30 triangles would need 139 indices where 96
    // exist. Nothing is compared, so the test passes by getting through all rounds.
    if (rng() % 2)
      d->DrawPrimitive(type, rng() % 70, 1 + rng() % 30);
    else
      d->DrawIndexedPrimitive(type, 0, rng() % 4, 60 + rng() % 8, rng() % 50, 1 + rng() % 30);
    d->EndScene();
  }
  d->SetStreamSource(0, nullptr, 0, 0);
  d->SetIndices(nullptr);
  d->SetTexture(0, nullptr);
  vb->Release();
  ib->Release();
  tex->Release();
}

TEST(RasterTexture, PerspectiveCorrectCoordinates) {
  DeviceFixture fx(32, 8);
  fx.Clear(0xFF000000);
  fx.SetBlendMode(0);
  fx.Device()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  fx.Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  std::vector<uint32_t> ramp(32);
  // The texel's index is stored in its blue byte, so with point filtering the low byte of a pixel
  // tells which texel was read.
  for (int i = 0; i < 32; ++i) ramp[i] = 0xFF000000u | static_cast<uint32_t>(i);
  IDirect3DTexture9* tex = fx.MakeTexture(32, 1, ramp);
  fx.Device()->SetTexture(0, tex);
  // Screen x = x / w: the left edge at w 1, the right edge at w 3.
  const float wl = 1.0f, wr = 3.0f;
  // Positions are multiplied by their w beforehand, so the divide brings the corners back to a
  // plain 32x8 rectangle and just the texture coordinates show the perspective.
  d3d9test::SpriteVertex v[4] = {{0, 0, 0, wl, 0xFFFFFFFF, 0, 0, 0},
                                 {32 * wr, 0, 0, wr, 0xFFFFFFFF, 0, 1, 0},
                                 {32 * wr, 8 * wr, 0, wr, 0xFFFFFFFF, 0, 1, 1},
                                 {0, 8 * wl, 0, wl, 0xFFFFFFFF, 0, 0, 1}};
  fx.AddVertexQuad(v);
  ASSERT_EQ(D3D_OK, fx.FlushQuads());
  int checked = 0;
  for (int px = 0; px < 32; ++px) {
    const double s = px / 32.0;
    // u / w and 1 / w are linear on screen, so both are interpolated and then divided. At column
    // 16, s is 0.5 and u is (0.5 / 3) / (0.5 + 0.5 / 3) = 0.25, which is texel 8.
    const double u = (s / wr) / ((1 - s) / wl + s / wr);
    const double texel = u * 32;
    // Close to a texel border, rounding may pick either neighbour, so such columns are skipped.
    // The count checked after the loop makes sure that enough columns remain for the test to mean
    // something.
    if (std::fabs(texel - std::round(texel)) < 0.01) continue;
    EXPECT_EQ(static_cast<uint32_t>(std::floor(texel)), fx.Pixel(px, 4) & 0xFF) << "column " << px;
    ++checked;
  }
  EXPECT_GT(checked, 20);
  EXPECT_EQ(8u, fx.Pixel(16, 4) & 0xFF) << "an affine mapping would read texel 16";
  fx.Device()->SetTexture(0, nullptr);
  tex->Release();
}
