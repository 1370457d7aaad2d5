/*
 * Turns a texture's alpha into per-row block bits, a bounding rectangle and an opaque flag, then
 * into a byte map of bilinear footprints. Build replaces all of this state, so later queries
 * describe the pixels as they were at that call. RowSpanWide answers column queries whose blocks
 * cross a 64-bit word.
 */
#include "Platform/d3d9/Coverage.h"

#include <algorithm>

namespace d3d9::raster {

void Coverage::Build(const uint32_t* pixels, int width, int height, int pitch) {
  mWidth = std::max(width, 0);
  mHeight = std::max(height, 0);
  // Rounds up twice, texels to blocks and blocks to words: width 257 gives 65 blocks, so 2 words.
  mWords = (((mWidth + 3) >> kBlockShift) + 63) / 64;
  mRows.assign(static_cast<size_t>(mWords) * mHeight, 0);
  mFirstRow = mHeight, mLastRow = -1, mFirstColumn = mWidth, mLastColumn = -1;
  // ANDed with each texel, so a single alpha below 255 clears a bit for good; an empty texture
  // starts at 0 and is not opaque.
  uint32_t alphas = mWidth > 0 && mHeight > 0 ? 0xFF000000u : 0;
  for (int y = 0; y < mHeight; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
    uint64_t* bits = mRows.data() + static_cast<size_t>(y) * mWords;
    for (int x = 0; x < mWidth; ++x) {
      alphas &= row[x];
      if (!(row[x] >> 24)) continue;
      bits[(x >> kBlockShift) / 64] |= uint64_t{1} << ((x >> kBlockShift) % 64);
      mFirstRow = std::min(mFirstRow, y), mLastRow = y;
      mFirstColumn = std::min(mFirstColumn, x), mLastColumn = std::max(mLastColumn, x);
    }
  }
  mOpaque = alphas == 0xFF000000u;
  BuildFootprints(pixels, pitch);
}

void Coverage::BuildFootprints(const uint32_t* pixels, int pitch) {
  mPitch = std::max(pitch, mWidth);
  mFootprints.assign(static_cast<size_t>(mPitch) * mHeight + 3, 0);
  // Each row's texel pairs first, then each footprint from its two rows.
  std::vector<uint8_t> pairs(static_cast<size_t>(mWidth) * mHeight);
  for (int y = 0; y < mHeight; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
    uint8_t* out = pairs.data() + static_cast<size_t>(y) * mWidth;
    for (int x = 0; x < mWidth; ++x) out[x] = ((row[x] | row[std::min(x + 1, mWidth - 1)]) >> 24) != 0;
  }
  for (int y = 0; y < mHeight; ++y) {
    const uint8_t* upper = pairs.data() + static_cast<size_t>(y) * mWidth;
    const uint8_t* lower = pairs.data() + static_cast<size_t>(std::min(y + 1, mHeight - 1)) * mWidth;
    uint8_t* out = mFootprints.data() + static_cast<size_t>(y) * mPitch;
    for (int x = 0; x < mWidth; ++x) out[x] = upper[x] | lower[x];
  }
}

bool Coverage::RowSpanWide(int y, int c0, int c1, int& first, int& last) const {
  const uint64_t* bits = mRows.data() + static_cast<size_t>(y) * mWords;
  const int b0 = c0 >> kBlockShift, b1 = c1 >> kBlockShift;
  const int w0 = b0 / 64, w1 = b1 / 64;
  auto word = [&](int w) {
    uint64_t v = bits[w];
    if (w == w0) v &= ~uint64_t{0} << (b0 % 64);
    // Shifting by 64 is undefined, so a b1 on its word's top bit skips the mask, which would keep
    // every bit anyway.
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
  // Blocks are coarser than the query: with c0 = 5, a hit in block 1 (columns 4 to 7) gives 4,
  // raised to 5.
  first = std::max(c0, lo << kBlockShift);
  last = std::min(c1, (hi << kBlockShift) + 3);
  return true;
}

} // namespace d3d9::raster
