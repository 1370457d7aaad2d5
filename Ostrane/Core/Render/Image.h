#pragma once
// A drawable, hit-testable picture: a rectangle of a back-end texture. An
// image over a texture resource holds one share of it (an atlas member's
// resource keeps its atlas alive in turn); an image without a resource owns
// its texture.
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"

#include <cstdint>

namespace resource {
class ResourceTexture;
}

namespace render {

class Texture;
struct VertexFormat;

class Image {
 public:
  Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  // Deletes an owned texture, then releases the share.
  ~Image();

  // Empty again: no resource, no texture, sizes and offsets 0, scales 1.
  // An owned texture is deleted.
  void Init();
  // Takes a share of the handle and places the image in the texture of the
  // atlas root it reaches. 0 always; without a loaded texture the image
  // keeps no texture and hits nothing.
  OEResultEnum Bind(const resource::ResourceHandle<resource::ResourceTexture>& handle);
  // Over a bare texture, which the image then owns.
  void SetOwnedTexture(Texture* texture);

  // (x, y) in image pixels; false outside the image or without mask bits.
  bool HitTest(int32_t x, int32_t y) const;
  // Maps texture coordinates of channel `channel` from the image's own
  // 0..1 range into its atlas region; nothing for an image that is not an
  // atlas member. 1 when the channel is not a two-component texture
  // coordinate of the format.
  OEResultEnum RemapAtlasUV(void* vertices, uint32_t count, uint32_t channel, const VertexFormat& format) const;

  const resource::ResourceHandle<resource::ResourceTexture>& Resource() const { return mResource; }
  Texture* GetTexture() const { return mTexture; }
  int32_t Width() const { return mWidth; }
  int32_t Height() const { return mHeight; }
  int32_t OffsetX() const { return mOffsetX; }
  int32_t OffsetY() const { return mOffsetY; }
  float ScaleU() const { return mScaleU; }
  float ScaleV() const { return mScaleV; }

 private:
  resource::ResourceHandle<resource::ResourceTexture> mResource;
  Texture* mTexture = nullptr;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mOffsetX = 0;
  int32_t mOffsetY = 0;
  // Texture pixels per image pixel, for the hit test.
  float mScaleU = 1.0f;
  float mScaleV = 1.0f;
};

} // namespace render
