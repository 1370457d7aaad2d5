// The texture coverage the rasteriser skips clear texels by: never clear
// where a texel has alpha, checked against the texels themselves.
#include "Platform/d3d9/Coverage.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

using d3d9::raster::Coverage;

namespace {

// Mostly clear, with opaque blobs and lone faint texels.
std::vector<uint32_t> SparseTexture(std::mt19937& rng, int w, int h) {
  // The base texel is white with alpha 0, so coverage that looked at colour instead of alpha would
  // count it as visible.
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0x00FFFFFFu);
  // About one texel in 23 gets alpha 1, the smallest value that still counts as visible.
  for (uint32_t& p : px)
    if (rng() % 23 == 0) p = 0x01000000u | (rng() & 0x00FFFFFFu);
  // The blob spans c - r up to but not including c + r, clipped to the picture, so it holds at
  // least its centre. A 1 x 1 texture is therefore opaque.
  const int cx = static_cast<int>(rng() % w), cy = static_cast<int>(rng() % h), r = 1 + static_cast<int>(rng() % 5);
  for (int y = std::max(0, cy - r); y < std::min(h, cy + r); ++y)
    for (int x = std::max(0, cx - r); x < std::min(w, cx + r); ++x) px[static_cast<size_t>(y) * w + x] = 0xFF336699u;
  return px;
}

// Takes w as the row stride, so it suits tightly packed pixels, not the padded copy in the
// footprint test.
bool Visible(const std::vector<uint32_t>& px, int w, int x, int y) { return (px[static_cast<size_t>(y) * w + x] >> 24) != 0; }

} // namespace

TEST(Coverage, RowSpansHoldEveryVisibleTexel) {
  std::mt19937 rng(3);
  // The widths lie on both sides of multiples of 4 and 64, so rows end in full as well as cut
  // blocks.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {3, 5}, {4, 4}, {5, 9}, {63, 2}, {64, 3},
                                                             {65, 7}, {256, 2}, {257, 3}, {300, 6}}) {
    const std::vector<uint32_t> px = SparseTexture(rng, w, h);
    Coverage cover;
    cover.Build(px.data(), w, h, w);
    for (int round = 0; round < 200; ++round) {
      const int y = static_cast<int>(rng() % h);
      int c0 = static_cast<int>(rng() % w), c1 = static_cast<int>(rng() % w);
      // RowSpan takes an inclusive range with c0 <= c1, which may be a single column.
      if (c0 > c1) std::swap(c0, c1);
      int first = -1, last = -1;
      const bool any = cover.RowSpan(y, c0, c1, first, last);
      int trueFirst = -1, trueLast = -1;
      for (int x = c0; x <= c1; ++x)
        if (Visible(px, w, x, y)) {
          if (trueFirst < 0) trueFirst = x;
          trueLast = x;
        }
      // Blocks of four columns: the first and last blocks the columns touch
      // that hold a visible texel, cut to the columns.
      int blockFirst = -1, blockLast = -1;
      // Scans whole blocks, so a texel outside the columns can still count. With c0 = 5, c1 = 9
      // and w = 12 it reads 4..11; a lone visible texel at 4 gives the span 5..7, though those
      // columns are clear.
      for (int x = c0 & ~3; x <= (c1 | 3) && x < w; ++x)
        if (Visible(px, w, x, y)) {
          if (blockFirst < 0) blockFirst = std::max(c0, x & ~3);
          blockLast = std::min(c1, x | 3);
        }
      // The span may be wider than the visible texels but must not cut one off, or the rasteriser
      // would skip something it has to draw.
      if (trueFirst >= 0) {
        ASSERT_TRUE(any) << w << " x " << h << " row " << y << " " << c0 << ".." << c1;
        EXPECT_LE(first, trueFirst);
        EXPECT_GE(last, trueLast);
      }
      // Exact in both directions: a block without alpha must not be reported either.
      EXPECT_EQ(blockFirst >= 0, any);
      if (!any) continue;
      EXPECT_EQ(blockFirst, first);
      EXPECT_EQ(blockLast, last);
    }
  }
}

