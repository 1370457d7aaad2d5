#include "Ostrane/Core/Render/DX9/BufferDX9.h"

#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/VertexFormat.h"

#include <limits>

using namespace d3d9;

namespace render {

namespace {

DWORD Usage(bool dynamic) { return dynamic ? (D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY) : D3DUSAGE_WRITEONLY; }
D3DPOOL Pool(bool dynamic) { return dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED; }

// Byte length of count elements, or 0 when it does not fit the device's
// 32-bit lengths.
UINT ByteLength(uint32_t count, uint32_t elementSize) {
  const uint64_t bytes = static_cast<uint64_t>(count) * elementSize;
  return bytes > std::numeric_limits<UINT>::max() ? 0 : static_cast<UINT>(bytes);
}

} // namespace

// --- Vertex buffer ---

VertexBufferImplDX9::VertexBufferImplDX9(RenderDX9* render) : VertexBufferImpl(render), mRenderDX9(render) {}

VertexBufferImplDX9::~VertexBufferImplDX9() {
  if (mBuffer) mBuffer->Release();
}

OEResultEnum VertexBufferImplDX9::Create(const VertexFormat& format, uint32_t count, bool dynamic) {
  if (mBuffer) return OE_FAIL;
  mDynamic = dynamic;
  mCapacity = count;
  mElementSize = format.mStride;
  mFormatId = format.mId;
  mFvf = format.mFvf;
  IDirect3DDevice9* device = mRenderDX9->GetDevice();
  const UINT length = ByteLength(count, mElementSize);
  if (!device || length == 0) return OE_FAIL;
  return device->CreateVertexBuffer(length, Usage(dynamic), mFvf, Pool(dynamic), &mBuffer, nullptr) == D3D_OK
             ? OE_OK
             : OE_FAIL;
}

OEResultEnum VertexBufferImplDX9::Lock() {
  if (!mBuffer || mLocked) return OE_FAIL;
  void* data = nullptr;
  if (mBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD) != D3D_OK) return OE_FAIL;
  mData = static_cast<unsigned char*>(data);
  mLocked = true;
  mUsed = 0;
  return OE_OK;
}

OEResultEnum VertexBufferImplDX9::Unlock() {
  if (!mBuffer || !mLocked) return OE_FAIL;
  const HRESULT hr = mBuffer->Unlock();
  mLocked = false;
  mUsed = 0;
  mData = nullptr;
  return hr == D3D_OK ? OE_OK : OE_FAIL;
}

OEResultEnum VertexBufferImplDX9::OnLostDevice() {
  if (!mDynamic) return OE_OK;
  if (mBuffer) mBuffer->Release();
  mBuffer = nullptr;
  // A buffer released while locked must not hand out its old memory.
  mLocked = false;
  mData = nullptr;
  mUsed = 0;
  return OE_OK;
}

OEResultEnum VertexBufferImplDX9::OnResetDevice() {
  if (!mDynamic || mBuffer) return OE_OK;
  IDirect3DDevice9* device = mRenderDX9->GetDevice();
  const UINT length = ByteLength(mCapacity, mElementSize);
  if (!device || length == 0) return OE_FAIL;
  return device->CreateVertexBuffer(length, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, mFvf, D3DPOOL_DEFAULT, &mBuffer,
                                    nullptr) == D3D_OK
             ? OE_OK
             : OE_FAIL;
}

OEResultEnum VertexBufferImplDX9::CheckLocked() { return mBuffer && mLocked ? OE_OK : OE_FAIL; }

// --- Index buffer ---

IndexBufferImplDX9::IndexBufferImplDX9(RenderDX9* render) : IndexBufferImpl(render), mRenderDX9(render) {}

IndexBufferImplDX9::~IndexBufferImplDX9() {
  if (mBuffer) mBuffer->Release();
}

OEResultEnum IndexBufferImplDX9::Create(uint32_t indexSize, uint32_t count, bool dynamic) {
  mDynamic = dynamic;
  if (mBuffer) return OE_FAIL;
  mElementSize = indexSize;
  mCapacity = count;
  IDirect3DDevice9* device = mRenderDX9->GetDevice();
  const UINT length = ByteLength(count, indexSize);
  if (!device || length == 0) return OE_FAIL;
  const D3DFORMAT format = indexSize == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16;
  return device->CreateIndexBuffer(length, Usage(dynamic), format, Pool(dynamic), &mBuffer, nullptr) == D3D_OK
             ? OE_OK
             : OE_FAIL;
}

OEResultEnum IndexBufferImplDX9::Lock() {
  if (!mBuffer || mLocked) return OE_FAIL;
  void* data = nullptr;
  if (mBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD) != D3D_OK) return OE_FAIL;
  mData = static_cast<unsigned char*>(data);
  mLocked = true;
  mUsed = 0;
  return OE_OK;
}

OEResultEnum IndexBufferImplDX9::Unlock() {
  if (!mBuffer || !mLocked) return OE_FAIL;
  const HRESULT hr = mBuffer->Unlock();
  mLocked = false;
  mUsed = 0;
  mData = nullptr;
  return hr == D3D_OK ? OE_OK : OE_FAIL;
}

OEResultEnum IndexBufferImplDX9::OnLostDevice() {
  if (!mDynamic) return OE_OK;
  if (mBuffer) mBuffer->Release();
  mBuffer = nullptr;
  mLocked = false;
  mData = nullptr;
  mUsed = 0;
  return OE_OK;
}

OEResultEnum IndexBufferImplDX9::OnResetDevice() {
  if (!mDynamic || mBuffer) return OE_OK;
  IDirect3DDevice9* device = mRenderDX9->GetDevice();
  const UINT length = ByteLength(mCapacity, mElementSize);
  if (!device || length == 0) return OE_FAIL;
  const D3DFORMAT format = mElementSize == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16;
  return device->CreateIndexBuffer(length, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, format, D3DPOOL_DEFAULT, &mBuffer,
                                   nullptr) == D3D_OK
             ? OE_OK
             : OE_FAIL;
}

OEResultEnum IndexBufferImplDX9::CheckLocked() { return mBuffer && mLocked ? OE_OK : OE_FAIL; }

} // namespace render
