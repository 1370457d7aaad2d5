#pragma once
// The Direct3D 9 renderer: owns the device, implements every replay
// primitive with device calls, makes the back-end buffers, textures and
// shader implementations, and handles a lost device.
//
// Loss handling: a loss (or an inactive full-screen window) releases every
// default-pool object once and sets the lost flag; the objects come back
// through ResetDevice, or through a direct restore when the device answers
// ready again while the flag is still set.
#include "Ostrane/Core/Render/Render.h"
#include "Platform/d3d9/D3D9.h"

namespace render {

class RenderDX9 : public Render {
 public:
  RenderDX9();
  ~RenderDX9() override;

  OEResultEnum InitRender(app::Window* window, const RenderInitParam& param) override;
  OEResultEnum PrepareSwitchScreenMode() override;
  OEResultEnum SwitchScreenMode(const RenderInitParam& param) override;
  OEResultEnum CreateTexture(Texture** out) override;
  OEResultEnum CreateShader(const std::string& vertexText, const std::string& pixelText, ShaderImpl** out) override;
  OEResultEnum CreateGeomShader(ShaderImpl** out) override;
  OEResultEnum CreateTexturedMultShader(ShaderImpl** out) override;
  OEResultEnum CreateTexturedTintShader(ShaderImpl** out) override;
  OEResultEnum CreateVertexBuffer(const VertexFormat& format, uint32_t count, bool dynamic,
                                  VertexBufferImpl** out) override;
  OEResultEnum CreateIndexBuffer(uint32_t indexSize, uint32_t count, bool dynamic, IndexBufferImpl** out) override;
  bool CheckDevice() override;

  OEResultEnum DoClear(uint32_t flags, const Color* color, float depth, uint32_t stencil) override;
  OEResultEnum DoBeginScene() override;
  OEResultEnum DoEndScene() override;
  OEResultEnum DoPresent() override;
  OEResultEnum DoSetTarget(Texture* target) override;
  OEResultEnum DoSetShader(ShaderImpl* shader) override;
  OEResultEnum DoSetVertexFormat(uint32_t formatId) override;
  OEResultEnum DoSetVertexBuffer(VertexBufferImpl* buffer) override;
  OEResultEnum DoSetIndexBuffer(IndexBufferImpl* buffer) override;
  OEResultEnum DoSetBlendMode(int32_t mode) override;
  OEResultEnum DoSetScissorEnable(bool enable) override;
  OEResultEnum DoSetScissorRect(const ScissorRect& rect) override;
  OEResultEnum DoSetDepth(bool test, bool write) override;
  OEResultEnum DoDraw(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) override;
  OEResultEnum DoDrawIndexed(uint32_t type, uint32_t indexSize, uint32_t startIndex, uint32_t primitiveCount,
                             uint32_t lowestVertex, uint32_t vertexCount) override;

  OEResultEnum InitDeviceState();
  OEResultEnum LostDevice();
  OEResultEnum ResetDevice();

  d3d9::IDirect3DDevice9* GetDevice() const { return mDevice; }
  bool IsDeviceLost() const { return mDeviceLost; }
  const d3d9::D3DPRESENT_PARAMETERS& PresentParameters() const { return mPresentParams; }
  uint32_t BackBufferWidth() const { return mWidth; }
  uint32_t BackBufferHeight() const { return mHeight; }

 protected:
  // Whether the window may be drawn into: not minimised in window mode,
  // active (and not minimised) in full screen. No window counts as a
  // visible one in window mode.
  virtual void QueryWindow(bool* windowed, bool* minimized, bool* active);
  virtual void Sleep(uint32_t milliseconds);

 private:
  OEResultEnum FillPresentParameters();
  OEResultEnum SetDefaultDeviceState();
  OEResultEnum FetchBackBufferAndClear();
  // Brings back what LostDevice released without a Reset.
  void RestoreResources();

  app::Window* mWindow = nullptr;
  d3d9::HWND mWindowHandle = nullptr;
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  bool mWindowed = true;
  bool mMultithreaded = true;
  d3d9::IDirect3D9* mD3D = nullptr;
  d3d9::IDirect3DDevice9* mDevice = nullptr;
  d3d9::IDirect3DSurface9* mBackBuffer = nullptr;
  d3d9::D3DPRESENT_PARAMETERS mPresentParams{};
  d3d9::D3DVIEWPORT9 mViewport;
  bool mDeviceLost = false;
};

} // namespace render
