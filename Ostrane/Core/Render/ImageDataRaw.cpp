#include "Ostrane/Core/Render/ImageDataRaw.h"

#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/Render/HitMask.h"

#include <cmath>

namespace render {
namespace {

constexpr uint32_t kRawHitAlpha = 10;

// Truncated like the record's float, refused when it cannot be a side.
bool SideOf(float value, int32_t& side) {
  if (!std::isfinite(value) || value < 1.0f || value >= static_cast<float>(kMaxImageSide) + 1.0f) return false;
  side = static_cast<int32_t>(value);
  return true;
}

} // namespace

OEResultEnum ImageDataRaw::Load(base::Stream& stream, const std::wstring& extension) {
  if (!SideOf(mInfo.mRect.width, mWidth) || !SideOf(mInfo.mRect.height, mHeight)) return OE_FAIL;
  mStream = &stream;
  mBytesPerPixel = 4;
  mMipLevels = 1;
  mKind = ImageKindPixels;
  return OE_OK;
}

OEResultEnum ImageDataRaw::Fill(uint32_t pitch, void* pixels, HitMask& mask) {
  if (!mStream || !pixels || mWidth <= 0) return OE_FAIL;
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "raw pixels are read as stored");
  const uint32_t width = static_cast<uint32_t>(mWidth);
  const uint32_t rowBytes = width * 4u;
  uint8_t* destinationRow = static_cast<uint8_t*>(pixels);
  // Whole rows at a time: the stream's values land in the row as they are.
  for (uint32_t y = 0; y < static_cast<uint32_t>(mHeight); ++y, destinationRow += pitch) {
    if (mStream->Read(destinationRow, rowBytes) != rowBytes) return OE_FAIL;
    const uint8_t* row = destinationRow;
    mask.SetRun(y * width, width, [row](uint32_t x) { return row[x * 4 + 3] >= kRawHitAlpha; });
  }
  return OE_OK;
}

} // namespace render
