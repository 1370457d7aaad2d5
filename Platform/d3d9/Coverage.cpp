#include "Platform/d3d9/Coverage.h"

#include <algorithm>

namespace d3d9::raster {

void Coverage::Build(const uint32_t* pixels, int width, int height, int pitch) {
  mWidth = std::max(width, 0);
  mHeight = std::max(height, 0);
  mBlocksWide = (mWidth + 3) >> kBlockShift;
  mWords = (mBlocksWide + 63) / 64;
  mRows.assign(static_cast<size_t>(mWords) * mHeight, 0);
  const int blocksHigh = (mHeight + 3) >> kBlockShift;
  mFootprints.assign(static_cast<size_t>(mBlocksWide) * blocksHigh + 4, 0);
  // One row's footprint blocks: any alpha in columns 4 bx .. 4 bx + 4.
  std::vector<uint8_t> wide(static_cast<size_t>(mBlocksWide));
  for (int y = 0; y < mHeight; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
    uint64_t* bits = mRows.data() + static_cast<size_t>(y) * mWords;
    for (int x = 0; x < mWidth; ++x)
      if (row[x] >> 24) bits[(x >> kBlockShift) / 64] |= uint64_t{1} << ((x >> kBlockShift) % 64);
    for (int bx = 0; bx < mBlocksWide; ++bx) {
      const int next = (bx + 1) << kBlockShift;
      const bool set = (bits[bx / 64] >> (bx % 64)) & 1;
      wide[static_cast<size_t>(bx)] = set || (next < mWidth && (row[next] >> 24) != 0);
    }
    // Row y belongs to its own block row and, as its first row, to the one above.
    const int by = y >> kBlockShift;
    for (int b = by - ((y & 3) == 0 && by > 0 ? 1 : 0); b <= by; ++b) {
      uint8_t* out = mFootprints.data() + static_cast<size_t>(b) * mBlocksWide;
      for (int bx = 0; bx < mBlocksWide; ++bx) out[bx] |= wide[static_cast<size_t>(bx)];
    }
  }
}

bool Coverage::RowSpanWide(int y, int c0, int c1, int& first, int& last) const {
  const uint64_t* bits = mRows.data() + static_cast<size_t>(y) * mWords;
  const int b0 = c0 >> kBlockShift, b1 = c1 >> kBlockShift;
  const int w0 = b0 / 64, w1 = b1 / 64;
  auto word = [&](int w) {
    uint64_t v = bits[w];
    if (w == w0) v &= ~uint64_t{0} << (b0 % 64);
    if (w == w1 && b1 % 64 != 63) v &= (uint64_t{1} << (b1 % 64 + 1)) - 1;
    return v;
  };
  int lo = -1;
  for (int w = w0; w <= w1; ++w)
    if (const uint64_t v = word(w)) {
      lo = w * 64 + __builtin_ctzll(v);
      break;
    }
  if (lo < 0) return false;
  int hi = lo;
  for (int w = w1; w >= w0; --w)
    if (const uint64_t v = word(w)) {
      hi = w * 64 + 63 - __builtin_clzll(v);
      break;
    }
  first = std::max(c0, lo << kBlockShift);
  last = std::min(c1, (hi << kBlockShift) + 3);
  return true;
}

} // namespace d3d9::raster
