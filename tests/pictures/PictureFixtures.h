#pragma once
// Small pictures written by code in each format the decoders read, from a
// top-down grid of 0xAARRGGBB pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // rows from the top

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A picture whose every pixel differs, alpha taken from `alphas` in turn.
Picture MakePicture(int width, int height, const std::vector<uint8_t>& alphas);

Bytes WritePng(const Picture& picture);
// 24-bit, rows from the bottom; alpha is dropped.
Bytes WriteBmp24(const Picture& picture);
// 32-bit uncompressed; rows from the bottom unless `topDown`.
Bytes WriteTga32(const Picture& picture, bool topDown);
// 32-bit run-length encoded, rows from the bottom: each row as one run of
// its first pixel followed by the rest as raw packets.
Bytes WriteTgaRle32(const Picture& picture);
// 8-bit colour-mapped (24-bit map), rows from the bottom; at most 256 colours.
Bytes WriteTgaMapped(const Picture& picture);
// 8-bit palette, uncompressed or RLE8; at most 256 colours, alpha dropped.
Bytes WriteBmp8(const Picture& picture, bool rle);
// Baseline JPEG; alpha is dropped.
Bytes WriteJpeg(const Picture& picture);
// Palette of the picture's distinct colours (at most 4); alpha is dropped.
Bytes WriteGif(const Picture& picture);

// A DDS file: the header announcing `width` x `height`, `levels` mip levels
// and `fourCC` ("" for uncompressed 32-bit), followed by `data` as given.
Bytes WriteDds(uint32_t width, uint32_t height, uint32_t levels, const std::string& fourCC, const Bytes& data);

void AppendLE16(Bytes& out, uint32_t value);
void AppendLE32(Bytes& out, uint32_t value);

} // namespace fixtures
