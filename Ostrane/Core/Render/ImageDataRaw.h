#pragma once
// The 32-bit pixels a Photoshop container streams for a layer: one
// little-endian 0xAARRGGBB value per pixel, rows from the top, sized by the
// layer's rectangle.
#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/Render/ImageData.h"

namespace render {

class ImageDataRaw : public ImageData {
 public:
  explicit ImageDataRaw(const base::ImageInfo& info) : mInfo(info) {}

  // Reads nothing; fails for a rectangle that is empty, not finite or too
  // large to be a texture.
  OEResultEnum Load(base::Stream& stream, const std::wstring& extension) override;
  // Pixels stored unchanged; mask bit set where alpha >= 10. A short stream
  // fails.
  OEResultEnum Fill(uint32_t pitch, void* pixels, HitMask& mask) override;

  const base::ImageInfo& Info() const { return mInfo; }

 private:
  base::ImageInfo mInfo;
};

} // namespace render
