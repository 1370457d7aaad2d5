#pragma once
// The software Direct3D 9 device: the object, the device and its resources,
// shaped after the subset the renderer's back end calls. Everything draws on
// the CPU through raster::Rasterizer; Present hands the frame to the window
// (win32::PresentToWindow) and keeps it as the front buffer for tests and
// screenshots.
//
// Reference counting follows COM: every object starts with one reference,
// Release deletes at zero. The device holds references to what is bound to
// it; resources do not keep the device alive, and a resource that outlives
// its device stays valid memory without a device.
#include "Platform/d3d9/D3D9Types.h"
#include "Platform/d3d9/Raster.h"

#include <atomic>
#include <memory>
#include <vector>

namespace d3d9 {

class IDirect3DDevice9;
class IDirect3DTexture9;

class Unknown {
public:
  virtual ULONG AddRef();
  virtual ULONG Release();

protected:
  Unknown() = default;
  virtual ~Unknown() = default;
  Unknown(const Unknown&) = delete;
  Unknown& operator=(const Unknown&) = delete;

private:
  std::atomic<ULONG> mRefs{1};
};

// Base of the objects a device creates; tracked by the device for the pool
// rules of Reset.
class IDirect3DResource9 : public Unknown {
public:
  D3DPOOL GetPool() const { return mPool; }
  // The creating device, or none once it is gone. Adds no reference.
  IDirect3DDevice9* DeviceNoRef() const { return mDevice; }

protected:
  IDirect3DResource9(IDirect3DDevice9* device, D3DPOOL pool);
  ~IDirect3DResource9() override;

private:
  friend class IDirect3DDevice9;
  IDirect3DDevice9* mDevice;
  D3DPOOL mPool;
};

// A 2D surface: a texture level, the back buffer or the front buffer. Its
// references are its owner's (the texture, or the device for its own
// surfaces).
class IDirect3DSurface9 : public Unknown {
public:
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetDesc(D3DSURFACE_DESC* desc);
  // Pixels of A8R8G8B8 surfaces; block-compressed levels hand out their block
  // image and decode it at unlock. Render-target levels cannot be locked.
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect();

  // Stand-in access to the decoded pixels (0xAARRGGBB, rows from the top).
  const uint32_t* Pixels() const { return mPixels.data(); }
  uint32_t* MutablePixels() {
    mCoverageStale = true;
    return mPixels.data();
  }
  int Width() const { return static_cast<int>(mDesc.Width); }
  int Height() const { return static_cast<int>(mDesc.Height); }
  int PitchPixels() const { return static_cast<int>(mDesc.Width); }
  // Where the pixels are not fully transparent, made again after they
  // change; none for render targets, which are drawn into between uses.
  const raster::Coverage* CurrentCoverage();

private:
  friend class IDirect3DDevice9;
  friend class IDirect3DTexture9;
  IDirect3DSurface9(Unknown* owner, const D3DSURFACE_DESC& desc, bool countRefs);
  ~IDirect3DSurface9() override = default;
  raster::Target AsTarget();

  Unknown* mOwner;
  D3DSURFACE_DESC mDesc;
  std::vector<uint32_t> mPixels;
  std::vector<uint8_t> mBlocks; // compressed image of a DXT level
  raster::Coverage mCoverage;
  bool mCoverageStale = true;
  bool mLocked = false;
  bool mCountRefs;              // the device's own surfaces count outside references
  std::atomic<int> mOutsideRefs{0};
};

class IDirect3DTexture9 : public IDirect3DResource9 {
public:
  UINT GetLevelCount() const { return static_cast<UINT>(mLevels.size()); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect(UINT level);

  // Stand-in access to level 0 (no reference added).
  IDirect3DSurface9* Level0() { return mLevels.front().get(); }

private:
  friend class IDirect3DDevice9;
  IDirect3DTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                    D3DPOOL pool);
  ~IDirect3DTexture9() override = default;

