#pragma once
// Direct3D 9 vertex and index buffers. Dynamic buffers live in the default
// pool: they are released at a device loss and created again, empty, at the
// reset; their contents need no restoring because they are refilled every
// frame.
#include "Ostrane/Core/Render/Buffer.h"
#include "Platform/d3d9/D3D9.h"

namespace render {

class RenderDX9;

class VertexBufferImplDX9 : public VertexBufferImpl {
 public:
  explicit VertexBufferImplDX9(RenderDX9* render);
  ~VertexBufferImplDX9() override;

  OEResultEnum Create(const VertexFormat& format, uint32_t count, bool dynamic) override;
  OEResultEnum Lock() override;
  OEResultEnum Unlock() override;
  OEResultEnum OnResetDevice() override;
  OEResultEnum OnLostDevice() override;
  OEResultEnum CheckLocked() override;

  d3d9::IDirect3DVertexBuffer9* GetDeviceBuffer() const { return mBuffer; }

 private:
  RenderDX9* mRenderDX9;
  d3d9::IDirect3DVertexBuffer9* mBuffer = nullptr;
  bool mDynamic = false;
  uint32_t mFvf = 0;
};

class IndexBufferImplDX9 : public IndexBufferImpl {
 public:
  explicit IndexBufferImplDX9(RenderDX9* render);
  ~IndexBufferImplDX9() override;

  OEResultEnum Create(uint32_t indexSize, uint32_t count, bool dynamic) override;
  OEResultEnum Lock() override;
  OEResultEnum Unlock() override;
  OEResultEnum OnResetDevice() override;
  OEResultEnum OnLostDevice() override;
  OEResultEnum CheckLocked() override;

  d3d9::IDirect3DIndexBuffer9* GetDeviceBuffer() const { return mBuffer; }

 private:
  RenderDX9* mRenderDX9;
  d3d9::IDirect3DIndexBuffer9* mBuffer = nullptr;
  bool mDynamic = false;
};

} // namespace render
