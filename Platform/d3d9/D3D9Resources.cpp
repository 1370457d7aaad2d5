// Reference counting, surfaces, textures and buffers of the software device.
#include "Platform/d3d9/D3D9.h"
#include "Platform/d3d9/Dxt.h"

#include <algorithm>
#include <cstring>

namespace d3d9 {

ULONG Unknown::AddRef() { return ++mRefs; }

ULONG Unknown::Release() {
  // The count is copied to a local because delete this destroys the member. Nothing may touch the
  // object after that, and the object must have come from new.
  ULONG left = --mRefs;
  if (left == 0) delete this;
  return left;
}

IDirect3DResource9::IDirect3DResource9(IDirect3DDevice9* device, D3DPOOL pool) : mDevice(device), mPool(pool) {
  if (mDevice) mDevice->Track(this);
}

// Pairs with Track in the constructor. The derived part is already destroyed here, so Untrack can
// use the pointer only as a plain resource, not as a texture or buffer.
IDirect3DResource9::~IDirect3DResource9() {
  if (mDevice) mDevice->Untrack(this);
}

// --- Surfaces ---

namespace {

bool IsDxt(D3DFORMAT f) { return f == D3DFMT_DXT1 || f == D3DFMT_DXT3 || f == D3DFMT_DXT5; }

// Anything that is not DXT1 or DXT3 comes out as Dxt5, so check IsDxt first.
DxtKind KindOf(D3DFORMAT f) {
  return f == D3DFMT_DXT1 ? DxtKind::Dxt1 : (f == D3DFMT_DXT3 ? DxtKind::Dxt3 : DxtKind::Dxt5);
}

// Bytes in one row of 4x4 blocks, with partial blocks rounded up. A DXT1 surface 10 pixels wide
// needs (10 + 3) / 4 = 3 blocks, or 24 bytes at 8 bytes a block.
int BlockPitch(D3DFORMAT f, UINT width) { return static_cast<int>((width + 3) / 4) * DxtBlockBytes(KindOf(f)); }

} // namespace

IDirect3DSurface9::IDirect3DSurface9(Unknown* owner, const D3DSURFACE_DESC& desc, bool countRefs)
    : mOwner(owner), mDesc(desc), mCountRefs(countRefs) {
  // Pixels are allocated for compressed formats too: mBlocks holds what the caller writes, and
  // mPixels holds the decoded image.
  mPixels.assign(static_cast<size_t>(desc.Width) * desc.Height, 0u);
  if (IsDxt(desc.Format))
    mBlocks.assign(static_cast<size_t>(BlockPitch(desc.Format, desc.Width)) * ((desc.Height + 3) / 4), 0u);
}

// A surface has no lifetime of its own: references go to the owner, which stays alive while a
// surface is held. mOutsideRefs is a separate tally, kept only when countRefs was set.
ULONG IDirect3DSurface9::AddRef() {
  if (mCountRefs) ++mOutsideRefs;
  return mOwner->AddRef();
}

ULONG IDirect3DSurface9::Release() {
  // The tally must change before the owner is released, because that release may destroy the owner
  // and this surface with it.
  if (mCountRefs) --mOutsideRefs;
  return mOwner->Release();
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = mDesc;
  return D3D_OK;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (!locked || mLocked) return D3DERR_INVALIDCALL;
  if (mDesc.Usage & D3DUSAGE_RENDERTARGET) return D3DERR_INVALIDCALL;
  if ((flags & D3DLOCK_DISCARD) && !(mDesc.Usage & D3DUSAGE_DYNAMIC)) return D3DERR_INVALIDCALL;
  RECT r{0, 0, static_cast<int32_t>(mDesc.Width), static_cast<int32_t>(mDesc.Height)};
  // The rectangle must be non-empty and inside the surface, with right and bottom exclusive. On a
  // 64-pixel width, 0 to 64 is accepted and 10 to 10 is refused.
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        rect->right > r.right || rect->bottom > r.bottom)
      return D3DERR_INVALIDCALL;
    r = *rect;
  }
  if (IsDxt(mDesc.Format)) {
    // Compressed locks start on block boundaries.
    if ((r.left % 4) || (r.top % 4)) return D3DERR_INVALIDCALL;
    const int pitch = BlockPitch(mDesc.Format, mDesc.Width);
    locked->Pitch = pitch;
    // Pixel coordinates become block coordinates. For DXT1 at width 64 the pitch is 128, so top 8,
    // left 4 gives 2 * 128 + 1 * 8 = byte 264.
    locked->pBits = mBlocks.data() + static_cast<size_t>(r.top / 4) * pitch +
                    static_cast<size_t>(r.left / 4) * DxtBlockBytes(KindOf(mDesc.Format));
  } else {
    // Pitch is in bytes, but the pointer below advances in whole pixels, so only the pitch is
    // multiplied by 4.
    locked->Pitch = static_cast<int32_t>(mDesc.Width * 4);
    locked->pBits = mPixels.data() + static_cast<size_t>(r.top) * mDesc.Width + r.left;
  }
  mLocked = true;
  mCoverageStale = true;
  return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
  if (!mLocked) return D3DERR_INVALIDCALL;
  mLocked = false;
  // Marked again although LockRect did so, because CurrentCoverage may have rebuilt and cleared
  // the flag while the lock was held.
  mCoverageStale = true;
  // The whole surface is decoded even if only part was locked, so mPixels does not show compressed
  // writes until this point.
  if (IsDxt(mDesc.Format))
    DecodeDxt(KindOf(mDesc.Format), mBlocks.data(), BlockPitch(mDesc.Format, mDesc.Width),
              static_cast<int>(mDesc.Width), static_cast<int>(mDesc.Height), mPixels.data(),
              static_cast<int>(mDesc.Width));
  return D3D_OK;
}

