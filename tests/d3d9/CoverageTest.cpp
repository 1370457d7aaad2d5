// The texture coverage the rasteriser skips clear texels by: never clear
// where a texel has alpha, checked against the texels themselves.
#include "Platform/d3d9/Coverage.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using d3d9::raster::Coverage;

namespace {

// Mostly clear, with opaque blobs and lone faint texels.
std::vector<uint32_t> SparseTexture(std::mt19937& rng, int w, int h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0x00FFFFFFu);
  for (uint32_t& p : px)
    if (rng() % 23 == 0) p = 0x01000000u | (rng() & 0x00FFFFFFu);
  const int cx = static_cast<int>(rng() % w), cy = static_cast<int>(rng() % h), r = 1 + static_cast<int>(rng() % 5);
  for (int y = std::max(0, cy - r); y < std::min(h, cy + r); ++y)
    for (int x = std::max(0, cx - r); x < std::min(w, cx + r); ++x) px[static_cast<size_t>(y) * w + x] = 0xFF336699u;
  return px;
}

bool Visible(const std::vector<uint32_t>& px, int w, int x, int y) { return (px[static_cast<size_t>(y) * w + x] >> 24) != 0; }

} // namespace

TEST(Coverage, RowSpansHoldEveryVisibleTexel) {
  std::mt19937 rng(3);
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {3, 5}, {4, 4}, {5, 9}, {63, 2}, {64, 3},
                                                             {65, 7}, {256, 2}, {257, 3}, {300, 6}}) {
    const std::vector<uint32_t> px = SparseTexture(rng, w, h);
    Coverage cover;
    cover.Build(px.data(), w, h, w);
    for (int round = 0; round < 200; ++round) {
      const int y = static_cast<int>(rng() % h);
      int c0 = static_cast<int>(rng() % w), c1 = static_cast<int>(rng() % w);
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
      for (int x = c0 & ~3; x <= (c1 | 3) && x < w; ++x)
        if (Visible(px, w, x, y)) {
          if (blockFirst < 0) blockFirst = std::max(c0, x & ~3);
          blockLast = std::min(c1, x | 3);
        }
      if (trueFirst >= 0) {
        ASSERT_TRUE(any) << w << " x " << h << " row " << y << " " << c0 << ".." << c1;
        EXPECT_LE(first, trueFirst);
        EXPECT_GE(last, trueLast);
      }
      EXPECT_EQ(blockFirst >= 0, any);
      if (!any) continue;
      EXPECT_EQ(blockFirst, first);
      EXPECT_EQ(blockLast, last);
    }
  }
}
