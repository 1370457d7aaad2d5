#pragma once
// DDS files, uncompressed 32-bit (A8R8G8B8 memory order) or DXT1, DXT3,
// DXT5. The data goes into the texture as it is stored; only alpha is
// decoded, from level 0, for the hit mask (bit set where alpha > 10).
#include "Ostrane/Core/Render/ImageData.h"

#include <vector>

namespace render {

class ImageDataDDS : public ImageData {
 public:
  static constexpr uint32_t kHeaderEnd = 128;

  // Refuses a file whose data is shorter than the mip chain its header
  // announces, or whose chain is longer than the picture allows.
  OEResultEnum Load(base::Stream& stream, const std::wstring& extension) override;
  OEResultEnum Fill(uint32_t pitch, void* pixels, HitMask& mask) override;
  OEResultEnum FillLevel(uint32_t level, uint32_t pitch, void* pixels) override;

  // Bytes after the header.
  uint32_t DataSize() const { return mDataSize; }

 private:
  struct Level {
    uint32_t mOffset = 0;
    // Stored rows (of pixels, or of 4 x 4 blocks) and bytes per row.
    uint32_t mRows = 0;
    uint32_t mRowBytes = 0;
  };

  OEResultEnum CopyLevel(const Level& level, uint32_t pitch, uint8_t* pixels);
  void ComputeMask(uint32_t pitch, const uint8_t* pixels, HitMask& mask) const;

  uint32_t mDataSize = 0;
  std::vector<Level> mLevels;
};

} // namespace render
