#pragma once
// The back-end texture. Every texture registers with its renderer for the
// whole of its life, so the back end can release and restore render-target
// and dynamic textures around a device loss.
#include "Ostrane/Core/Base/Result.h"

#include <cstdint>

namespace render {

class Render;
class ImageData;

class Texture {
 public:
  explicit Texture(Render* render);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  virtual ~Texture();

  // From decoded pixels, with the hit mask.
  virtual OEResultEnum Create(ImageData& data) = 0;
  virtual OEResultEnum CreateRenderTarget(uint32_t width, uint32_t height) = 0;
  virtual OEResultEnum CreateDynamic(uint32_t width, uint32_t height) = 0;
  virtual bool HitTest(int32_t x, int32_t y) = 0;
  virtual OEResultEnum OnResetDevice() = 0;
  virtual OEResultEnum OnLostDevice() = 0;
  virtual bool IsValid() { return true; }
  // Dynamic textures only: level 0, old contents discarded.
  virtual OEResultEnum Lock(uint32_t* pixelCount, uint32_t* pitch, uint32_t** pixels) = 0;
  virtual OEResultEnum Unlock() = 0;
  virtual OEResultEnum Query(uint32_t) { return OE_FAIL; }
  // The renderer is going while this texture is still held (by an image
  // that outlives it): device objects go now, and the texture never calls
  // the renderer again. It still answers hit tests from its mask.
  virtual void OnRenderGone() { mRender = nullptr; }

  Render* GetRender() const { return mRender; }
  uint32_t Width() const { return mWidth; }
  uint32_t Height() const { return mHeight; }

 protected:
  Render* mRender;
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
};

} // namespace render

// Render targets are textures to their users, who reach them through this
// header; the target itself is an image and lives beside the image.
#include "Ostrane/Core/Render/RenderTarget.h"
