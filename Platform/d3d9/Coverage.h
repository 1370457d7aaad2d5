#pragma once
// Where a texture holds texels that are not fully transparent, kept per row
// in blocks of four texels. Blends that leave the target as it is under a
// source alpha of 0 (alpha and additive) skip what reads only clear blocks.
// A set block may still be clear; a clear one never holds an alpha above 0.
// For draws that sample anywhere in the texture it also marks, texel by
// texel, the bilinear footprints that read only clear texels.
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

  // The rectangle around every texel with an alpha above 0, first to last
  // row and column; with none, the first lie past the last.
  int FirstRow() const { return mFirstRow; }
  int LastRow() const { return mLastRow; }
  int FirstColumn() const { return mFirstColumn; }
  int LastColumn() const { return mLastColumn; }
  // Whether every texel is fully opaque (an alpha of 255).
  bool Opaque() const { return mOpaque; }
  // Whether rows a and b (inside the texture) both lie outside that rectangle.
  bool RowsClear(int a, int b) const {
    return (a < mFirstRow || a > mLastRow) && (b < mFirstRow || b > mLastRow);
  }

  // Columns c0 .. c1 (0 <= c0 <= c1 < width) as their block bits, worked
  // out once for the many rows a draw asks about.
  struct Columns {
    int c0 = 0, c1 = -1;
    int word = 0;      // the word of c0's block
    bool wide = false; // the blocks span more than one word
    uint64_t bits = 0; // c0 .. c1's blocks in that word
  };
  static Columns Range(int c0, int c1) {
    Columns r;
    r.c0 = c0;
    r.c1 = c1;
    const int b0 = c0 >> kBlockShift, b1 = c1 >> kBlockShift;
    r.word = b0 >> 6;
    r.wide = (b0 >> 6) != (b1 >> 6);
    r.bits = (~uint64_t{0} << (b0 & 63)) & (~uint64_t{0} >> (63 - (b1 & 63)));
    return r;
  }

  // The first and last of the columns in row y (0 <= y < height) whose
  // blocks hold an alpha above 0; false when none.
  __attribute__((always_inline)) bool RowSpan(int y, const Columns& r, int& first, int& last) const {
    if (r.wide) return RowSpanWide(y, r.c0, r.c1, first, last);
    const uint64_t v = mRows[static_cast<size_t>(y) * mWords + r.word] & r.bits;
    if (!v) return false;
    const int base = r.word * 64;
    first = std::max(r.c0, (base + __builtin_ctzll(v)) << kBlockShift);
    last = std::min(r.c1, ((base + 63 - __builtin_clzll(v)) << kBlockShift) + (1 << kBlockShift) - 1);
    return true;
  }
  bool RowSpan(int y, int c0, int c1, int& first, int& last) const { return RowSpan(y, Range(c0, c1), first, last); }

  // One byte per texel at the picture's own offsets (y * pitch + x): 0
  // where texels x, x + 1 of rows y, y + 1 all hold an alpha of 0 (past the
  // last column or row, the last one). Three bytes of padding follow, so a
  // 32-bit read at any texel's offset stays inside.
  const uint8_t* Footprints() const { return mFootprints.data(); }
  int Pitch() const { return mPitch; }

private:
  void BuildFootprints(const uint32_t* pixels, int pitch);
  bool RowSpanWide(int y, int c0, int c1, int& first, int& last) const;

  int mWidth = 0, mHeight = 0;
  int mWords = 0; // 64-bit words per row of block bits
  int mPitch = 0;
  int mFirstRow = 0, mLastRow = -1, mFirstColumn = 0, mLastColumn = -1;
  bool mOpaque = false;
  std::vector<uint64_t> mRows;
  std::vector<uint8_t> mFootprints;
};

} // namespace d3d9::raster
