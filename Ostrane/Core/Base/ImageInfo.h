#pragma once
// One image inside an image source: a Photoshop layer, a picture of an
// exported folder, or a region of an atlas picture.
#include "Ostrane/Core/Base/Math/Rect.h"

#include <cstdint>
#include <string>

namespace base {

class ImageInfo {
 public:
  ImageInfo() = default;
  // Each integer of the rectangle is multiplied by `scale`; the atlas fields
  // keep their defaults.
  ImageInfo(const std::wstring& name, const math::RectI& rect, uint32_t opacity, uint32_t index, bool isPicture,
            bool rawPixels, float scale)
      : mName(name),
        mOpacity(opacity),
        mIndex(index),
        mIsPicture(isPicture),
        mRawPixels(rawPixels),
        mScale(scale),
        mRect(static_cast<float>(rect.x) * scale, static_cast<float>(rect.y) * scale,
              static_cast<float>(rect.width) * scale, static_cast<float>(rect.height) * scale) {}
  ImageInfo(const ImageInfo&) = default;
  ImageInfo& operator=(const ImageInfo&) = default;
  virtual ~ImageInfo() = default;

  std::wstring mName;
  uint32_t mOpacity = 255;
  // Position of the layer in its source.
  uint32_t mIndex = 0;
  // False for layers that only mark an area or a point.
  bool mIsPicture = true;
  // The container's stream holds 32-bit pixels rather than a picture file.
  bool mRawPixels = false;
  bool mIsAtlas = false;
  std::wstring mAtlasPath;
  // In the atlas picture's texture coordinates, v from the top.
  math::RectF mAtlasRegion{0.0f, 0.0f, 1.0f, 1.0f};
  float mScale = 1.0f;
  // Design pixels.
  math::RectF mRect;
};

} // namespace base
