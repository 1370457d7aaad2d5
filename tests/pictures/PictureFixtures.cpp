/*
 * Builds picture files in memory for the decoder tests. PNG and JPEG go through libpng and
 * libjpeg, while BMP, TGA, GIF and DDS are put together byte by byte, so tests can patch fields at
 * known offsets. A Picture holds 0xAARRGGBB pixels from the top row down, and each writer reorders
 * channels and rows as its format asks. Formats with a colour table first reduce the picture to a
 * palette and throw when it has too many colours.
 */
#include "PictureFixtures.h"

#include <png.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace fixtures {

// Only the low 16 bits are kept; anything above is dropped without notice, so sides passed here
// must stay below 65536.
void AppendLE16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendLE32(Bytes& out, uint32_t value) {
  AppendLE16(out, value & 0xFFFFu);
  AppendLE16(out, value >> 16);
}

// Each channel follows from the position, so misplaced pixels and swapped channels show: with
// alpha 255, pixel (1, 1) has red 50, green 70 and blue 65, thus 0xFF324641. The alphas repeat in
// row order across row ends; an empty list makes the picture opaque.
Picture MakePicture(int width, int height, const std::vector<uint8_t>& alphas) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      const uint32_t alpha = alphas.empty() ? 255u : alphas[i % alphas.size()];
      const uint32_t red = static_cast<uint32_t>(x * 40 + 10) & 0xFF;
      const uint32_t green = static_cast<uint32_t>(y * 50 + 20) & 0xFF;
      const uint32_t blue = static_cast<uint32_t>((x + y) * 30 + 5) & 0xFF;
      picture.pixels.push_back(alpha << 24 | red << 16 | green << 8 | blue);
    }
  }
  return picture;
}

namespace {

// libpng calls this for each piece of output. The io pointer is the Bytes that WritePng
// registered, which must live until the write struct is destroyed.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void PngFlush(png_structp) {}

} // namespace

Bytes WritePng(const Picture& picture) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, where setjmp then returns non-zero. The
  // structs are freed here before the exception leaves.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png write failed");
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 4);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.At(x, y);
      // PNG wants red, green, blue, alpha in byte order, so the packed pixel is taken apart by
      // hand.
      row[x * 4 + 0] = static_cast<uint8_t>(p >> 16);
      row[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
      row[x * 4 + 2] = static_cast<uint8_t>(p);
      row[x * 4 + 3] = static_cast<uint8_t>(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes WriteBmp24(const Picture& picture) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, stored as 16.
  const uint32_t rowBytes = (static_cast<uint32_t>(picture.width) * 3 + 3) & ~3u;
  const uint32_t dataSize = rowBytes * static_cast<uint32_t>(picture.height);
  Bytes out = {'B', 'M'};
  // The pixels start at 54, behind 14 bytes of file header and 40 of info header.
  AppendLE32(out, 54 + dataSize);
  AppendLE32(out, 0);
  AppendLE32(out, 54);
  AppendLE32(out, 40);
  AppendLE32(out, static_cast<uint32_t>(picture.width));
  AppendLE32(out, static_cast<uint32_t>(picture.height));
  AppendLE16(out, 1);
  AppendLE16(out, 24);
  AppendLE32(out, 0);
  AppendLE32(out, dataSize);
  AppendLE32(out, 2835);
  AppendLE32(out, 2835);
  AppendLE32(out, 0);
  AppendLE32(out, 0);
  // A positive height in the header means the bottom row comes first.
  for (int y = picture.height - 1; y >= 0; --y) {
    const size_t start = out.size();
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.At(x, y);
      out.push_back(static_cast<uint8_t>(p));
      out.push_back(static_cast<uint8_t>(p >> 8));
      out.push_back(static_cast<uint8_t>(p >> 16));
    }
    out.resize(start + rowBytes, 0);
  }
  return out;
}

Bytes WriteTga32(const Picture& picture, bool topDown) {
  Bytes out = {0, 0, 2, 0, 0, 0, 0, 0};
  AppendLE16(out, 0);
  AppendLE16(out, 0);
  AppendLE16(out, static_cast<uint32_t>(picture.width));
  AppendLE16(out, static_cast<uint32_t>(picture.height));
  out.push_back(32);
  // The low bits give 8 bits of alpha; 0x20 says that the first row is the top one. The loop below
  // must agree with this flag, or the picture would come out upside down.
  out.push_back(static_cast<uint8_t>(8 | (topDown ? 0x20 : 0)));
  for (int row = 0; row < picture.height; ++row) {
    const int y = topDown ? row : picture.height - 1 - row;
    // Written little-endian, a pixel becomes blue, green, red, alpha, the order TGA stores.
    for (int x = 0; x < picture.width; ++x) AppendLE32(out, picture.At(x, y));
  }
  return out;
}

