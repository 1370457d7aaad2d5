#pragma once
// BMP, GIF, JPEG, PNG and TGA pictures through DevIL, converted to 8-bit
// RGBA. DevIL keeps global state and is not thread-safe: every use goes
// through one lock, the library is initialised once per process, and each
// decoder owns one DevIL image from its load until its fill or destruction.
#include "Ostrane/Core/Render/ImageData.h"

namespace render {

class ImageDataDevil : public ImageData {
 public:
  ImageDataDevil() = default;
  ~ImageDataDevil() override;

  OEResultEnum Load(base::Stream& stream, const std::wstring& extension) override;
  // A8R8G8B8 rows from the top; mask bit set where alpha >= 50. The DevIL
  // image is gone afterwards, so a second fill fails.
  OEResultEnum Fill(uint32_t pitch, void* pixels, HitMask& mask) override;

  bool IsLowerLeft() const { return mLowerLeft; }

 private:
  void DeleteImage();

  std::wstring mExtension;
  unsigned int mImageName = 0;
  bool mHasImage = false;
  bool mLowerLeft = false;
  int32_t mSourceBytesPerPixel = 0;
  const uint8_t* mPixels = nullptr;
};

} // namespace render
