/*
 * Reads DDS pictures in two stages. Load checks the header and builds a table with the offset, row
 * count and row size of each mip level, without touching the pixel data. Fill and FillLevel then
 * use that table to copy one level from the remembered stream into the caller's memory, and Fill
 * also derives the hit mask from the alpha of level 0.
 */
#include "Ostrane/Core/Render/ImageDataDDS.h"

#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/Render/HitMask.h"

#include <algorithm>
#include <cstring>

namespace render {
namespace {

constexpr uint32_t kDdsHitAlpha = 10;
constexpr uint32_t kFourCCFlag = 4;

// Assembled byte by byte, so neither the alignment of the buffer nor the byte order of the machine
// matters: 80 00 00 00 (hex) gives 128.
uint32_t ReadLE32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

uint32_t FourCC(const char (&code)[5]) {
  return ReadLE32(reinterpret_cast<const uint8_t*>(code));
}

uint32_t BlockBytes(ImageKind kind) { return kind == ImageKindDxt1 ? 8u : 16u; }

// Alpha of the 16 pixels of one block, row by row.
void BlockAlpha(ImageKind kind, const uint8_t* block, uint8_t (&alpha)[16]) {
  switch (kind) {
    case ImageKindDxt1: {
      const uint32_t color0 = uint32_t{block[0]} | uint32_t{block[1]} << 8;
      const uint32_t color1 = uint32_t{block[2]} | uint32_t{block[3]} << 8;
      const uint32_t indices = ReadLE32(block + 4);
      // The order of the two stored colours selects the block's mode. Only when color0 <= color1
      // does index 3 mean a transparent pixel; otherwise all four indices are opaque.
      const bool threeColour = color0 <= color1;
      for (int p = 0; p < 16; ++p) alpha[p] = threeColour && ((indices >> (2 * p)) & 3u) == 3u ? 0 : 255;
      break;
    }
    case ImageKindDxt3:
      // Each byte holds two pixels, low half first. Multiplying by 17 spreads 0..15 over 0..255,
      // so 10 becomes 170 and 15 becomes 255.
      for (int p = 0; p < 16; ++p) alpha[p] = static_cast<uint8_t>(((block[p / 2] >> (4 * (p & 1))) & 0xFu) * 17u);
      break;
    case ImageKindDxt5: {
      const uint32_t a0 = block[0];
      const uint32_t a1 = block[1];
      uint8_t table[8] = {static_cast<uint8_t>(a0), static_cast<uint8_t>(a1)};
      // With a0 > a1 the other six entries are steps between the two: for 255 and 0, entry 2 is 6
      // * 255 / 7 = 218. Otherwise four steps are made, and the last two entries are fixed at 0
      // and 255.
      if (a0 > a1) {
        for (uint32_t k = 2; k < 8; ++k) table[k] = static_cast<uint8_t>(((8 - k) * a0 + (k - 1) * a1) / 7);
      } else {
        for (uint32_t k = 2; k < 6; ++k) table[k] = static_cast<uint8_t>(((6 - k) * a0 + (k - 1) * a1) / 5);
        table[6] = 0;
        table[7] = 255;
      }
      // The 16 indices of 3 bits fill exactly 6 bytes and cross byte borders, so they are gathered
      // into one integer first.
      uint64_t indices = 0;
      for (int b = 0; b < 6; ++b) indices |= uint64_t{block[2 + b]} << (8 * b);
      for (int p = 0; p < 16; ++p) alpha[p] = table[(indices >> (3 * p)) & 7u];
      break;
    }
    default:
      std::fill(std::begin(alpha), std::end(alpha), 255);
      break;
  }
}

} // namespace

OEResultEnum ImageDataDDS::Load(base::Stream& stream, const std::wstring& extension) {
  mStream = &stream;
  uint8_t header[kHeaderEnd];
  stream.Seek(0, base::SeekBegin);
  if (stream.Read(header, 4) != 4 || std::memcmp(header, "DDS ", 4) != 0) return OE_FAIL;
  if (stream.Read(header + 4, kHeaderEnd - 4) != kHeaderEnd - 4) return OE_FAIL;

  const uint32_t height = ReadLE32(header + 12);
  const uint32_t width = ReadLE32(header + 16);
  // A header count of 0 is taken as one level, so the table has a level 0 whenever Load succeeds.
  uint32_t levelCount = std::max(ReadLE32(header + 28), 1u);
  const uint32_t formatFlags = ReadLE32(header + 80);
  ImageKind kind = ImageKindPixels;
  if (formatFlags & kFourCCFlag) {
    const uint32_t code = ReadLE32(header + 84);
    if (code == FourCC("DXT1")) {
      kind = ImageKindDxt1;
    } else if (code == FourCC("DXT3")) {
      kind = ImageKindDxt3;
    } else if (code == FourCC("DXT5")) {
      kind = ImageKindDxt5;
    } else {
      return OE_FAIL;
    }
  }
  if (width == 0 || height == 0 || width > static_cast<uint32_t>(kMaxImageSide) ||
      height > static_cast<uint32_t>(kMaxImageSide)) {
    return OE_FAIL;
  }
  // A chain ends at its 1 x 1 level.
  uint32_t longest = 1;
  // Example: 256 x 64 halves eight times before its longer side reaches 1, so at most 9 levels are
  // accepted.
  for (uint32_t side = std::max(width, height); side > 1; side >>= 1) ++longest;
  if (levelCount > longest) return OE_FAIL;

  const uint32_t size = stream.Size();
  if (size < kHeaderEnd) return OE_FAIL;
  mDataSize = size - kHeaderEnd;
  std::vector<Level> levels(levelCount);
  uint64_t offset = kHeaderEnd;
  for (uint32_t i = 0; i < levelCount; ++i) {
    const uint32_t levelWidth = std::max(width >> i, 1u);
    const uint32_t levelHeight = std::max(height >> i, 1u);
    Level& level = levels[i];
    if (kind == ImageKindPixels) {
      level.mRows = levelHeight;
      level.mRowBytes = levelWidth * 4u;
    } else {
      // Partial blocks are stored whole, hence the rounding up: a DXT1 level 10 pixels wide has 3
      // blocks, or 24 bytes, per row.
      level.mRows = (levelHeight + 3) / 4;
      level.mRowBytes = (levelWidth + 3) / 4 * BlockBytes(kind);
    }
    // The cast cannot truncate, because the offset was already checked against the 32-bit stream
    // size, before the loop or in the previous pass. The sum itself is 64-bit so that it cannot
    // wrap ahead of that check.
    level.mOffset = static_cast<uint32_t>(offset);
    offset += uint64_t{level.mRows} * level.mRowBytes;
    if (offset > size) return OE_FAIL;
  }
  // Size, kind and levels are stored only after every check has passed, so a refused file leaves
  // them as they were.
  mWidth = static_cast<int32_t>(width);
  mHeight = static_cast<int32_t>(height);
  mBytesPerPixel = 4;
  mMipLevels = static_cast<int32_t>(levelCount);
  mKind = kind;
  mLevels = std::move(levels);
  return OE_OK;
}

OEResultEnum ImageDataDDS::CopyLevel(const Level& level, uint32_t pitch, uint8_t* pixels) {
  // A pitch shorter than the stored row is refused, since each row would overwrite the end of the
  // one before.
  if (!mStream || !pixels || pitch < level.mRowBytes) return OE_FAIL;
  if (mStream->Seek(static_cast<int32_t>(level.mOffset), base::SeekBegin) != level.mOffset) return OE_FAIL;
  // Without padding the level is one contiguous block and takes a single read; otherwise rows are
  // read one at a time and the padding bytes stay untouched.
  if (pitch == level.mRowBytes) {
    const uint32_t bytes = level.mRows * level.mRowBytes;
    return mStream->Read(pixels, bytes) == bytes ? OE_OK : OE_FAIL;
  }
  for (uint32_t row = 0; row < level.mRows; ++row, pixels += pitch) {
    if (mStream->Read(pixels, level.mRowBytes) != level.mRowBytes) return OE_FAIL;
  }
  return OE_OK;
}

OEResultEnum ImageDataDDS::Fill(uint32_t pitch, void* pixels, HitMask& mask) {
  if (mLevels.empty()) return OE_FAIL;
  uint8_t* destination = static_cast<uint8_t*>(pixels);
  OE_RETURN_IF_FAILED(CopyLevel(mLevels[0], pitch, destination));
  // The level now sits in the texture as stored, so alpha is read back from there.
  ComputeMask(pitch, destination, mask);
  return OE_OK;
}

OEResultEnum ImageDataDDS::FillLevel(uint32_t level, uint32_t pitch, void* pixels) {
  // Level 0 is refused because it belongs to Fill, which computes the mask along with the copy.
  if (level == 0 || level >= mLevels.size()) return OE_FAIL;
  return CopyLevel(mLevels[level], pitch, static_cast<uint8_t*>(pixels));
}

void ImageDataDDS::ComputeMask(uint32_t pitch, const uint8_t* pixels, HitMask& mask) const {
  const uint32_t width = static_cast<uint32_t>(mWidth);
  const uint32_t height = static_cast<uint32_t>(mHeight);
  if (mKind == ImageKindPixels) {
    for (uint32_t y = 0; y < height; ++y, pixels += pitch) {
      const uint8_t* row = pixels;
      // Alpha is the fourth byte of a pixel in memory. Mask rows follow each other without
      // padding, so the bit index uses width while the pixel pointer advances by pitch.
      mask.SetRun(y * width, width, [row](uint32_t x) { return row[x * 4 + 3] > kDdsHitAlpha; });
    }
    return;
  }
  // Only whole blocks: the border pixels of a picture whose sides are not
  // multiples of 4 keep clear bits. Blocks are read at their stored place,
  // which counts the partial border block of every row.
  const ImageKind kind = static_cast<ImageKind>(mKind);
  const uint32_t blockBytes = BlockBytes(kind);
  uint8_t alpha[16];
  for (uint32_t by = 0; by < height / 4; ++by, pixels += pitch) {
    for (uint32_t bx = 0; bx < width / 4; ++bx) {
      BlockAlpha(kind, pixels + bx * blockBytes, alpha);
      for (uint32_t j = 0; j < 4; ++j) {
        const uint8_t* row = alpha + j * 4;
        // Example: at width 16, block column 3, block row 1 and inner row 2 start at bit (4 + 2) *
        // 16 + 12 = 108, which is pixel (12, 6).
        mask.SetRun((by * 4 + j) * width + bx * 4, 4, [row](uint32_t i) { return row[i] > kDdsHitAlpha; });
      }
    }
  }
}

} // namespace render
