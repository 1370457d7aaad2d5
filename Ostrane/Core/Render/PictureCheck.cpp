#include "Ostrane/Core/Render/PictureCheck.h"

#include "Ostrane/Core/Render/ImageData.h"

#include <cstring>
#include <vector>

namespace render {
namespace {

uint32_t LE16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t LE32(const uint8_t* p) { return LE16(p) | LE16(p + 2) << 16; }
uint32_t BE16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }
uint32_t BE32(const uint8_t* p) { return BE16(p) << 16 | BE16(p + 2); }

bool SideOk(uint64_t side) { return side >= 1 && side <= static_cast<uint64_t>(kMaxImageSide); }

bool CheckPng(const uint8_t* data, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 33 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  return SideOk(BE32(data + 16)) && SideOk(BE32(data + 20));
}

// Walks the marker segments of the whole file: each must lie inside it, and
// a frame header with sides in range must come before the first scan.
// Entropy-coded data runs to the next marker; a file may end inside it
// (the decoder is then handed an end marker, see ImageDataDevil).
bool CheckJpeg(const uint8_t* data, size_t size) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  size_t at = 2;
  bool frame = false;
  for (;;) {
    if (size - at < 2 || data[at] != 0xFF) return false;
    const uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD9) return frame;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (size - at < 4) return false;
    const uint32_t length = BE16(data + at + 2);
    if (length < 2 || length > size - at - 2) return false;
    const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (isFrame) {
      if (length < 8 || !SideOk(BE16(data + at + 5)) || !SideOk(BE16(data + at + 7))) return false;
      frame = true;
    }
    at += 2 + length;
    if (marker != 0xDA) continue;
    if (!frame) return false;  // a scan before any frame header
    while (at + 1 < size && !(data[at] == 0xFF && data[at + 1] != 0x00 && (data[at + 1] < 0xD0 || data[at + 1] > 0xD7))) {
      ++at;
    }
    if (at + 1 >= size) return true;
  }
}

bool CheckBmp(const uint8_t* data, size_t size) {
  if (size < 26 || data[0] != 'B' || data[1] != 'M') return false;
  const uint64_t offset = LE32(data + 10);
  const uint32_t headerSize = LE32(data + 14);
  uint64_t width = 0;
  uint64_t height = 0;
  bool topDown = false;
  uint32_t bits = 0;
  uint32_t compression = 0;
  uint64_t colours = 0;
  uint32_t entryBytes = 4;
  if (headerSize == 12) {
    width = LE16(data + 18);
    height = LE16(data + 20);
    bits = LE16(data + 24);
    entryBytes = 3;
  } else if (headerSize >= 40 && headerSize <= 124) {
    if (size < 14 + size_t{headerSize}) return false;
    const int32_t signedWidth = static_cast<int32_t>(LE32(data + 18));
    const int32_t signedHeight = static_cast<int32_t>(LE32(data + 22));
    if (signedWidth <= 0 || signedHeight == 0 || signedHeight == INT32_MIN) return false;
    width = static_cast<uint64_t>(signedWidth);
    topDown = signedHeight < 0;
    height = static_cast<uint64_t>(topDown ? -int64_t{signedHeight} : int64_t{signedHeight});
    bits = LE16(data + 28);
    compression = LE32(data + 30);
    colours = LE32(data + 46);
  } else {
    return false;
  }
  if (!SideOk(width) || !SideOk(height)) return false;
  switch (compression) {
    case 0:
      if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
      break;
    case 1:
      if (bits != 8 || topDown) return false;
      break;
    case 2:
      if (bits != 4 || topDown) return false;
      break;
    case 3:
      if (bits != 16 && bits != 32) return false;
      break;
    default:
      return false;
  }
  uint64_t tableEnd = 14 + uint64_t{headerSize};
  if (bits <= 8) {
    const uint64_t most = uint64_t{1} << bits;
    if (colours == 0) colours = most;
    if (colours > most) return false;
    tableEnd += colours * entryBytes;
  } else if (compression == 3 && headerSize == 40) {
    tableEnd += 12;  // the three channel masks
  }
  if (tableEnd > size || offset < 14 + uint64_t{headerSize} || offset >= size) return false;
  if (compression == 0 || compression == 3) {
    const uint64_t rowBytes = (width * bits + 31) / 32 * 4;
    if (offset + rowBytes * height > size) return false;
  }
  return true;
}

bool CheckTga(const uint8_t* data, size_t size) {
  if (size < 18) return false;
  const uint32_t idLength = data[0];
  const uint32_t mapType = data[1];
  const uint32_t imageType = data[2];
  const uint32_t mapLength = LE16(data + 5);
  const uint32_t mapDepth = data[7];
  const uint32_t width = LE16(data + 12);
  const uint32_t height = LE16(data + 14);
  const uint32_t bits = data[16];
  if (mapType > 1 || !SideOk(width) || !SideOk(height)) return false;
  const bool mapped = imageType == 1 || imageType == 9;
  const bool compressed = imageType >= 9;
  if (imageType != 1 && imageType != 2 && imageType != 3 && imageType != 9 && imageType != 10 && imageType != 11) {
    return false;
  }
  if (mapped && (mapType != 1 || bits != 8 || mapLength == 0)) return false;
  if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
  uint64_t dataStart = 18 + uint64_t{idLength};
  if (mapType == 1) {
    if (mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32) return false;
    dataStart += uint64_t{mapLength} * ((mapDepth + 7) / 8);
  }
  if (dataStart > size) return false;
  if (!compressed && dataStart + uint64_t{width} * height * ((bits + 7) / 8) > size) return false;
  return true;
}

