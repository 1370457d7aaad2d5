// The Direct3D object: adapter queries and device creation.
#include "Platform/d3d9/D3D9.h"

namespace d3d9 {

// Fields not assigned here, such as AdapterOrdinal, keep the zero defaults declared in D3DCAPS9.
D3DCAPS9 PlatformConfig::DefaultCaps() {
  D3DCAPS9 c;
  c.DeviceType = D3DDEVTYPE_HAL;
  c.RasterCaps = D3DPRASTERCAPS_SCISSORTEST;
  // Anisotropic filtering is not offered: the back end then asks for linear.
  c.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                        D3DPTFILTERCAPS_MAGFLINEAR;
  c.MaxTextureWidth = kMaxTextureSize;
  c.MaxTextureHeight = kMaxTextureSize;
  c.MaxTextureBlendStages = 8;
  c.MaxSimultaneousTextures = 8;
  c.MaxPrimitiveCount = 0xFFFFF;
  c.MaxVertexIndex = 0xFFFFFF;
  c.MaxStreams = 1;
  // D3DXCompileShader accepts only vs_1_1 and ps_2_0, so the two shader versions reported here
  // match the profiles that can compile.
  c.VertexShaderVersion = D3DVS_VERSION(1, 1);
  c.MaxVertexShaderConst = 256;
  c.PixelShaderVersion = D3DPS_VERSION(2, 0);
  return c;
}

// One mutable instance, built on the first call and shared by every caller. A change to it takes
// effect at the next call that reads it.
PlatformConfig& Config() {
  static PlatformConfig config;
  return config;
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION || Config().failCreate) return nullptr;
  return new IDirect3D9();
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
  if (adapter != D3DADAPTER_DEFAULT || !mode || Config().failDisplayMode) return D3DERR_INVALIDCALL;
  *mode = Config().displayMode;
  return D3D_OK;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
  if (adapter != D3DADAPTER_DEFAULT || !caps) return D3DERR_INVALIDCALL;
  // A null pointer or unknown adapter is a bad call, while a valid request for another device type
  // is merely unavailable. The caller's record is untouched in both cases.
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  *caps = Config().caps;
  return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
  if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  if (adapterFormat != D3DFMT_X8R8G8B8 && adapterFormat != D3DFMT_A8R8G8B8) return D3DERR_NOTAVAILABLE;
  if (resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_SURFACE) return D3DERR_NOTAVAILABLE;
  switch (checkFormat) {
  case D3DFMT_A8R8G8B8:
  case D3DFMT_X8R8G8B8: return D3D_OK;
  case D3DFMT_DXT1:
  case D3DFMT_DXT3:
  // Compressed formats can be sampled but not drawn to: DXT1 with usage 0 succeeds, and with
  // D3DUSAGE_RENDERTARGET it is not available.
  case D3DFMT_DXT5: return (usage & D3DUSAGE_RENDERTARGET) ? D3DERR_NOTAVAILABLE : D3D_OK;
  default: return D3DERR_NOTAVAILABLE;
  }
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  *device = nullptr;
  if (adapter != D3DADAPTER_DEFAULT || !params) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  const bool hardware = (behaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) != 0;
  const bool software = (behaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
  // Exactly one vertex processing flag must be set: 0x40 or 0x20 passes, while neither or both
  // (0x60) is rejected.
  if (hardware == software) return D3DERR_INVALIDCALL;
  // Each failure switch affects only its own mode, so a hardware request can fail and a software
  // retry still succeed.
  if ((hardware && Config().failHardwareDevice) || (software && Config().failSoftwareDevice))
    return D3DERR_NOTAVAILABLE;
  // Work on a copy so that filling in the window below does not alter the caller's structure.
  D3DPRESENT_PARAMETERS p = *params;
  if (!p.hDeviceWindow) p.hDeviceWindow = focusWindow;
  IDirect3DDevice9* d = new IDirect3DDevice9(Config().caps, behaviorFlags);
  HRESULT hr = d->ApplyPresentParameters(p);
  if (hr != D3D_OK) {
    // Drops the half-set-up device. The caller's pointer was cleared at the top and stays null.
    d->Release();
    return hr;
  }
  *device = d;
  return D3D_OK;
}

} // namespace d3d9