TEST(Coverage, FootprintBytesMarkEveryBilinearFootprintThatReadsAlpha) {
  std::mt19937 rng(5);
  // The third number is the row pitch in texels; 5 in 8 and 17 in 32 leave padding.
  for (const auto& [w, h, pitch] : std::vector<std::tuple<int, int, int>>{{1, 1, 1}, {2, 2, 2}, {5, 9, 8}, {64, 3, 64},
                                                                         {17, 6, 32}}) {
    const std::vector<uint32_t> tight = SparseTexture(rng, w, h);
    std::vector<uint32_t> px(static_cast<size_t>(pitch) * h, 0xFF000000u); // visible padding must not count
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * pitch + x] = tight[static_cast<size_t>(y) * w + x];
    Coverage cover;
    cover.Build(px.data(), w, h, pitch);
    ASSERT_EQ(pitch, cover.Pitch());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The right and lower neighbours clamp at the edge, so the last column and row read
        // themselves again.
        const int x1 = std::min(x + 1, w - 1), y1 = std::min(y + 1, h - 1);
        const bool reads = Visible(tight, w, x, y) || Visible(tight, w, x1, y) || Visible(tight, w, x, y1) ||
                           Visible(tight, w, x1, y1);
        EXPECT_EQ(reads, cover.Footprints()[static_cast<size_t>(y) * pitch + x] != 0)
            << w << " x " << h << " at " << x << ", " << y;
      }
  }
}

TEST(Coverage, BoundsHoldEveryVisibleTexelAndNoneIsOutside) {
  std::mt19937 rng(9);
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {7, 5}, {40, 30}, {65, 3}}) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0x00FFFFFFu);
    const int x0 = static_cast<int>(rng() % w), y0 = static_cast<int>(rng() % h);
    // The remainder keeps x1 in x0..w-1 and y1 in y0..h-1, so the rectangle may shrink to one
    // texel.
    const int x1 = x0 + static_cast<int>(rng() % (w - x0)), y1 = y0 + static_cast<int>(rng() % (h - y0));
    // Upper right and lower left are enough to fix all four bounds.
    px[static_cast<size_t>(y0) * w + x1] = 0x01000000u; // the corners of the visible rectangle
    px[static_cast<size_t>(y1) * w + x0] = 0x80000000u;
    Coverage cover;
    cover.Build(px.data(), w, h, w);
    EXPECT_EQ(y0, cover.FirstRow());
    EXPECT_EQ(y1, cover.LastRow());
    EXPECT_EQ(x0, cover.FirstColumn());
    EXPECT_EQ(x1, cover.LastColumn());
    // Rows between the two corners hold no alpha, yet RowsClear must say false for them: it
    // answers by the bounds.
    for (int a = 0; a < h; ++a)
      EXPECT_EQ(a < y0 || a > y1, cover.RowsClear(a, a)) << w << " x " << h << " row " << a;
  }
  // With no visible texel the row range is empty, first after last.
  Coverage clear;
  const std::vector<uint32_t> none(12, 0x00FFFFFFu);
  clear.Build(none.data(), 4, 3, 4);
  EXPECT_GT(clear.FirstRow(), clear.LastRow());
  EXPECT_TRUE(clear.RowsClear(0, 2));
}

TEST(Coverage, OpaqueOnlyWhenEveryTexelIs) {
  std::vector<uint32_t> px(6 * 4, 0xFF102030u);
  // Width 5 in a pitch of 6 makes column 5 padding, which must not spoil the answer.
  for (int y = 0; y < 4; ++y) px[static_cast<size_t>(y) * 6 + 5] = 0; // clear padding
  Coverage cover;
  cover.Build(px.data(), 5, 4, 6);
  EXPECT_TRUE(cover.Opaque());
  // One texel at alpha 254, the last of the picture, is enough. Building again on the same object
  // must replace the old answer.
  px[3 * 6 + 4] = 0xFE102030u;
  cover.Build(px.data(), 5, 4, 6);
  EXPECT_FALSE(cover.Opaque());
  // An empty picture does not count as opaque.
  cover.Build(px.data(), 0, 0, 6);
  EXPECT_FALSE(cover.Opaque());
}
