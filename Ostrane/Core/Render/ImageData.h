#pragma once
// A decoded picture, alive only during a texture load: Load learns its
// size, kind and level count from the stream; Fill writes level 0 into the
// locked texture memory together with every hit-mask bit it computes.
#include "Ostrane/Core/Base/Result.h"

#include <cstdint>
#include <string>

namespace base {
class Stream;
}

namespace render {

class HitMask;

enum ImageKind : int32_t {
  ImageKindPixels = 0,  // 32-bit A8R8G8B8
  ImageKindDxt1 = 1,
  ImageKindDxt3 = 2,
  ImageKindDxt5 = 3,
};

// Larger sides are refused by every decoder (before DevIL allocates), so a
// damaged header cannot ask for more than 256 MiB of pixels.
constexpr int32_t kMaxImageSide = 8192;

class ImageData {
 public:
  ImageData() = default;
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;
  virtual ~ImageData() = default;

  // The stream stays the caller's and must stay open until the fill.
  virtual OEResultEnum Load(base::Stream& stream, const std::wstring& extension) = 0;
  // `pixels` is level 0 of the texture, `pitch` bytes a row (for block
  // formats, a row of 4 x 4 blocks); `mask` is already sized to
  // width x height bits and clear.
  virtual OEResultEnum Fill(uint32_t pitch, void* pixels, HitMask& mask) = 0;
  // Levels 1 and up, for pictures that carry their own mip chain; called
  // after Fill with each locked level. Plain pictures have one level only.
  virtual OEResultEnum FillLevel(uint32_t level, uint32_t pitch, void* pixels) { return OE_FAIL; }
  // The picture as 32-bit pixels.
  virtual uint32_t PixelBytes() const { return static_cast<uint32_t>(mWidth) * static_cast<uint32_t>(mHeight) * 4u; }

  int32_t Width() const { return mWidth; }
  int32_t Height() const { return mHeight; }
  int32_t BytesPerPixel() const { return mBytesPerPixel; }
  int32_t MipLevels() const { return mMipLevels; }
  int32_t Kind() const { return mKind; }

 protected:
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mBytesPerPixel = 0;
  int32_t mMipLevels = 1;
  int32_t mKind = ImageKindPixels;
  base::Stream* mStream = nullptr;
};

} // namespace render
