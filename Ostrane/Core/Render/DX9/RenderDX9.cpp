/*
 * Drives a Direct3D 9 device for the renderer: sets it up, turns replay calls into device calls
 * and brings the device back after a loss. InitRender fills the present parameters, creates the
 * device, reads its capabilities and sets the default state in that order, because later steps
 * read what earlier ones stored. CheckDevice is the gate before drawing: it tests the device, runs
 * LostDevice and ResetDevice as needed, and answers true just when drawing may go on. The Do
 * methods report a failed device call as OE_FAIL and leave recovery to the next CheckDevice.
 */
#include "Ostrane/Core/Render/DX9/RenderDX9.h"

#include "Ostrane/Core/App/Window.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Render/DX9/BufferDX9.h"
#include "Ostrane/Core/Render/DX9/TextureDX9.h"
#include "Ostrane/Core/Render/ShaderImpl.h"
#include "Ostrane/Core/Render/Shaders/DX9/ShaderImplDX9.h"
#include "Ostrane/Core/Render/Shaders/DX9/ShaderTextsDX9.h"
#include "Ostrane/Core/Render/VertexFormat.h"
#include "Platform/win32/Win32Time.h"

#include <cstring>

using namespace d3d9;

namespace render {

namespace {

// An unknown type falls back to a triangle list instead of failing the draw.
D3DPRIMITIVETYPE MapPrimitive(uint32_t type) {
  switch (type) {
    case PrimitivePointList: return D3DPT_POINTLIST;
    case PrimitiveLineList: return D3DPT_LINELIST;
    case PrimitiveLineStrip: return D3DPT_LINESTRIP;
    case PrimitiveTriangleStrip: return D3DPT_TRIANGLESTRIP;
    case PrimitiveTriangleFan: return D3DPT_TRIANGLEFAN;
    default: return D3DPT_TRIANGLELIST;
  }
}

// Stricter than the SUCCEEDED macro: a success code other than D3D_OK counts as a failure too.
bool Ok(HRESULT hr) { return hr == D3D_OK; }

// Takes the pointer by reference so that the member itself becomes null; a second call on it then
// does nothing.
template <class T>
void ReleaseAndClear(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

} // namespace

RenderDX9::RenderDX9() {
  mMultithreaded = true;
  mResendScissor = true;
}

// Objects made from the device go first, then the device, then the Direct3D object that created
// it.
RenderDX9::~RenderDX9() {
  ReleaseCoreObjects();
  DetachTextures();
  ReleaseAndClear(mBackBuffer);
  ReleaseAndClear(mDevice);
  ReleaseAndClear(mD3D);
}

// --- Creation ---

OEResultEnum RenderDX9::FillPresentParameters() {
  // Needs mD3D and the current size and window mode, so callers store those fields first.
  if (!mD3D) return OE_FAIL;
  D3DDISPLAYMODE mode;
  if (!Ok(mD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) return OE_FAIL;
  std::memset(&mPresentParams, 0, sizeof(mPresentParams));
  D3DPRESENT_PARAMETERS& p = mPresentParams;
  p.BackBufferWidth = mWidth;
  p.BackBufferHeight = mHeight;
  // A window shares the desktop's format, which is why the display mode is queried; full screen
  // uses a fixed 32-bit format.
  p.BackBufferFormat = mWindowed ? mode.Format : D3DFMT_X8R8G8B8;
  p.BackBufferCount = 1;
  p.MultiSampleType = D3DMULTISAMPLE_NONE;
  p.MultiSampleQuality = 0;
  p.SwapEffect = mWindowed ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_FLIP;
  p.hDeviceWindow = mWindowHandle;
  p.Windowed = mWindowed ? 1 : 0;
  // The device makes and binds the depth-stencil surface itself, and makes it anew at each Reset,
  // so no code here has to release or restore it.
  p.EnableAutoDepthStencil = 1;
  p.AutoDepthStencilFormat = D3DFMT_D24S8;
  p.Flags = 0;
  p.FullScreen_RefreshRateInHz = 0;
  // Present does not wait for the vertical blank.
  p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  return OE_OK;
}

// Reads mCaps for the filters, so it must run after InitRender has stored the capabilities. The
// chain stops at the first call that fails, leaving the later states unset.
OEResultEnum RenderDX9::SetDefaultDeviceState() {
  IDirect3DDevice9* d = mDevice;
  const bool ok =
      Ok(d->SetSamplerState(0, D3DSAMP_MINFILTER, mCaps.mAnisotropicMin ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR)) &&
      Ok(d->SetSamplerState(0, D3DSAMP_MAGFILTER, mCaps.mAnisotropicMag ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR)) &&
      Ok(d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR)) &&
      Ok(d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP)) &&
      Ok(d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP)) &&
      Ok(d->SetRenderState(D3DRS_COLORVERTEX, 0)) &&
      Ok(d->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1)) &&
      Ok(d->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2)) &&
      Ok(d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW)) &&
      Ok(d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, 1)) &&
      Ok(d->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE)) &&
      Ok(d->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE)) && Ok(d->SetRenderState(D3DRS_ZENABLE, 0));
  // Alpha has its own blend factors, ONE and ONE, so with the default add operation the target's
  // alpha accumulates: source 0.25 over stored 0.5 gives 0.75, whatever factors DoSetBlendMode
  // picks for colour.
  return ok ? OE_OK : OE_FAIL;
}

