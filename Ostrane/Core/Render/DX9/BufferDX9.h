#pragma once
// Direct3D 9 vertex and index buffers. Dynamic buffers live in the default
// pool: they are released at a device loss and created again, empty, at the
// reset; their contents need no restoring because they are refilled every
// frame.
#include "Ostrane/Core/Render/Buffer.h"
#include "Platform/d3d9/D3D9.h"

namespace render {

class RenderDX9;

// Locking and device-loss handling, alike for both kinds; Base is the
// back-end buffer interface, Device the device's buffer type.
template <class Base, class Device>
class BufferDX9 : public Base {
 public:
  explicit BufferDX9(RenderDX9* render);
  ~BufferDX9() override;

  OEResultEnum Lock() override;
  OEResultEnum Unlock() override;
  OEResultEnum OnResetDevice() override;
  OEResultEnum OnLostDevice() override;
  OEResultEnum CheckLocked() override;

  Device* GetDeviceBuffer() const { return mBuffer; }

 protected:
  // Creates the device buffer for the capacity and element size already set.
  OEResultEnum CreateDeviceBuffer();
  virtual d3d9::HRESULT NewDeviceBuffer(d3d9::IDirect3DDevice9* device, d3d9::UINT length, d3d9::DWORD usage,
                                        d3d9::D3DPOOL pool) = 0;

  RenderDX9* mRenderDX9;
  Device* mBuffer = nullptr;
  bool mDynamic = false;
};

class VertexBufferImplDX9 : public BufferDX9<VertexBufferImpl, d3d9::IDirect3DVertexBuffer9> {
 public:
  using BufferDX9::BufferDX9;

  OEResultEnum Create(const VertexFormat& format, uint32_t count, bool dynamic) override;

 private:
  d3d9::HRESULT NewDeviceBuffer(d3d9::IDirect3DDevice9* device, d3d9::UINT length, d3d9::DWORD usage,
                                d3d9::D3DPOOL pool) override;

  uint32_t mFvf = 0;
};

class IndexBufferImplDX9 : public BufferDX9<IndexBufferImpl, d3d9::IDirect3DIndexBuffer9> {
 public:
  using BufferDX9::BufferDX9;

  OEResultEnum Create(uint32_t indexSize, uint32_t count, bool dynamic) override;

 private:
  d3d9::HRESULT NewDeviceBuffer(d3d9::IDirect3DDevice9* device, d3d9::UINT length, d3d9::DWORD usage,
                                d3d9::D3DPOOL pool) override;
};

} // namespace render
