#pragma once
// An off-screen target: an image over a render-target texture, which the
// image owns, with the projection, offset and scale drawing into it uses.
#include "Ostrane/Core/Base/Math/Matrix4.h"
#include "Ostrane/Core/Render/Image.h"

namespace render {

class Texture;

class RenderTarget {
 public:
  // With `makeProjection`, the renderer's orthographic projection of the
  // texture's size; otherwise the identity.
  RenderTarget(Texture* texture, bool makeProjection);
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  Texture* GetTexture() const { return mImage.GetTexture(); }
  int32_t Width() const { return mImage.Width(); }
  int32_t Height() const { return mImage.Height(); }
  const math::Matrix4& Projection() const { return mProjection; }

  Image mImage;
  math::Matrix4 mProjection{true};
  float mOffsetX = 0.0f;
  float mOffsetY = 0.0f;
  float mScaleX = 1.0f;
  float mScaleY = 1.0f;
};

} // namespace render