// Relies on render target 0 being the back buffer, as it is on a new or freshly reset device.
// GetRenderTarget adds a reference, which LostDevice must drop before a Reset can succeed.
OEResultEnum RenderDX9::FetchBackBufferAndClear() {
  ReleaseAndClear(mBackBuffer);
  if (!Ok(mDevice->GetRenderTarget(0, &mBackBuffer))) {
    mBackBuffer = nullptr;
    return OE_FAIL;
  }
  mViewport.X = 0;
  mViewport.Y = 0;
  mViewport.Width = mWidth;
  mViewport.Height = mHeight;
  mViewport.MinZ = 0.0f;
  mViewport.MaxZ = 1.0f;
  if (!Ok(mDevice->SetViewport(&mViewport))) return OE_FAIL;
  // Opaque black and the farthest depth; the Present that follows puts the black picture on the
  // window before the first real frame.
  if (!Ok(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0))) return OE_FAIL;
  if (!Ok(mDevice->Present(nullptr, nullptr, nullptr, nullptr))) return OE_FAIL;
  return OE_OK;
}

// The early returns leave the objects made so far in their members, where the destructor releases
// them.
OEResultEnum RenderDX9::InitRender(app::Window* window, const RenderInitParam& param) {
  mWindow = window;
  mWindowHandle = window ? window->GetHandle() : nullptr;
  mWidth = param.mWidth;
  mHeight = param.mHeight;
  mWindowed = param.mWindowed;
  mMultithreaded = true;

  mD3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!mD3D) return OE_FAIL;
  // Must precede CreateDevice, which takes the block, and the format checks below, which read its
  // back buffer format.
  OE_RETURN_IF_FAILED(FillPresentParameters());
  if (!Ok(mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mWindowHandle,
                             D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &mPresentParams,
                             &mDevice))) {
    // Second try with vertex processing on the CPU, for adapters that refuse hardware processing.
    // The pointer is set to null on failure because CheckDevice and the destructor test it.
    mDevice = nullptr;
    if (!Ok(mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mWindowHandle,
                               D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &mPresentParams,
                               &mDevice))) {
      mDevice = nullptr;
      return OE_FAIL;
    }
  }
  D3DCAPS9 caps;
  if (!Ok(mD3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps))) return OE_FAIL;
  OE_LOG(L"Max texture Width: %d\n", static_cast<uint32_t>(caps.MaxTextureWidth));
  OE_LOG(L"Max texture Height: %d\n", static_cast<uint32_t>(caps.MaxTextureHeight));
  mCaps.mMaxPrimitiveCount = caps.MaxPrimitiveCount;
  mCaps.mMaxTextureWidth = caps.MaxTextureWidth;
  mCaps.mMaxTextureHeight = caps.MaxTextureHeight;
  mCaps.mMaxVertexIndex = caps.MaxVertexIndex;
  // 16-bit indices reach up to 65535, so a device that cannot address that many vertices is turned
  // down.
  if (caps.MaxVertexIndex < 0xFFFF) return OE_FAIL;
  mCaps.mThreeBlendStages = caps.MaxTextureBlendStages >= 3;
  // The version words hold the major number above the minor one, so a plain comparison works: a
  // 3.0 device passes both the 1.0 and the 2.0 test.
  mCaps.mVertexShader10 = caps.VertexShaderVersion >= D3DVS_VERSION(1, 0);
  mCaps.mVertexShader20 = caps.VertexShaderVersion >= D3DVS_VERSION(2, 0);
  mCaps.mPixelShader10 = caps.PixelShaderVersion >= D3DPS_VERSION(1, 0);
  mCaps.mPixelShader20 = caps.PixelShaderVersion >= D3DPS_VERSION(2, 0);
  const D3DFORMAT dxt[5] = {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5};
  // Slot i stands for DXT(i + 1): mDxt[0] is DXT1 and mDxt[4] is DXT5.
  for (int i = 0; i < 5; ++i) {
    mCaps.mDxt[i] = Ok(mD3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mPresentParams.BackBufferFormat, 0,
                                               D3DRTYPE_TEXTURE, dxt[i]));
  }
  mCaps.mAnisotropicMin = (caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC) != 0;
  mCaps.mAnisotropicMag = (caps.TextureFilterCaps & D3DPTFILTERCAPS_MAGFANISOTROPIC) != 0;
  // Scissoring is required: without it the set-up fails, so mScissorTest is true after each
  // successful InitRender.
  if (!(caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST)) {
    mCaps.mScissorTest = false;
    return OE_FAIL;
  }
  mCaps.mScissorTest = true;
  // Runs after the capabilities are stored, since the default state picks its filters from them.
  OE_RETURN_IF_FAILED(FetchBackBufferAndClear());
  OE_RETURN_IF_FAILED(SetDefaultDeviceState());
  return InitRenderCore(param);
}

