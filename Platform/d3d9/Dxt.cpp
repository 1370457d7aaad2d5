/*
 * Turns blocks of 4 x 4 pixels into 32-bit pixels, row by row of blocks. For each block DecodeDxt
 * has Palette build four colours from two stored 5:6:5 endpoints, unpacks sixteen alphas if the
 * kind keeps them apart, then looks up and writes each pixel. Nothing is carried from one block to
 * the next.
 */
#include "Platform/d3d9/Dxt.h"

namespace d3d9 {

namespace {

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The top bits are repeated in the low ones so that full intensity is reached: red 31 gives 248 |
// 7 = 255, where a plain shift would stop at 248.
void Expand565(uint16_t c, uint32_t rgb[3]) {
  uint32_t r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
  rgb[0] = (r << 3) | (r >> 2);
  rgb[1] = (g << 2) | (g >> 4);
  rgb[2] = (b << 3) | (b >> 2);
}

// The four colours of a colour block; `allowTransparent` is DXT1's rule that
// c0 <= c1 selects the three-colour mode with transparent black.
void Palette(const uint8_t* block, bool allowTransparent, uint32_t out[4]) {
  uint16_t c0 = Read16(block), c1 = Read16(block + 2);
  uint32_t a[3], b[3];
  Expand565(c0, a);
  Expand565(c1, b);
  auto pack = [](uint32_t alpha, uint32_t r, uint32_t g, uint32_t bl) {
    return (alpha << 24) | (r << 16) | (g << 8) | bl;
  };
  out[0] = pack(255, a[0], a[1], a[2]);
  out[1] = pack(255, b[0], b[1], b[2]);
  // DXT3 and DXT5 use four colours even when c0 <= c1, since their alpha is stored in the other
  // half of the block.
  if (c0 > c1 || !allowTransparent) {
    out[2] = pack(255, (2 * a[0] + b[0]) / 3, (2 * a[1] + b[1]) / 3, (2 * a[2] + b[2]) / 3);
    out[3] = pack(255, (a[0] + 2 * b[0]) / 3, (a[1] + 2 * b[1]) / 3, (a[2] + 2 * b[2]) / 3);
  } else {
    out[2] = pack(255, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
    out[3] = 0;
  }
}

} // namespace

void DecodeDxt(DxtKind kind, const uint8_t* blocks, int blockPitch, int width, int height, uint32_t* out,
               int outPitch) {
  const int bw = (width + 3) / 4, bh = (height + 3) / 4;
  const int blockBytes = DxtBlockBytes(kind);
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      const uint8_t* block = blocks + static_cast<size_t>(by) * blockPitch + static_cast<size_t>(bx) * blockBytes;
      const uint8_t* colorBlock = kind == DxtKind::Dxt1 ? block : block + 8;
      uint32_t palette[4];
      Palette(colorBlock, kind == DxtKind::Dxt1, palette);
      uint32_t indices = static_cast<uint32_t>(colorBlock[4]) | (static_cast<uint32_t>(colorBlock[5]) << 8) |
                         (static_cast<uint32_t>(colorBlock[6]) << 16) | (static_cast<uint32_t>(colorBlock[7]) << 24);
      uint32_t alphas[16];
      if (kind == DxtKind::Dxt3) {
        // Two pixels share a byte, the even one in the low nibble; times 17 maps 15 to 255.
        for (int i = 0; i < 16; ++i) alphas[i] = ((block[i / 2] >> ((i & 1) * 4)) & 0xF) * 17;
      } else if (kind == DxtKind::Dxt5) {
        uint32_t a0 = block[0], a1 = block[1];
        uint32_t table[8] = {a0, a1};
        if (a0 > a1) {
          // With a0 = 255 and a1 = 0, table[2] is 6 * 255 / 7 = 218 and table[7] is 36.
          for (int i = 1; i < 7; ++i) table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        } else {
          for (int i = 1; i < 5; ++i) table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
          table[6] = 0;
          table[7] = 255;
        }
        // The 3-bit indices can straddle bytes, so all 48 bits are joined before any is read.
        uint64_t bits = 0;
        for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i) alphas[i] = table[(bits >> (3 * i)) & 7];
      }
      for (int py = 0; py < 4; ++py) {
        const int y = by * 4 + py;
        if (y >= height) break;
        for (int px = 0; px < 4; ++px) {
          const int x = bx * 4 + px;
          if (x >= width) break;
          const int i = py * 4 + px;
          uint32_t c = palette[(indices >> (2 * i)) & 3];
          // `alphas` is not filled for DXT1, whose alpha comes from the palette.
          if (kind != DxtKind::Dxt1) c = (c & 0x00FFFFFFu) | (alphas[i] << 24);
          out[static_cast<size_t>(y) * outPitch + x] = c;
        }
      }
    }
  }
}

} // namespace d3d9
