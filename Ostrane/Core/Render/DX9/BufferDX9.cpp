/*
 * Implements vertex and index buffers on Direct3D 9 with one shared template for locking,
 * unlocking and device loss. Create records the size and format in the object and then makes the
 * device buffer; OnResetDevice uses the same fields to make it again. Only dynamic buffers take
 * part in that cycle, and they come back without their contents.
 */
#include "Ostrane/Core/Render/DX9/BufferDX9.h"

#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/VertexFormat.h"

#include <limits>

using namespace d3d9;

namespace render {

namespace {

DWORD Usage(bool dynamic) { return dynamic ? (D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY) : D3DUSAGE_WRITEONLY; }
// Direct3D restores managed buffers itself after a reset, but default-pool ones must be released
// before it. Dynamic usage is not allowed in the managed pool.
D3DPOOL Pool(bool dynamic) { return dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED; }

// Byte length of count elements, or 0 when it does not fit the device's
// 32-bit lengths.
UINT ByteLength(uint32_t count, uint32_t elementSize) {
  // Multiplied in 64 bits so the product cannot wrap: 300,000,000 elements of 16 bytes give
  // 4,800,000,000, which is over the 32-bit limit and returns 0.
  const uint64_t bytes = static_cast<uint64_t>(count) * elementSize;
  return bytes > std::numeric_limits<UINT>::max() ? 0 : static_cast<UINT>(bytes);
}

} // namespace

// --- Shared by both kinds ---

template <class Base, class Device>
BufferDX9<Base, Device>::BufferDX9(RenderDX9* render) : Base(render), mRenderDX9(render) {}

template <class Base, class Device>
BufferDX9<Base, Device>::~BufferDX9() {
  if (mBuffer) mBuffer->Release();
}

template <class Base, class Device>
OEResultEnum BufferDX9<Base, Device>::CreateDeviceBuffer() {
  IDirect3DDevice9* device = mRenderDX9->GetDevice();
  const UINT length = ByteLength(this->mCapacity, this->mElementSize);
  // A length of 0 stands for an empty buffer as well as one too large; both are refused.
  if (!device || length == 0) return OE_FAIL;
  return NewDeviceBuffer(device, length, Usage(mDynamic), Pool(mDynamic)) == D3D_OK ? OE_OK : OE_FAIL;
}

template <class Base, class Device>
OEResultEnum BufferDX9<Base, Device>::Lock() {
  if (!mBuffer || this->mLocked) return OE_FAIL;
  void* data = nullptr;
  // Offset 0 and size 0 map the whole buffer.
  if (mBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD) != D3D_OK) return OE_FAIL;
  this->mData = static_cast<unsigned char*>(data);
  this->mLocked = true;
  this->mUsed = 0;
  return OE_OK;
}

template <class Base, class Device>
OEResultEnum BufferDX9<Base, Device>::Unlock() {
  if (!mBuffer || !this->mLocked) return OE_FAIL;
  const HRESULT hr = mBuffer->Unlock();
  // The lock state is cleared even when the device reports an error, so a later Lock is not
  // refused because of it.
  this->mLocked = false;
  this->mUsed = 0;
  this->mData = nullptr;
  return hr == D3D_OK ? OE_OK : OE_FAIL;
}

template <class Base, class Device>
OEResultEnum BufferDX9<Base, Device>::OnLostDevice() {
  if (!mDynamic) return OE_OK;
  if (mBuffer) mBuffer->Release();
  mBuffer = nullptr;
  // A buffer released while locked must not hand out its old memory.
  this->mLocked = false;
  this->mData = nullptr;
  this->mUsed = 0;
  return OE_OK;
}

template <class Base, class Device>
OEResultEnum BufferDX9<Base, Device>::OnResetDevice() {
  // A buffer that still exists is kept, so a repeated call does not leak it.
  if (!mDynamic || mBuffer) return OE_OK;
  return CreateDeviceBuffer();
}

template <class Base, class Device>
OEResultEnum BufferDX9<Base, Device>::CheckLocked() {
  return mBuffer && this->mLocked ? OE_OK : OE_FAIL;
}

template class BufferDX9<VertexBufferImpl, IDirect3DVertexBuffer9>;
template class BufferDX9<IndexBufferImpl, IDirect3DIndexBuffer9>;

// --- Vertex buffer ---

OEResultEnum VertexBufferImplDX9::Create(const VertexFormat& format, uint32_t count, bool dynamic) {
  if (mBuffer) return OE_FAIL;
  // The fields must be set before CreateDeviceBuffer, which takes the length, usage and pool from
  // them, while NewDeviceBuffer reads mFvf.
  mDynamic = dynamic;
  mCapacity = count;
  mElementSize = format.mStride;
  mFormatId = format.mId;
  mFvf = format.mFvf;
  return CreateDeviceBuffer();
}

HRESULT VertexBufferImplDX9::NewDeviceBuffer(IDirect3DDevice9* device, UINT length, DWORD usage, D3DPOOL pool) {
  return device->CreateVertexBuffer(length, usage, mFvf, pool, &mBuffer, nullptr);
}

// --- Index buffer ---

OEResultEnum IndexBufferImplDX9::Create(uint32_t indexSize, uint32_t count, bool dynamic) {
  // A second Create keeps the first buffer, so it keeps its pool too.
  if (mBuffer) return OE_FAIL;
  mDynamic = dynamic;
  mElementSize = indexSize;
  mCapacity = count;
  return CreateDeviceBuffer();
}

HRESULT IndexBufferImplDX9::NewDeviceBuffer(IDirect3DDevice9* device, UINT length, DWORD usage, D3DPOOL pool) {
  // Any element size other than 4 is treated as 16-bit indices.
  const D3DFORMAT format = mElementSize == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16;
  return device->CreateIndexBuffer(length, usage, format, pool, &mBuffer, nullptr);
}

} // namespace render