// The new texture holds no device object until one of its own create methods is called.
OEResultEnum RenderDX9::CreateTexture(Texture** out) {
  *out = new TextureDX9(this);
  return OE_OK;
}

OEResultEnum RenderDX9::CreateShader(const std::string& vertexText, const std::string& pixelText, ShaderImpl** out) {
  *out = nullptr;
  // The output stays null until the implementation has compiled its texts; on failure the
  // half-built object is deleted here and the caller gets the error alone.
  auto* impl = new ShaderImplDX9(this);
  const OEResultEnum result = impl->Create(vertexText, pixelText);
  if (result != OE_OK) {
    delete impl;
    return result;
  }
  *out = impl;
  return OE_OK;
}

OEResultEnum RenderDX9::CreateGeomShader(ShaderImpl** out) {
  return CreateShader(gVertexShaderGeomText, gPixelShaderGeomText, out);
}

OEResultEnum RenderDX9::CreateTexturedMultShader(ShaderImpl** out) {
  return CreateShader(gVertexShaderTexturedMultText, gPixelShaderTexturedMultText, out);
}

OEResultEnum RenderDX9::CreateTexturedTintShader(ShaderImpl** out) {
  return CreateShader(gVertexShaderTexturedTintText, gPixelShaderTexturedTintText, out);
}

OEResultEnum RenderDX9::CreateVertexBuffer(const VertexFormat& format, uint32_t count, bool dynamic,
                                           VertexBufferImpl** out) {
  *out = nullptr;
  // Same pattern as CreateShader: a buffer whose device object could not be made is deleted, and
  // the output stays null.
  auto* buffer = new VertexBufferImplDX9(this);
  const OEResultEnum result = buffer->Create(format, count, dynamic);
  if (result != OE_OK) {
    delete buffer;
    return result;
  }
  *out = buffer;
  return OE_OK;
}