namespace {

// Distinct colours (alpha dropped) and each pixel's index among them.
std::vector<uint32_t> Palettise(const Picture& picture, size_t limit, std::vector<uint8_t>& indices) {
  // Colours are numbered in order of first appearance. Indices are appended, so the caller passes
  // an empty vector, and they are one byte wide, so limit must not exceed 256. Alpha is cut off
  // before the search: pixels that differ only in alpha share an entry.
  std::vector<uint32_t> palette;
  for (uint32_t p : picture.pixels) {
    const uint32_t rgb = p & 0xFFFFFFu;
    auto found = std::find(palette.begin(), palette.end(), rgb);
    if (found == palette.end()) {
      if (palette.size() == limit) throw std::runtime_error("too many colours for the fixture");
      palette.push_back(rgb);
      found = palette.end() - 1;
    }
    indices.push_back(static_cast<uint8_t>(found - palette.begin()));
  }
  return palette;
}

Bytes TgaHeader(uint8_t type, const Picture& picture, uint32_t mapLength, uint8_t bits, uint8_t descriptor) {
  // Gives the full 18 bytes. A map length of 0 means no colour map, and its flag and entry size
  // are then 0 as well.
  Bytes out = {0, static_cast<uint8_t>(mapLength ? 1 : 0), type};
  AppendLE16(out, 0);
  AppendLE16(out, mapLength);
  out.push_back(mapLength ? 24 : 0);
  AppendLE16(out, 0);
  AppendLE16(out, 0);
  AppendLE16(out, static_cast<uint32_t>(picture.width));
  AppendLE16(out, static_cast<uint32_t>(picture.height));
  out.push_back(bits);
  out.push_back(descriptor);
  return out;
}

} // namespace

Bytes WriteTgaRle32(const Picture& picture) {
  Bytes out = TgaHeader(10, picture, 0, 32, 8);
  for (int y = picture.height - 1; y >= 0; --y) {
    // A run of two copies of the first pixel when the row starts with a
    // pair, then raw packets of at most 128 pixels.
    int x = 0;
    if (picture.width >= 2 && picture.At(0, y) == picture.At(1, y)) {
      // The high bit marks a run and the low seven bits hold the count less one, so 0x81 is two
      // copies of the single pixel that follows.
      out.push_back(0x81);
      AppendLE32(out, picture.At(0, y));
      x = 2;
    }
    while (x < picture.width) {
      // A raw packet also stores its count less one in seven bits, hence at most 128 pixels.
      const int n = std::min(128, picture.width - x);
      out.push_back(static_cast<uint8_t>(n - 1));
      for (int i = 0; i < n; ++i) AppendLE32(out, picture.At(x + i, y));
      x += n;
    }
  }
  return out;
}

Bytes WriteTgaMapped(const Picture& picture) {
  std::vector<uint8_t> indices;
  const std::vector<uint32_t> palette = Palettise(picture, 256, indices);
  Bytes out = TgaHeader(1, picture, static_cast<uint32_t>(palette.size()), 8, 0);
  for (uint32_t rgb : palette) {
    out.push_back(static_cast<uint8_t>(rgb));
    out.push_back(static_cast<uint8_t>(rgb >> 8));
    out.push_back(static_cast<uint8_t>(rgb >> 16));
  }
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) out.push_back(indices[static_cast<size_t>(y) * picture.width + x]);
  }
  return out;
}

