#pragma once
// Where a texture holds texels that are not fully transparent, kept per row
// in blocks of four texels. Blends that leave the target as it is under a
// source alpha of 0 (alpha and additive) skip what reads only clear blocks.
// A set block may still be clear; a clear one never holds an alpha above 0.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace d3d9::raster {

class Coverage {
public:
  static constexpr int kBlockShift = 2; // blocks of 4 texels along a row

  void Build(const uint32_t* pixels, int width, int height, int pitch);
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  // The first and last columns of c0 .. c1 in row y whose blocks hold an
  // alpha above 0 (0 <= c0 <= c1 < width, 0 <= y < height); false when none.
  bool RowSpan(int y, int c0, int c1, int& first, int& last) const {
    const int b0 = c0 >> kBlockShift, b1 = c1 >> kBlockShift;
    if ((b0 >> 6) != (b1 >> 6)) return RowSpanWide(y, c0, c1, first, last);
    // Within one word: its bits from b0 to b1.
    const uint64_t v = mRows[static_cast<size_t>(y) * mWords + (b0 >> 6)] & (~uint64_t{0} << (b0 & 63)) &
                       (~uint64_t{0} >> (63 - (b1 & 63)));
    if (!v) return false;
    const int base = b0 & ~63;
    first = std::max(c0, (base + __builtin_ctzll(v)) << kBlockShift);
    last = std::min(c1, ((base + 63 - __builtin_clzll(v)) << kBlockShift) + (1 << kBlockShift) - 1);
    return true;
  }

private:
  bool RowSpanWide(int y, int c0, int c1, int& first, int& last) const;

  int mWidth = 0, mHeight = 0;
  int mWords = 0; // 64-bit words per row of block bits
  std::vector<uint64_t> mRows;
};

} // namespace d3d9::raster