OEResultEnum RenderDX9::CreateIndexBuffer(uint32_t indexSize, uint32_t count, bool dynamic, IndexBufferImpl** out) {
  *out = nullptr;
  auto* buffer = new IndexBufferImplDX9(this);
  const OEResultEnum result = buffer->Create(indexSize, count, dynamic);
  if (result != OE_OK) {
    delete buffer;
    return result;
  }
  *out = buffer;
  return OE_OK;
}

// --- Screen modes and device loss ---

OEResultEnum RenderDX9::PrepareSwitchScreenMode() { return LostDevice(); }

// PrepareSwitchScreenMode must have run before this, because the Reset at the end fails while
// default-pool objects are alive. The new size and mode are stored first, as the projection and
// the present parameters are computed from them.
OEResultEnum RenderDX9::SwitchScreenMode(const RenderInitParam& param) {
  mWindowed = param.mWindowed;
  mWidth = param.mWidth;
  mHeight = param.mHeight;
  SetScreenSize(mWidth, mHeight);
  mDefaultScaleX = param.mScaleX;
  mDefaultScaleY = param.mScaleY;
  mDefaultOffsetX = param.mOffsetX;
  mDefaultOffsetY = param.mOffsetY;
  if (param.mOrthoProjection) {
    OE_RETURN_IF_FAILED(SetOrthoProjection(static_cast<float>(mWidth), static_cast<float>(mHeight), false,
                                           &mProjection));
  } else {
    mProjection = param.mProjection;
  }
  // A failed display mode query ends the switch here, before the device is touched.
  OE_RETURN_IF_FAILED(FillPresentParameters());
  return ResetDevice();
}

// Leaves mDeviceLost alone: CheckDevice sets it, and uses it to call this just once per loss,
// while a screen mode switch runs without it.
OEResultEnum RenderDX9::LostDevice() {
  OE_LOG(L"RenderDX9::LostDevice()\n");
  // Rewinds the command stream before the objects below give up their device resources.
  mCommands.Seek(0, base::SeekBegin);
  for (Buffer* buffer : mBuffers) buffer->OnLostDevice();
  for (Texture* texture : mTextures) texture->OnLostDevice();
  for (ShaderImpl* shader : mShaderImpls) shader->OnLostDevice();
  ReleaseAndClear(mBackBuffer);
  return OE_OK;
}

// Repeats the last part of InitRender's device set-up, then drops the remembered state, which no
// longer matches the device.
OEResultEnum RenderDX9::InitDeviceState() {
  OE_LOG(L"RenderDX9::InitDeviceState()\n");
  OE_RETURN_IF_FAILED(FetchBackBufferAndClear());
  OE_RETURN_IF_FAILED(SetDefaultDeviceState());
  ResetStates();
  ForgetLastState();
  // The device forgot every binding: the next draw must record its whole
  // state, the target included.
  mLastTarget = nullptr;
  mStateDirty = true;
  return OE_OK;
}

// Counterpart of LostDevice, in the same order. It needs a device that is ready, so ResetDevice
// calls it after a successful Reset. Managed textures have nothing to do here.
void RenderDX9::RestoreResources() {
  for (Buffer* buffer : mBuffers) buffer->OnResetDevice();
  for (Texture* texture : mTextures) texture->OnResetDevice();
  for (ShaderImpl* shader : mShaderImpls) shader->OnResetDevice();
}

// Expects LostDevice to have run. On failure nothing is restored and the caller may try again
// later; CheckDevice does so on its next call.
OEResultEnum RenderDX9::ResetDevice() {
  OE_LOG(L"RenderDX9::ResetDevice()\n");
  FillPresentParameters();
  // Direct3D refuses this while any default-pool resource or a reference to the back buffer
  // remains.
  const HRESULT hr = mDevice->Reset(&mPresentParams);
  if (hr == D3DERR_DEVICELOST) {
    OE_LOG(L"\tD3DERR_DEVICELOST\n");
    return OE_FAIL;
  }
  if (hr == D3DERR_DRIVERINTERNALERROR) {
    OE_LOG(L"\tD3DERR_DRIVERINTERNALERROR\n");
    return OE_FAIL;
  }
  if (hr == D3DERR_OUTOFVIDEOMEMORY) {
    OE_LOG(L"\tD3DERR_OUTOFVIDEOMEMORY \n");
    return OE_FAIL;
  }
  if (!Ok(hr)) return OE_FAIL;
  OE_LOG(L"\tD3D_OK\n");
  RestoreResources();
  InitDeviceState();
  return OE_OK;
}