  struct SurfaceDeleter {
    void operator()(IDirect3DSurface9* s) const;
  };
  std::vector<std::unique_ptr<IDirect3DSurface9, SurfaceDeleter>> mLevels;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
public:
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  UINT Length() const { return static_cast<UINT>(mData.size()); }
  DWORD Usage() const { return mUsage; }
  DWORD FVF() const { return mFvf; }
  bool IsLocked() const { return mLocked; }

private:
  friend class IDirect3DDevice9;
  IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  std::vector<uint8_t> mData;
  DWORD mUsage;
  DWORD mFvf;
  bool mLocked = false;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
public:
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  UINT Length() const { return static_cast<UINT>(mData.size()); }
  D3DFORMAT Format() const { return mFormat; }
  bool IsLocked() const { return mLocked; }

private:
  friend class IDirect3DDevice9;
  IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  std::vector<uint8_t> mData;
  DWORD mUsage;
  D3DFORMAT mFormat;
  bool mLocked = false;
};

// Native vertex programs the shader compiler maps sources to.
enum class VertexRoutine : uint8_t {
  Geom,         // (x, y, z, 1) x Proj; colour
  Textured,     // (x, y, z, w) x Proj; colour; texture pair 0
  TexturedTint, // as Textured, plus pair 1 = specular green and blue
};

class IDirect3DVertexShader9 : public IDirect3DResource9 {
public:
  VertexRoutine Routine() const { return mRoutine; }

private:
  friend class IDirect3DDevice9;
  IDirect3DVertexShader9(IDirect3DDevice9* device, VertexRoutine routine)
      : IDirect3DResource9(device, D3DPOOL_MANAGED), mRoutine(routine) {}
  VertexRoutine mRoutine;
};

class IDirect3DPixelShader9 : public IDirect3DResource9 {
public:
  raster::PixelRoutine Routine() const { return mRoutine; }

private:
  friend class IDirect3DDevice9;
  IDirect3DPixelShader9(IDirect3DDevice9* device, raster::PixelRoutine routine)
      : IDirect3DResource9(device, D3DPOOL_MANAGED), mRoutine(routine) {}
  raster::PixelRoutine mRoutine;
};

class IDirect3D9;

class IDirect3DDevice9 : public Unknown {
public:
  HRESULT TestCooperativeLevel();
  HRESULT Reset(D3DPRESENT_PARAMETERS* params);
  HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride, const void* dirtyRegion);
  HRESULT GetDeviceCaps(D3DCAPS9* caps);

  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
  HRESULT SetViewport(const D3DVIEWPORT9* viewport);
  HRESULT GetViewport(D3DVIEWPORT9* viewport);
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface);

  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value);
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
  HRESULT SetScissorRect(const RECT* rect);
  HRESULT GetScissorRect(RECT* rect);

  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** texture, void* sharedHandle);
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                             void* sharedHandle);
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                            void* sharedHandle);
  HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader);
  HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader);

  HRESULT SetTexture(DWORD sampler, IDirect3DTexture9* texture);
  HRESULT SetFVF(DWORD fvf);
  HRESULT GetFVF(DWORD* fvf);
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer);
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader);
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader);
  HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count);
  HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count);
  HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count);
  HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT count);

  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primCount);
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, UINT minVertexIndex, UINT numVertices,
                               UINT startIndex, UINT primCount);

  // --- Stand-in services: fault injection and inspection ---

  // The device becomes lost: the next `lostAnswers` TestCooperativeLevel
  // calls answer D3DERR_DEVICELOST, later ones D3DERR_DEVICENOTRESET until a
  // Reset succeeds.
  void InjectDeviceLost(unsigned lostAnswers);
  // The next `count` Reset calls fail with `result` (after the pool check).
  void InjectResetFailure(unsigned count, HRESULT result);
  // The next Present fails with `result` (the device loses itself when that
  // is D3DERR_DEVICELOST).
  void InjectPresentFailure(HRESULT result);

  // The frame shown by the last successful Present (no reference added).
  IDirect3DSurface9* FrontBuffer() { return mFrontBuffer.get(); }
  IDirect3DSurface9* BackBufferNoRef() { return mBackBuffer.get(); }
  uint64_t PresentCount() const { return mPresentCount; }
  uint64_t DrawCallCount() const { return mDrawCalls; }
  // Live resources of the default pool (what blocks a Reset).
  int DefaultPoolResourceCount() const;
  // Fast paths off: every primitive takes the general road (for tests).
  void SetFastPaths(bool on) { mFastPaths = on; }
  const raster::Stats& RasterStats() const { return mRaster.GetStats(); }
  const D3DPRESENT_PARAMETERS& PresentParameters() const { return mParams; }
  DWORD BehaviorFlags() const { return mBehavior; }