// Codes of one frame's LZW data, read across its sub-blocks, least
// significant bit first. The sub-block chain was checked to lie in the file.
class GifCodes {
 public:
  GifCodes(const uint8_t* data, size_t at) : mData(data), mAt(at) {}

  // False when the data ends before `width` more bits.
  bool Next(int width, uint32_t& code) {
    while (mBitCount < width) {
      if (mLeft == 0) {
        mLeft = mData[mAt++];
        if (mLeft == 0) return false;
      }
      mBits |= uint32_t{mData[mAt++]} << mBitCount;
      --mLeft;
      mBitCount += 8;
    }
    code = mBits & ((1u << width) - 1);
    mBits >>= width;
    mBitCount -= width;
    return true;
  }

 private:
  const uint8_t* mData;
  size_t mAt;
  size_t mLeft = 0;
  uint32_t mBits = 0;
  int mBitCount = 0;
};

// Decodes the frame's code stream as far as DevIL would take it and
// refuses a stream DevIL would fill from memory instead of the file: a code
// the string table does not hold yet (DevIL then follows table entries it
// never set), a literal past the colour table, or data that ends before
// the frame's pixels and its end code (DevIL then reads stale bytes of its
// own). Every table string is made of literals already checked, so the
// literals are all that need the colour-table test. DevIL adds a table
// entry for a first code that follows no clear code, unlike the format, so
// a stream must open with a clear code for both to count alike.
bool CheckGifFrameCodes(const uint8_t* data, size_t at, uint32_t codeSize, uint32_t colours, uint64_t pixels) {
  const uint32_t clear = 1u << codeSize;
  const uint32_t end = clear + 1;
  constexpr uint32_t kTableSize = 4096;  // 12-bit codes
  // String lengths; a string grows by one per entry, so 16 bits hold any.
  std::vector<uint16_t> lengths(kTableSize, 1);
  GifCodes codes(data, at);
  int width = static_cast<int>(codeSize) + 1;
  uint32_t next = end + 1;  // the slot the next string goes to
  uint32_t previous = 0;
  bool afterClear = false;
  bool started = false;
  uint64_t written = 0;
  uint32_t code = 0;
  while (written < pixels) {
    if (!codes.Next(width, code)) return false;
    if (code == clear) {
      width = static_cast<int>(codeSize) + 1;
      next = end + 1;
      afterClear = true;
      started = true;
      continue;
    }
    if (code == end) return true;
    if (!started) return false;
    if (afterClear) {
      if (code >= clear) return false;
      if (code >= colours) return false;
      afterClear = false;
      previous = code;
      written += 1;
      continue;
    }
    uint32_t length = 0;
    if (code < clear) {
      if (code >= colours) return false;
      length = 1;
    } else if (code < next) {
      length = lengths[code];
    } else if (code == next && next < kTableSize) {
      length = lengths[previous] + 1u;  // the previous string and its own first index
    } else {
      return false;
    }
    if (next < kTableSize) {
      lengths[next] = static_cast<uint16_t>(lengths[previous] + 1u);
      ++next;
      if (next == (1u << width) && width < 12) ++width;
    }
    previous = code;
    written += length;
  }
  return true;
}

// Walks the blocks: every sub-block must lie in the file, every frame
// inside the logical screen, and every frame's codes must come from the
// file alone (above).
bool CheckGif(const uint8_t* data, size_t size) {
  if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0)) return false;
  const uint32_t screenWidth = LE16(data + 6);
  const uint32_t screenHeight = LE16(data + 8);
  if (!SideOk(screenWidth) || !SideOk(screenHeight)) return false;
  size_t at = 13;
  const uint32_t globalColours = (data[10] & 0x80) ? 2u << (data[10] & 7) : 0u;
  at += size_t{3} * globalColours;
  auto skipSubBlocks = [&]() {
    while (at < size) {
      const size_t length = data[at++];
      if (length == 0) return true;
      if (length > size - at) return false;
      at += length;
    }
    return false;
  };
  bool hasFrame = false;
  while (at < size) {
    const uint8_t block = data[at++];
    if (block == 0x3B) return hasFrame;
    if (block == 0x21) {
      if (at >= size) return false;
      ++at;  // label
      if (!skipSubBlocks()) return false;
    } else if (block == 0x2C) {
      if (size - at < 10) return false;
      const uint32_t left = LE16(data + at);
      const uint32_t top = LE16(data + at + 2);
      const uint32_t width = LE16(data + at + 4);
      const uint32_t height = LE16(data + at + 6);
      const uint8_t flags = data[at + 8];
      at += 9;
      if (width == 0 || height == 0 || left + width > screenWidth || top + height > screenHeight) return false;
      const uint32_t colours = (flags & 0x80) ? 2u << (flags & 7) : globalColours;
      at += size_t{3} * ((flags & 0x80) ? colours : 0u);
      if (at >= size) return false;
      const uint8_t codeSize = data[at++];
      if (codeSize < 2 || codeSize > 8) return false;
      const size_t codesAt = at;
      if (!skipSubBlocks()) return false;
      if (!CheckGifFrameCodes(data, codesAt, codeSize, colours, uint64_t{width} * height)) return false;
      hasFrame = true;
    } else {
      return false;
    }
  }
  // A file cut before its trailer still holds whole frames.
  return hasFrame;
}

} // namespace

bool CheckPictureLayout(PictureFormat format, const uint8_t* data, size_t size) {
  if (!data) return false;
  switch (format) {
    case PicturePng: return CheckPng(data, size);
    case PictureJpg: return CheckJpeg(data, size);
    case PictureBmp: return CheckBmp(data, size);
    case PictureTga: return CheckTga(data, size);
    case PictureGif: return CheckGif(data, size);
    default: return false;
  }
}

} // namespace render