void RenderDX9::QueryWindow(bool* windowed, bool* minimized, bool* active) {
  *windowed = mWindowed;
  *minimized = mWindow ? mWindow->IsMinimized() : false;
  *active = mWindow ? mWindow->IsActive() : true;
}

void RenderDX9::Sleep(uint32_t milliseconds) { win32::Sleep(milliseconds); }

// True means that the frame may be drawn now. Calls that lose, reset or restore the device return
// false even when they succeed; the next call then finds D3D_OK with the flag clear and returns
// true.
bool RenderDX9::CheckDevice() {
  if (!mDevice) return false;
  bool windowed = true;
  bool minimized = false;
  bool active = true;
  QueryWindow(&windowed, &minimized, &active);
  // An inactive window is still drawn into, but an inactive full-screen one is not.
  const bool drawable = windowed ? !minimized : (active && !minimized);
  if (!drawable) {
    // A minimised window just skips the frame: nothing is released and the flag is untouched.
    if (windowed) return false;
    if (mDeviceLost) {
      // The resources are already released, so the pause keeps a polling caller from spinning at
      // full speed.
      Sleep(100);
      return false;
    }
    // Full screen has lost the focus, so the resources are released at once, without waiting for
    // the device to report the loss.
    LostDevice();
    mDeviceLost = true;
    return false;
  }
  const HRESULT hr = mDevice->TestCooperativeLevel();
  if (hr == D3DERR_DEVICELOST) {
    if (!mDeviceLost) {
      LostDevice();
      mDeviceLost = true;
    }
    // The device cannot be reset yet; wait a little and let a later call test again.
    Sleep(100);
    return false;
  }
  if (hr == D3DERR_DEVICENOTRESET) {
    // A loss first seen as "not reset" (the test is skipped while a window
    // is minimised) still holds the default-pool objects, which would make
    // every reset fail.
    if (!mDeviceLost) {
      LostDevice();
      mDeviceLost = true;
    }
    // A failed reset keeps the flag set, so the next call goes straight to another reset without
    // releasing twice.
    if (ResetDevice() == OE_OK) mDeviceLost = false;
    return false;
  }
  if (hr == D3D_OK) {
    if (mDeviceLost) {
      // Ready again without a reset (a full-screen window that came back):
      // what LostDevice released must exist again before anything draws.
      RestoreResources();
      // The flag is cleared only when the state set-up succeeded; otherwise the next call restores
      // again.
      if (InitDeviceState() == OE_OK) mDeviceLost = false;
      return false;
    }
    return true;
  }
  // Another answer, such as a driver error, means no drawing, and the lost flag stays as it was.
  return false;
}

// --- Replay primitives ---

OEResultEnum RenderDX9::DoClear(uint32_t flags, const Color* color, float depth, uint32_t stencil) {
  // Flags are translated bit by bit, as the two sets need not share values: ClearTarget with
  // ClearDepth becomes D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER.
  DWORD d3dFlags = 0;
  if (flags & ClearTarget) d3dFlags |= D3DCLEAR_TARGET;
  if (flags & ClearDepth) d3dFlags |= D3DCLEAR_ZBUFFER;
  if (flags & ClearStencil) d3dFlags |= D3DCLEAR_STENCIL;
  // Without a colour the value is 0, transparent black, which matters only if the target is being
  // cleared.
  const D3DCOLOR packed = color ? color->ToPacked() : 0;
  return Ok(mDevice->Clear(0, nullptr, d3dFlags, packed, depth, stencil)) ? OE_OK : OE_FAIL;
}

