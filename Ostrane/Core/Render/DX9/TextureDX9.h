#pragma once
// Direct3D 9 textures. Textures made from pictures live in the managed pool
// and survive a device loss; render-target and dynamic textures are
// released at the loss and created again, empty, at the reset.
#include "Ostrane/Core/Render/HitMask.h"
#include "Ostrane/Core/Render/Texture.h"
#include "Platform/d3d9/D3D9.h"

namespace render {

class RenderDX9;

class TextureDX9 : public Texture {
 public:
  explicit TextureDX9(RenderDX9* render);
  ~TextureDX9() override;

  OEResultEnum Create(ImageData& data) override;
  OEResultEnum CreateRenderTarget(uint32_t width, uint32_t height) override;
  OEResultEnum CreateDynamic(uint32_t width, uint32_t height) override;
  bool HitTest(int32_t x, int32_t y) override;
  OEResultEnum OnResetDevice() override;
  OEResultEnum OnLostDevice() override;
  OEResultEnum Lock(uint32_t* pixelCount, uint32_t* pitch, uint32_t** pixels) override;
  OEResultEnum Unlock() override;
  void OnRenderGone() override;

  // The level-0 surface, fetched on first request and kept; none when the
  // texture is gone or fetching fails.
  d3d9::IDirect3DSurface9* GetSurface();
  d3d9::IDirect3DTexture9* GetDeviceTexture() const { return mTexture; }
  const HitMask& Mask() const { return mMask; }
  bool IsRenderTarget() const { return mRenderTarget; }
  bool IsDynamic() const { return mDynamic; }

 private:
  OEResultEnum CreateDefaultPool(uint32_t width, uint32_t height, d3d9::DWORD usage);
  void ReleaseDevice();

  d3d9::IDirect3DTexture9* mTexture = nullptr;
  d3d9::IDirect3DSurface9* mSurface = nullptr;
  RenderDX9* mRenderDX9;
  HitMask mMask;
  bool mRenderTarget = false;
  bool mDynamic = false;
};

} // namespace render
