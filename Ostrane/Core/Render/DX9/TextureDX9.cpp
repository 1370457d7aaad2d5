/*
 * Holds one Direct3D 9 texture in one of three kinds: a managed picture filled from image data, a
 * render target, or a dynamic texture rewritten through Lock and Unlock. The kind decides what a
 * device loss does: the latter two live in the default pool, are released by OnLostDevice and made
 * again, without their contents, by OnResetDevice, while a picture stays. Pictures also get a hit
 * mask, kept apart from the device object.
 */
#include "Ostrane/Core/Render/DX9/TextureDX9.h"

#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/ImageData.h"

using namespace d3d9;

namespace render {

TextureDX9::TextureDX9(RenderDX9* render) : Texture(render), mRenderDX9(render) {}

TextureDX9::~TextureDX9() { ReleaseDevice(); }

// Size, kind flags and mask are kept, because OnResetDevice builds the new texture from them. The
// surface is a reference into the texture, so both must go before a Reset.
void TextureDX9::ReleaseDevice() {
  if (mSurface) mSurface->Release();
  mSurface = nullptr;
  if (mTexture) mTexture->Release();
  mTexture = nullptr;
}

OEResultEnum TextureDX9::Create(ImageData& data) {
  IDirect3DDevice9* device = mRenderDX9 ? mRenderDX9->GetDevice() : nullptr;
  if (!device || data.Width() <= 0 || data.Height() <= 0) return OE_FAIL;
  // The old texture goes only after the input has passed the checks, so a bad picture leaves it in
  // place.
  ReleaseDevice();
  mWidth = static_cast<uint32_t>(data.Width());
  mHeight = static_cast<uint32_t>(data.Height());
  mRenderTarget = false;
  mDynamic = false;
  D3DFORMAT format = D3DFMT_A8R8G8B8;
  switch (data.Kind()) {
    case ImageKindDxt1: format = D3DFMT_DXT1; break;
    case ImageKindDxt3: format = D3DFMT_DXT3; break;
    case ImageKindDxt5: format = D3DFMT_DXT5; break;
    default: break;
  }
  // At least one level: Direct3D would take 0 as a request for a full mip chain, which the loop
  // below would not fill.
  const UINT levels = data.MipLevels() > 0 ? static_cast<UINT>(data.MipLevels()) : 1;
  if (device->CreateTexture(mWidth, mHeight, levels, 0, format, D3DPOOL_MANAGED, &mTexture, nullptr) != D3D_OK) {
    mTexture = nullptr;
    return OE_FAIL;
  }
  D3DLOCKED_RECT locked;
  if (mTexture->LockRect(0, &locked, nullptr, 0) != D3D_OK) return OE_FAIL;
  // One entry per pixel, row by row, as HitTest reads it.
  mMask.Resize(mWidth * mHeight);
  const OEResultEnum filled = data.Fill(static_cast<uint32_t>(locked.Pitch), locked.pBits, mMask);
  // Unlocks before looking at the fill result, so that a failed fill does not leave the level
  // locked.
  if (mTexture->UnlockRect(0) != D3D_OK) return OE_FAIL;
  OE_RETURN_IF_FAILED(filled);
  // A picture with its own mip chain fills the smaller levels too; the
  // mask comes from level 0 alone.
  for (UINT level = 1; level < levels; ++level) {
    if (mTexture->LockRect(level, &locked, nullptr, 0) != D3D_OK) return OE_FAIL;
    const OEResultEnum levelFilled = data.FillLevel(level, static_cast<uint32_t>(locked.Pitch), locked.pBits);
    if (mTexture->UnlockRect(level) != D3D_OK) return OE_FAIL;
    OE_RETURN_IF_FAILED(levelFilled);
  }
  return OE_OK;
}

OEResultEnum TextureDX9::CreateDefaultPool(uint32_t width, uint32_t height, DWORD usage) {
  IDirect3DDevice9* device = mRenderDX9 ? mRenderDX9->GetDevice() : nullptr;
  if (!device) return OE_FAIL;
  ReleaseDevice();
  // Stored before the creation, so a failed attempt after a reset still knows its size.
  mWidth = width;
  mHeight = height;
  if (device->CreateTexture(width, height, 1, usage, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &mTexture, nullptr) != D3D_OK) {
    mTexture = nullptr;
    return OE_FAIL;
  }
  return OE_OK;
}

OEResultEnum TextureDX9::CreateRenderTarget(uint32_t width, uint32_t height) {
  mRenderTarget = true;
  mDynamic = false;
  return CreateDefaultPool(width, height, D3DUSAGE_RENDERTARGET);
}

OEResultEnum TextureDX9::CreateDynamic(uint32_t width, uint32_t height) {
  mRenderTarget = false;
  mDynamic = true;
  return CreateDefaultPool(width, height, D3DUSAGE_DYNAMIC);
}

bool TextureDX9::HitTest(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= mWidth || static_cast<uint32_t>(y) >= mHeight) return false;
  if (mMask.IsEmpty()) return false;
  // In a texture 64 wide, point (5, 2) is entry 5 + 2 * 64 = 133.
  return mMask.Test(static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * mWidth);
}

void TextureDX9::OnRenderGone() {
  ReleaseDevice();
  // From here on the create methods find no device and fail.
  mRenderDX9 = nullptr;
  Texture::OnRenderGone();
}

OEResultEnum TextureDX9::OnLostDevice() {
  if (mRenderTarget || mDynamic) ReleaseDevice();
  return OE_OK;
}

OEResultEnum TextureDX9::OnResetDevice() {
  if (mRenderTarget) return CreateRenderTarget(mWidth, mHeight);
  if (mDynamic) return CreateDynamic(mWidth, mHeight);
  return OE_OK;
}

OEResultEnum TextureDX9::Lock(uint32_t* pixelCount, uint32_t* pitch, uint32_t** pixels) {
  if (!mDynamic || !mTexture) return OE_FAIL;
  D3DLOCKED_RECT locked;
  // Discarding gives up the old contents, so the caller must write the whole picture. The pitch
  // returned is in bytes and may include padding: pitch 1024 and height 100 give a pixelCount of
  // 25600, and rows lie pitch / 4 pixels apart.
  if (mTexture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD) != D3D_OK) return OE_FAIL;
  *pitch = static_cast<uint32_t>(locked.Pitch);
  *pixelCount = *pitch * mHeight / 4;
  *pixels = static_cast<uint32_t*>(locked.pBits);
  return OE_OK;
}

OEResultEnum TextureDX9::Unlock() {
  if (!mDynamic || !mTexture) return OE_FAIL;
  return mTexture->UnlockRect(0) == D3D_OK ? OE_OK : OE_FAIL;
}

IDirect3DSurface9* TextureDX9::GetSurface() {
  // Fetched at first use and kept; ReleaseDevice drops the reference, so after a loss the next
  // call fetches the new texture's surface.
  if (!mSurface && mTexture && mTexture->GetSurfaceLevel(0, &mSurface) != D3D_OK) mSurface = nullptr;
  return mSurface;
}

} // namespace render