private:
  friend class IDirect3D9;
  friend class IDirect3DResource9;
  IDirect3DDevice9(const D3DCAPS9& caps, DWORD behavior);
  ~IDirect3DDevice9() override;

  enum class Cooperative : uint8_t { Ok, Lost, NotReset };

  HRESULT ApplyPresentParameters(const D3DPRESENT_PARAMETERS& params);
  void ResetStates();
  void ReleaseBindings();
  void BindRenderTarget(IDirect3DSurface9* surface);
  HRESULT PrepareDraw(D3DPRIMITIVETYPE type, UINT primCount, UINT& vertexNeed, raster::Topology& topology);
  HRESULT ShadeVertices(UINT first, UINT count);
  void BuildDrawState(raster::DrawState& state);
  void Track(IDirect3DResource9* r);
  void Untrack(IDirect3DResource9* r);

  D3DCAPS9 mCaps;
  DWORD mBehavior;
  D3DPRESENT_PARAMETERS mParams{};
  Cooperative mCooperative = Cooperative::Ok;
  unsigned mLostAnswers = 0;
  unsigned mResetFailures = 0;
  HRESULT mResetFailure = D3D_OK;
  HRESULT mPresentFailure = D3D_OK;
  bool mInScene = false;
  bool mFastPaths = true;
  uint64_t mPresentCount = 0;
  uint64_t mDrawCalls = 0;

  struct SurfaceDeleter {
    void operator()(IDirect3DSurface9* s) const;
  };
  std::unique_ptr<IDirect3DSurface9, SurfaceDeleter> mBackBuffer;
  std::unique_ptr<IDirect3DSurface9, SurfaceDeleter> mFrontBuffer;
  std::vector<float> mDepth;
  std::vector<uint8_t> mStencil;
  int mDepthWidth = 0;
  int mDepthHeight = 0;

  DWORD mRenderStates[kRenderStateCount];
  DWORD mSamplerStates[kSamplerCount][kSamplerStateCount];
  DWORD mStageStates[kTextureStageCount][kTextureStageStateCount];
  RECT mScissor;
  D3DVIEWPORT9 mViewport;
  IDirect3DSurface9* mRenderTarget = nullptr; // referenced unless it is the back buffer
  IDirect3DTexture9* mTextures[kSamplerCount] = {};
  IDirect3DVertexBuffer9* mStream = nullptr;
  UINT mStreamOffset = 0;
  UINT mStreamStride = 0;
  IDirect3DIndexBuffer9* mIndices = nullptr;
  IDirect3DVertexShader9* mVertexShader = nullptr;
  IDirect3DPixelShader9* mPixelShader = nullptr;
  DWORD mFvf = 0;
  float mVSConstants[256][4] = {};
  float mPSConstants[32][4] = {};

  std::vector<IDirect3DResource9*> mResources;
  std::vector<raster::Vertex> mShaded;
  std::vector<uint32_t> mIndexScratch;
  raster::Rasterizer mRaster;
};

class IDirect3D9 : public Unknown {
public:
  UINT GetAdapterCount() { return 1; }
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps);
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat);
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);

private:
  friend IDirect3D9* Direct3DCreate9(UINT sdkVersion);
  IDirect3D9() = default;
};

// None unless sdkVersion is D3D_SDK_VERSION.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

// The usual spellings of the interface names.
using IDirect3DBaseTexture9 = IDirect3DTexture9; // the only texture kind
using LPDIRECT3D9 = IDirect3D9*;
using LPDIRECT3DDEVICE9 = IDirect3DDevice9*;
using LPDIRECT3DTEXTURE9 = IDirect3DTexture9*;
using LPDIRECT3DSURFACE9 = IDirect3DSurface9*;
using LPDIRECT3DVERTEXBUFFER9 = IDirect3DVertexBuffer9*;
using LPDIRECT3DINDEXBUFFER9 = IDirect3DIndexBuffer9*;
using LPDIRECT3DVERTEXSHADER9 = IDirect3DVertexShader9*;
using LPDIRECT3DPIXELSHADER9 = IDirect3DPixelShader9*;

// Process-wide knobs for tests of the creation road; the defaults describe a
// device that passes every check of the back end.
struct PlatformConfig {
  bool failCreate = false;           // Direct3DCreate9 answers none
  bool failDisplayMode = false;      // GetAdapterDisplayMode fails
  bool failHardwareDevice = false;   // CreateDevice with hardware vertex processing fails
  bool failSoftwareDevice = false;   // ... and with software vertex processing
  D3DDISPLAYMODE displayMode{1366, 768, 60, D3DFMT_X8R8G8B8};
  D3DCAPS9 caps = DefaultCaps();

  static D3DCAPS9 DefaultCaps();
};
PlatformConfig& Config();
// The most recently created device still alive (no reference added).
IDirect3DDevice9* LastCreatedDevice();

// Largest texture side and back-buffer side the device accepts.
constexpr UINT kMaxTextureSize = 4096;

} // namespace d3d9