Bytes WriteBmp8(const Picture& picture, bool rle) {
  std::vector<uint8_t> indices;
  const std::vector<uint32_t> palette = Palettise(picture, 256, indices);
  Bytes data;
  // Only uncompressed rows are padded; the RLE branch ends its lines with codes instead.
  const uint32_t rowBytes = (static_cast<uint32_t>(picture.width) + 3) & ~3u;
  for (int y = picture.height - 1; y >= 0; --y) {
    const uint8_t* row = &indices[static_cast<size_t>(y) * picture.width];
    if (rle) {
      for (int x = 0; x < picture.width; ++x) {
        // Every pixel becomes a run of length 1. That is wasteful but valid, and spares the search
        // for repeats. A count of 0 then introduces the end codes below.
        data.push_back(1);
        data.push_back(row[x]);
      }
      data.push_back(0);
      data.push_back(y == 0 ? 1 : 0);  // end of line, or of the bitmap
    } else {
      data.insert(data.end(), row, row + picture.width);
      data.resize(data.size() + rowBytes - picture.width, 0);
    }
  }
  // The palette lies between the headers and the pixels at 4 bytes an entry: 117 colours put the
  // pixels at 54 + 468 = 522.
  const uint32_t offset = 54 + static_cast<uint32_t>(palette.size()) * 4;
  Bytes out = {'B', 'M'};
  AppendLE32(out, offset + static_cast<uint32_t>(data.size()));
  AppendLE32(out, 0);
  AppendLE32(out, offset);
  AppendLE32(out, 40);
  AppendLE32(out, static_cast<uint32_t>(picture.width));
  AppendLE32(out, static_cast<uint32_t>(picture.height));
  AppendLE16(out, 1);
  AppendLE16(out, 8);
  AppendLE32(out, rle ? 1 : 0);
  AppendLE32(out, static_cast<uint32_t>(data.size()));
  AppendLE32(out, 2835);
  AppendLE32(out, 2835);
  // The reader learns the palette length from here, so it must match the entries written below.
  AppendLE32(out, static_cast<uint32_t>(palette.size()));
  AppendLE32(out, 0);
  for (uint32_t rgb : palette) AppendLE32(out, rgb);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

Bytes WriteJpeg(const Picture& picture) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The standard handler ends the process on a fatal error, so there is no failure path to unwind
  // here.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates one itself and may replace it as it grows. buffer and
  // size are final only after jpeg_finish_compress, and freeing the memory is left to this
  // function.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  // No chroma subsampling, so colours stay close on a tiny picture.
  info.comp_info[0].h_samp_factor = 1;
  info.comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.At(x, y);
      row[x * 3 + 0] = static_cast<uint8_t>(p >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(p);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Copied out before the library's memory is released; free matches the malloc libjpeg uses here.
  Bytes out(buffer, buffer + size);
  free(buffer);
  return out;
}

Bytes WriteGif(const Picture& picture) {
  std::vector<uint8_t> indices;
  std::vector<uint32_t> palette = Palettise(picture, 4, indices);
  // The header announces a table of four entries, so a smaller palette is filled up with black.
  palette.resize(4, 0);

  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  AppendLE16(out, static_cast<uint32_t>(picture.width));
  AppendLE16(out, static_cast<uint32_t>(picture.height));
  out.push_back(0x80 | 0x01);  // global table of 4 entries
  out.push_back(0);
  out.push_back(0);
  for (uint32_t rgb : palette) {
    out.push_back(static_cast<uint8_t>(rgb >> 16));
    out.push_back(static_cast<uint8_t>(rgb >> 8));
    out.push_back(static_cast<uint8_t>(rgb));
  }
  out.push_back(',');
  AppendLE16(out, 0);
  AppendLE16(out, 0);
  AppendLE16(out, static_cast<uint32_t>(picture.width));
  AppendLE16(out, static_cast<uint32_t>(picture.height));
  out.push_back(0);
  // LZW with a clear code before every two literals, so the code width
  // stays at 3 bits and no string table is needed.
  const uint32_t clear = 4;
  const uint32_t end = 5;
  std::vector<uint32_t> codes;
  for (size_t i = 0; i < indices.size(); ++i) {
    if (i % 2 == 0) codes.push_back(clear);
    codes.push_back(indices[i]);
  }
  codes.push_back(end);
  Bytes packed;
  uint32_t bits = 0;
  int bitCount = 0;
  // Codes are packed from the lowest bit up. The first three, 4, 0 and 1, land at bits 0, 3 and 6
  // and make the first byte 0x44; the top bit of the third code spills into the next byte.
  for (uint32_t code : codes) {
    bits |= code << bitCount;
    bitCount += 3;
    while (bitCount >= 8) {
      packed.push_back(static_cast<uint8_t>(bits));
      bits >>= 8;
      bitCount -= 8;
    }
  }
  // The last bits rarely fill a byte; without this the end code could be lost.
  if (bitCount > 0) packed.push_back(static_cast<uint8_t>(bits));
  out.push_back(2);  // minimum code size
  // A sub-block's length is one byte, so the data is cut into pieces of at most 255. The zero
  // written after the loop is the empty block that ends them.
  for (size_t i = 0; i < packed.size(); i += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - i);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), packed.begin() + i, packed.begin() + i + n);
  }
  out.push_back(0);
  out.push_back(';');
  return out;
}

// Writes 128 bytes of header, then the data as given. Nothing is checked against the sides or
// level count, so tests can announce more than they supply.
Bytes WriteDds(uint32_t width, uint32_t height, uint32_t levels, const std::string& fourCC, const Bytes& data) {
  Bytes out = {'D', 'D', 'S', ' '};
  AppendLE32(out, 124);
  // The flag for a level count is set only above one, while the count itself is written as given,
  // even 0.
  AppendLE32(out, 0x1007 | (levels > 1 ? 0x20000u : 0u));
  AppendLE32(out, height);
  AppendLE32(out, width);
  AppendLE32(out, 0);
  AppendLE32(out, 0);
  AppendLE32(out, levels);
  // 32 bytes are written so far; the zeros reach to byte 76, where the 32-byte pixel format
  // begins.
  out.resize(76, 0);
  AppendLE32(out, 32);
  // An empty code means uncompressed 32-bit pixels described by four channel masks. Otherwise the
  // code itself is stored and must be four characters long to fill its field.
  if (fourCC.empty()) {
    AppendLE32(out, 0x41);  // RGB with alpha
    AppendLE32(out, 0);
    AppendLE32(out, 32);
    AppendLE32(out, 0x00FF0000);
    AppendLE32(out, 0x0000FF00);
    AppendLE32(out, 0x000000FF);
    AppendLE32(out, 0xFF000000);
  } else {
    AppendLE32(out, 4);
    out.insert(out.end(), fourCC.begin(), fourCC.end());
  }
  // Ends the pixel format at byte 108: zeros stand in for the masks after a code, and nothing is
  // added when the masks were written.
  out.resize(108, 0);
  AppendLE32(out, 0x1000);
  out.resize(128, 0);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

} // namespace fixtures
