#pragma once
// One decoded picture, alive only during a texture load: the decoder reads
// the size, kind and mip-level count in Load and writes the pixels and the
// hit mask straight into the locked texture in Fill.
#include "Ostrane/Core/Base/Result.h"

#include <cstdint>
#include <string>

namespace base {
class Stream;
}

namespace render {

class HitMask;

enum ImageKind : int32_t {
  ImageKindPixels = 0, // 32-bit A8R8G8B8
  ImageKindDxt1 = 1,
  ImageKindDxt3 = 2,
  ImageKindDxt5 = 3,
};

class ImageData {
 public:
  ImageData() = default;
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;
  virtual ~ImageData() = default;

  virtual OEResultEnum Load(base::Stream& stream, const std::wstring& extension) = 0;
  // `pitch` is the destination's row pitch in bytes; the mask is already
  // sized to width x height bits.
  virtual OEResultEnum Fill(uint32_t pitch, void* pixels, HitMask& mask) = 0;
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