OEResultEnum RenderDX9::DoBeginScene() { return Ok(mDevice->BeginScene()) ? OE_OK : OE_FAIL; }

OEResultEnum RenderDX9::DoEndScene() { return Ok(mDevice->EndScene()) ? OE_OK : OE_FAIL; }

// The error codes differ only in what is logged. A lost device is not handled here: the next
// CheckDevice sees it through TestCooperativeLevel.
OEResultEnum RenderDX9::DoPresent() {
  const HRESULT hr = mDevice->Present(nullptr, nullptr, nullptr, nullptr);
  if (Ok(hr)) return OE_OK;
  OE_LOG(L"mDevice->Present failed\n");
  if (hr == E_OUTOFMEMORY) {
    OE_LOG(L"\tE_OUTOFMEMORY\n");
  } else if (hr == D3DERR_OUTOFVIDEOMEMORY) {
    OE_LOG(L"\tD3DERR_OUTOFVIDEOMEMORY\n");
  } else if (hr == D3DERR_DRIVERINTERNALERROR) {
    OE_LOG(L"\tD3DERR_DRIVERINTERNALERROR\n");
  } else if (hr == D3DERR_DEVICELOST) {
    OE_LOG(L"\tD3DERR_DEVICELOST\n");
  } else if (hr == D3DERR_INVALIDCALL) {
    OE_LOG(L"\tD3DERR_INVALIDCALL\n");
  }
  return OE_FAIL;
}

// A null target selects the back buffer, through the reference kept by FetchBackBufferAndClear.
OEResultEnum RenderDX9::DoSetTarget(Texture* target) {
  IDirect3DSurface9* surface = mBackBuffer;
  // Every texture of this renderer is a TextureDX9.
  if (target) surface = static_cast<TextureDX9*>(target)->GetSurface();
  // Null here means that the back buffer was released by LostDevice or that the texture has no
  // device object; target 0 cannot be unset in Direct3D 9.
  if (!surface) return OE_FAIL;
  // Direct3D also sets the viewport and the scissor rectangle to the full size of the new target,
  // so an earlier scissor rectangle has to be sent again.
  return Ok(mDevice->SetRenderTarget(0, surface)) ? OE_OK : OE_FAIL;
}

// Null unbinds both stages and returns to the fixed-function pipeline, where the texture stage
// states set by DoSetBlendMode take effect.
OEResultEnum RenderDX9::DoSetShader(ShaderImpl* shader) {
  auto* impl = static_cast<ShaderImplDX9*>(shader);
  if (!Ok(mDevice->SetVertexShader(impl ? impl->GetVertexShader() : nullptr))) return OE_FAIL;
  return Ok(mDevice->SetPixelShader(impl ? impl->GetPixelShader() : nullptr)) ? OE_OK : OE_FAIL;
}

OEResultEnum RenderDX9::DoSetVertexFormat(uint32_t formatId) {
  const VertexFormat* format = VertexFormatRegistry::Instance().Get(formatId);
  // An id the registry does not know fails before the device is touched, so the former format
  // stays bound.
  if (!format) return OE_FAIL;
  return Ok(mDevice->SetFVF(format->mFvf)) ? OE_OK : OE_FAIL;
}

OEResultEnum RenderDX9::DoSetVertexBuffer(VertexBufferImpl* buffer) {
  auto* impl = static_cast<VertexBufferImplDX9*>(buffer);
  IDirect3DVertexBuffer9* native = impl ? impl->GetDeviceBuffer() : nullptr;
  // The stride is the size of one vertex: at 24 bytes, vertex 10 is read from byte 240. Unbinding
  // passes a null buffer with stride 0.
  const UINT stride = impl ? impl->ElementSize() : 0;
  return Ok(mDevice->SetStreamSource(0, native, 0, stride)) ? OE_OK : OE_FAIL;
}

// No index size is passed, because a Direct3D 9 index buffer carries its own format.
OEResultEnum RenderDX9::DoSetIndexBuffer(IndexBufferImpl* buffer) {
  auto* impl = static_cast<IndexBufferImplDX9*>(buffer);
  return Ok(mDevice->SetIndices(impl ? impl->GetDeviceBuffer() : nullptr)) ? OE_OK : OE_FAIL;
}