raster::Target IDirect3DSurface9::AsTarget() {
  // The target exposes the pixels directly and later writes are not noticed, so take a new target
  // before drawing again once coverage has been read.
  mCoverageStale = true;
  return raster::Target{mPixels.data(), Width(), Height(), PitchPixels()};
}

// Built on demand and kept until the next lock or AsTarget marks it stale. Render targets have
// none, so callers must handle null.
const raster::Coverage* IDirect3DSurface9::CurrentCoverage() {
  if (mDesc.Usage & D3DUSAGE_RENDERTARGET) return nullptr;
  if (mCoverageStale) {
    mCoverage.Build(mPixels.data(), Width(), Height(), PitchPixels());
    mCoverageStale = false;
  }
  return &mCoverage;
}

// --- Textures ---

void IDirect3DTexture9::SurfaceDeleter::operator()(IDirect3DSurface9* s) const { delete s; }

IDirect3DTexture9::IDirect3DTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                                     D3DFORMAT format, D3DPOOL pool)
    : IDirect3DResource9(device, pool) {
  for (UINT i = 0; i < levels; ++i) {
    D3DSURFACE_DESC d;
    d.Format = format;
    d.Type = D3DRTYPE_SURFACE;
    d.Usage = usage;
    d.Pool = pool;
    // Each level halves the size but never falls below one pixel: 64x16 at level 5 is 2x1.
    d.Width = std::max<UINT>(1, width >> i);
    d.Height = std::max<UINT>(1, height >> i);
    // The texture is the owner, so references taken on a level are counted on the texture. Passing
    // false leaves the outside tally off.
    mLevels.emplace_back(new IDirect3DSurface9(this, d, false));
  }
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (level >= mLevels.size()) return D3DERR_INVALIDCALL;
  return mLevels[level]->GetDesc(desc);
}

// The reference added here lands on the texture, so a caller that forgets to release the surface
// keeps every level alive.
HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  if (!surface || level >= mLevels.size()) return D3DERR_INVALIDCALL;
  *surface = mLevels[level].get();
  (*surface)->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (level >= mLevels.size()) return D3DERR_INVALIDCALL;
  return mLevels[level]->LockRect(locked, rect, flags);
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level) {
  if (level >= mLevels.size()) return D3DERR_INVALIDCALL;
  return mLevels[level]->UnlockRect();
}

// --- Buffers ---

namespace {

// The lock rules shared by vertex and index buffers.
HRESULT LockBuffer(std::vector<uint8_t>& data, DWORD usage, bool& locked, UINT offset, UINT size, void** out,
                   DWORD flags) {
  if (!out || locked) return D3DERR_INVALIDCALL;
  if ((flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)) && !(usage & D3DUSAGE_DYNAMIC)) return D3DERR_INVALIDCALL;
  const size_t length = data.size();
  // Must come before the subtraction below, which would otherwise wrap for an offset past the end.
  if (offset > length) return D3DERR_INVALIDCALL;
  // Size 0 means the rest of the buffer: length 100 with offset 40 locks 60 bytes.
  if (size == 0) size = static_cast<UINT>(length - offset);
  if (static_cast<size_t>(offset) + size > length) return D3DERR_INVALIDCALL;
  *out = data.data() + offset;
  locked = true;
  return D3D_OK;
}

} // namespace

IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf,
                                               D3DPOOL pool)
    : IDirect3DResource9(device, pool), mData(length, 0), mUsage(usage), mFvf(fvf) {}

HRESULT IDirect3DVertexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  return LockBuffer(mData, mUsage, mLocked, offset, size, data, flags);
}

// Lock hands out a pointer into mData itself, so there is nothing to copy back and only the flag
// changes.
HRESULT IDirect3DVertexBuffer9::Unlock() {
  if (!mLocked) return D3DERR_INVALIDCALL;
  mLocked = false;
  return D3D_OK;
}

IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format,
                                             D3DPOOL pool)
    : IDirect3DResource9(device, pool), mData(length, 0), mUsage(usage), mFormat(format) {}

HRESULT IDirect3DIndexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  return LockBuffer(mData, mUsage, mLocked, offset, size, data, flags);
}

HRESULT IDirect3DIndexBuffer9::Unlock() {
  if (!mLocked) return D3DERR_INVALIDCALL;
  mLocked = false;
  return D3D_OK;
}

} // namespace d3d9