// Sets the colour blend factors and the fixed-function texture stage; the latter counts only while
// no pixel shader is bound. An unknown mode changes nothing and reports success.
OEResultEnum RenderDX9::DoSetBlendMode(int32_t mode) {
  IDirect3DDevice9* d = mDevice;
  bool ok = true;
  switch (mode) {
    case BlendOpaque:
      // The texture alone decides the result: the vertex colour is ignored and the target is
      // overwritten.
      ok = Ok(d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0)) &&
           Ok(d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1)) &&
           Ok(d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE)) &&
           Ok(d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1)) &&
           Ok(d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE));
      break;
    case BlendAlpha:
    case BlendAdditive:
      // Texture and vertex colour are multiplied, then weighted by the resulting alpha. At alpha
      // 0.25, BlendAlpha gives 0.25 of the source plus 0.75 of the target, BlendAdditive 0.25 of
      // the source plus the whole target.
      ok = Ok(d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1)) && Ok(d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA)) &&
           Ok(d->SetRenderState(D3DRS_DESTBLEND, mode == BlendAlpha ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE)) &&
           Ok(d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE)) &&
           Ok(d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE)) &&
           Ok(d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE)) &&
           Ok(d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE)) &&
           Ok(d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE)) &&
           Ok(d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE));
      break;
    default: break;
  }
  return ok ? OE_OK : OE_FAIL;
}

OEResultEnum RenderDX9::DoSetScissorEnable(bool enable) {
  // Without scissor support the request is dropped and counts as done.
  if (!mCaps.mScissorTest) return OE_OK;
  return Ok(mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, enable ? 1 : 0)) ? OE_OK : OE_FAIL;
}

OEResultEnum RenderDX9::DoSetScissorRect(const ScissorRect& rect) {
  if (!mCaps.mScissorTest) return OE_OK;
  RECT r;
  r.left = rect.x;
  r.top = rect.y;
  // RECT holds edges, not a size, and the right and bottom edges are exclusive: x 10 with width
  // 100 covers columns 10 to 109, so right is 110.
  r.right = rect.x + rect.width;
  r.bottom = rect.y + rect.height;
  return Ok(mDevice->SetScissorRect(&r)) ? OE_OK : OE_FAIL;
}

OEResultEnum RenderDX9::DoSetDepth(bool test, bool write) {
  // Turning Z off also stops depth writes in Direct3D 9, so the write flag is not needed here; it
  // is sent whenever the test is turned on.
  if (!test) return Ok(mDevice->SetRenderState(D3DRS_ZENABLE, 0)) ? OE_OK : OE_FAIL;
  if (!Ok(mDevice->SetRenderState(D3DRS_ZENABLE, 1))) return OE_FAIL;
  return Ok(mDevice->SetRenderState(D3DRS_ZWRITEENABLE, write ? 1 : 0)) ? OE_OK : OE_FAIL;
}

// Draws with whatever shader, format and buffers the earlier DoSet calls bound; the count is in
// primitives, not vertices.
OEResultEnum RenderDX9::DoDraw(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
  return Ok(mDevice->DrawPrimitive(MapPrimitive(type), startVertex, primitiveCount)) ? OE_OK : OE_FAIL;
}

// The index size goes unused, since the bound index buffer knows its format. The base vertex is 0,
// so indices count from the start of the vertex buffer; indices 4 to 7 need lowestVertex 4 and
// vertexCount 4.
OEResultEnum RenderDX9::DoDrawIndexed(uint32_t type, uint32_t, uint32_t startIndex, uint32_t primitiveCount,
                                      uint32_t lowestVertex, uint32_t vertexCount) {
  return Ok(mDevice->DrawIndexedPrimitive(MapPrimitive(type), 0, lowestVertex, vertexCount, startIndex,
                                          primitiveCount))
             ? OE_OK
             : OE_FAIL;
}

} // namespace render
