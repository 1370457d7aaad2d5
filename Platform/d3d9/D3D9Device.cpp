// The device: state, resources, the lost/reset cycle, presenting, and the
// vertex stage in front of the rasteriser.
#include "Platform/d3d9/D3D9.h"
#include "Platform/d3d9/KnownShaders.h"
#include "Platform/win32/Win32Present.h"

#include <algorithm>
#include <cstring>

namespace d3d9 {

namespace {

// Set by the constructor and cleared by the destructor only while it still names the dying device,
// so destroying an older device does not disturb a newer one. It holds no reference.
IDirect3DDevice9* gLastDevice = nullptr;

// 64 MiB, the upper limit for both vertex and index buffers.
constexpr UINT kMaxBufferBytes = 64u << 20;

// Replaces one owned binding. A null value just unbinds.
template <class T>
void SetRef(T*& slot, T* value) {
  // The new object gains its reference before the old one loses its own. When both are the same
  // object and the slot holds the last reference, the other order would delete it and then store a
  // dangling pointer.
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
}

// Shared by Reset, which tests before the old buffers are touched, and ApplyPresentParameters. A
// count of 0 passes because ApplyPresentParameters turns it into 1; zero sizes are refused.
bool ValidBackBuffer(const D3DPRESENT_PARAMETERS& p) {
  return p.BackBufferWidth > 0 && p.BackBufferHeight > 0 && p.BackBufferWidth <= kMaxTextureSize &&
         p.BackBufferHeight <= kMaxTextureSize && p.BackBufferCount <= 1;
}

// Bytes of one vertex as the FVF code lays it out, with the offsets of the
// parts the vertex programs read (-1: absent).
struct FvfLayout {
  UINT size = 0;
  int positionFloats = 0;
  int diffuse = -1;
  int specular = -1;
  int tex[2] = {-1, -1};
  int texFloats[2] = {0, 0};
};

// Walks the parts in the fixed order of an FVF vertex: position, normal, diffuse, specular,
// texture sets, adding each size to a running offset. XYZ with diffuse and one two-float set gives
// diffuse at 12, tex[0] at 16 and a size of 24. Returns false for a position kind it does not know
// or more than eight sets, and the output may then be partly filled.
bool DescribeFvf(DWORD fvf, FvfLayout& out) {
  UINT offset = 0;
  switch (fvf & D3DFVF_POSITION_MASK) {
  case D3DFVF_XYZ: out.positionFloats = 3; break;
  case D3DFVF_XYZW:
  case D3DFVF_XYZRHW: out.positionFloats = 4; break;
  default: return false;
  }
  offset = 4 * out.positionFloats;
  // The normal only moves the offset; no vertex program here reads it.
  if (fvf & D3DFVF_NORMAL) offset += 12;
  if (fvf & D3DFVF_DIFFUSE) {
    out.diffuse = static_cast<int>(offset);
    offset += 4;
  }
  if (fvf & D3DFVF_SPECULAR) {
    out.specular = static_cast<int>(offset);
    offset += 4;
  }
  const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  if (sets > 8) return false;
  for (UINT i = 0; i < sets; ++i) {
    // Each texture set has a two-bit size code starting at bit 16, and the codes do not run in
    // order of size: 0 means two floats, 1 three, 2 four and 3 one. A code word with no size bits
    // set therefore gets two floats for each set.
    static const int kFloats[4] = {2, 3, 4, 1};
    const int floats = kFloats[(fvf >> (16 + 2 * i)) & 3];
    // Only the first two sets are recorded, but later ones must still be counted or the vertex
    // size would come out too small for the stride and bounds checks.
    if (i < 2) {
      out.tex[i] = static_cast<int>(offset);
      out.texFloats[i] = floats;
    }
    offset += 4 * floats;
  }
  out.size = offset;
  return true;
}

// Unpacks 0xAARRGGBB into red, green, blue, alpha order, each scaled to 0..1. For example
// 0x80FF0000 becomes 1, 0, 0 and about 0.502.
void ColorToFloats(uint32_t c, float* out) {
  out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(c & 0xFF) / 255.0f;
  out[3] = static_cast<float>(c >> 24) / 255.0f;
}

// out = pos x M, with the matrix columns in four registers.
void Transform(const float* pos, const float (*c)[4], float* out) {
  // Each output component is the dot product of the position with one register, so register 3
  // yields w. The output must not alias the position, which is read again for every component.
  for (int j = 0; j < 4; ++j) out[j] = pos[0] * c[j][0] + pos[1] * c[j][1] + pos[2] * c[j][2] + pos[3] * c[j][3];
}

// The default covers the triangle list. PrepareDraw has already refused types outside the six
// known ones before it calls this.
raster::Topology TopologyOf(D3DPRIMITIVETYPE t) {
  switch (t) {
  case D3DPT_POINTLIST: return raster::Topology::PointList;
  case D3DPT_LINELIST: return raster::Topology::LineList;
  case D3DPT_LINESTRIP: return raster::Topology::LineStrip;
  case D3DPT_TRIANGLESTRIP: return raster::Topology::TriangleStrip;
  case D3DPT_TRIANGLEFAN: return raster::Topology::TriangleFan;
  default: return raster::Topology::TriangleList;
  }
}

} // namespace

IDirect3DDevice9* LastCreatedDevice() { return gLastDevice; }

// The surface's destructor is private, so the owning pointer needs a deleter from a befriended
// class. It deletes directly and does not look at any reference count.
void IDirect3DDevice9::SurfaceDeleter::operator()(IDirect3DSurface9* s) const { delete s; }

// Leaves the state tables, viewport and scissor unset and creates no buffers.
// ApplyPresentParameters must succeed before the device is used, since it fills all of these.
IDirect3DDevice9::IDirect3DDevice9(const D3DCAPS9& caps, DWORD behavior) : mCaps(caps), mBehavior(behavior) {
  gLastDevice = this;
}

IDirect3DDevice9::~IDirect3DDevice9() {
  // Dropping bindings can delete resources, so it comes before the walk over the tracking list. It
  // also needs the back buffer still alive, because it binds that again as the target.
  ReleaseBindings();
  if (mRenderTarget && mRenderTarget != mBackBuffer.get()) mRenderTarget->Release();
  mRenderTarget = nullptr;
  // Resources the application still holds outlive the device. Clearing their back pointer keeps
  // them from reaching into freed memory later.
  for (IDirect3DResource9* r : mResources) r->mDevice = nullptr;
  mResources.clear();
  if (gLastDevice == this) gLastDevice = nullptr;
}

// The list holds plain pointers without references; a reference here would keep every resource
// alive for as long as the device.
void IDirect3DDevice9::Track(IDirect3DResource9* r) { mResources.push_back(r); }

// A linear search; a resource that is not in the list is ignored.
void IDirect3DDevice9::Untrack(IDirect3DResource9* r) {
  auto it = std::find(mResources.begin(), mResources.end(), r);
  if (it != mResources.end()) mResources.erase(it);
}

// Counts tracked resources whether bound or only held by the application. The back buffer is not a
// tracked resource, so Reset tests it separately.
int IDirect3DDevice9::DefaultPoolResourceCount() const {
  int n = 0;
  for (const IDirect3DResource9* r : mResources)
    if (r->GetPool() == D3DPOOL_DEFAULT) ++n;
  return n;
}

// Builds both buffers, the optional depth and stencil planes and the default states. Parameters
// are checked before anything changes, so a refusal leaves the device as it was. On a reset the
// caller must first have run ReleaseBindings, because the render target is overwritten here
// without a Release.
HRESULT IDirect3DDevice9::ApplyPresentParameters(const D3DPRESENT_PARAMETERS& params) {
  if (!ValidBackBuffer(params)) return D3DERR_INVALIDCALL;
  mParams = params;
  if (mParams.BackBufferCount == 0) mParams.BackBufferCount = 1;
  D3DSURFACE_DESC d;
  d.Format = params.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : params.BackBufferFormat;
  d.Type = D3DRTYPE_SURFACE;
  d.Usage = D3DUSAGE_RENDERTARGET;
  d.Pool = D3DPOOL_DEFAULT;
  d.Width = params.BackBufferWidth;
  d.Height = params.BackBufferHeight;
  // The back buffer counts references handed to the application, which Reset checks; the front
  // buffer does not. Both share one description, so their pixel arrays have equal size and Present
  // can copy or swap them.
  mBackBuffer.reset(new IDirect3DSurface9(this, d, true));
  mFrontBuffer.reset(new IDirect3DSurface9(this, d, false));
  // Without an automatic depth buffer the planes stay empty, and that emptiness is what Clear and
  // BuildDrawState test for.
  mDepthWidth = mDepthHeight = 0;
  mDepth.clear();
  mStencil.clear();
  if (params.EnableAutoDepthStencil) {
    mDepthWidth = static_cast<int>(d.Width);
    mDepthHeight = static_cast<int>(d.Height);
    // Depth starts at 1.0, the far end, and stencil at 0. Both planes are always sized together,
    // so a test of the depth plane answers for the stencil plane too. The product is formed in
    // size_t to avoid wrapping.
    mDepth.assign(static_cast<size_t>(d.Width) * d.Height, 1.0f);
    mStencil.assign(static_cast<size_t>(d.Width) * d.Height, 0);
  }
  // Assigned directly because the old pointer may name the back buffer just deleted, and
  // BindRenderTarget would look at it.
  mRenderTarget = mBackBuffer.get();
  // Must come last: the depth default depends on mParams, and the viewport and scissor take their
  // size from the render target.
  ResetStates();
  return D3D_OK;
}

// Zeroes each table and then writes the defaults that are not zero. Object bindings are not
// touched here; ReleaseBindings deals with those.
void IDirect3DDevice9::ResetStates() {
  std::fill(std::begin(mRenderStates), std::end(mRenderStates), 0u);
  // Depth testing starts enabled only when the device was given a depth buffer of its own.
  mRenderStates[D3DRS_ZENABLE] = mParams.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  mRenderStates[D3DRS_ZWRITEENABLE] = TRUE;
  mRenderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  mRenderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  mRenderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
  mRenderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  mRenderStates[D3DRS_COLORVERTEX] = TRUE;
  mRenderStates[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  mRenderStates[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
  mRenderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  mRenderStates[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
  mRenderStates[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
  mRenderStates[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
  for (auto& s : mSamplerStates) {
    std::fill(std::begin(s), std::end(s), 0u);
    s[D3DSAMP_ADDRESSU] = s[D3DSAMP_ADDRESSV] = s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    s[D3DSAMP_MAGFILTER] = s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
  }
  // Only stage 0 starts active; the others are disabled for both colour and alpha.
  for (DWORD i = 0; i < kTextureStageCount; ++i) {
    auto& s = mStageStates[i];
    std::fill(std::begin(s), std::end(s), 0u);
    s[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    s[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
  }
  const int w = mRenderTarget ? mRenderTarget->Width() : 0;
  const int h = mRenderTarget ? mRenderTarget->Height() : 0;
  mViewport = D3DVIEWPORT9{0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0.0f, 1.0f};
  mScissor = RECT{0, 0, w, h};
  mFvf = 0;
  std::memset(mVSConstants, 0, sizeof(mVSConstants));
  std::memset(mPSConstants, 0, sizeof(mPSConstants));
}

// Used by Reset and the destructor. Afterwards the device holds no references to outside objects,
// and the target is the back buffer, or none if no back buffer exists.
void IDirect3DDevice9::ReleaseBindings() {
  // The type is spelled out because a template parameter cannot be deduced from nullptr.
  for (auto& t : mTextures) SetRef<IDirect3DTexture9>(t, nullptr);
  SetRef<IDirect3DVertexBuffer9>(mStream, nullptr);
  SetRef<IDirect3DIndexBuffer9>(mIndices, nullptr);
  SetRef<IDirect3DVertexShader9>(mVertexShader, nullptr);
  SetRef<IDirect3DPixelShader9>(mPixelShader, nullptr);
  BindRenderTarget(mBackBuffer.get());
}

void IDirect3DDevice9::BindRenderTarget(IDirect3DSurface9* surface) {
  // The back buffer is the device's own; binding it adds no reference, which
  // would otherwise keep the device alive through itself.
  IDirect3DSurface9* old = mRenderTarget;
  // As in SetRef, the new reference is taken before the old one is dropped, so binding the current
  // target again cannot delete it.
  if (surface && surface != mBackBuffer.get()) surface->AddRef();
  mRenderTarget = surface;
  if (old && old != mBackBuffer.get()) old->Release();
}

// --- Loss and reset ---

HRESULT IDirect3DDevice9::TestCooperativeLevel() {
  // After InjectDeviceLost(2) the answers are lost, lost, then not-reset, and not-reset from there
  // on. Only a successful Reset leads back to Ok, so polling this function is what moves a lost
  // device forward.
  switch (mCooperative) {
  case Cooperative::Ok: return D3D_OK;
  case Cooperative::Lost:
    if (mLostAnswers > 0) {
      --mLostAnswers;
      return D3DERR_DEVICELOST;
    }
    mCooperative = Cooperative::NotReset;
    return D3DERR_DEVICENOTRESET;
  case Cooperative::NotReset: return D3DERR_DEVICENOTRESET;
  }
  return D3DERR_DRIVERINTERNALERROR;
}

void IDirect3DDevice9::InjectDeviceLost(unsigned lostAnswers) {
  // With zero lost answers the device skips the lost phase and can be reset at once.
  mCooperative = lostAnswers > 0 ? Cooperative::Lost : Cooperative::NotReset;
  mLostAnswers = lostAnswers;
}

void IDirect3DDevice9::InjectResetFailure(unsigned count, HRESULT result) {
  mResetFailures = count;
  mResetFailure = result;
}

void IDirect3DDevice9::InjectPresentFailure(HRESULT result) { mPresentFailure = result; }

// The order of checks decides what a failed call leaves behind. A null pointer or a device still
// lost returns with bindings intact; every later failure has already dropped the bindings, closed
// the scene and left the device in the not-reset state, even if it was Ok before. Resources
// outside the default pool do not block it.
HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  if (mCooperative == Cooperative::Lost) {
    // Not resettable yet: the loss has not been answered as not-reset.
    if (mLostAnswers > 0) return D3DERR_DEVICELOST;
    mCooperative = Cooperative::NotReset;
  }
  // A reset drops every binding; whatever the application still holds in
  // the default pool (the back buffer included) makes it fail.
  ReleaseBindings();
  // A scene left open does not survive, so drawing needs a new BeginScene even after a failed
  // reset.
  mInScene = false;
  // Tested after the bindings are gone, so a default-pool resource whose last reference was the
  // device's own no longer counts. What remains is held by the application and must be released
  // before a retry.
  if (DefaultPoolResourceCount() > 0 || (mBackBuffer && mBackBuffer->mOutsideRefs.load() > 0) ||
      !ValidBackBuffer(*params)) {
    mCooperative = Cooperative::NotReset;
    return D3DERR_INVALIDCALL;
  }
  // Each injected failure is used up only by a call that passed the checks above; a call refused
  // for its resources does not consume one.
  if (mResetFailures > 0) {
    --mResetFailures;
    mCooperative = Cooperative::NotReset;
    return mResetFailure;
  }
  HRESULT hr = ApplyPresentParameters(*params);
  if (hr != D3D_OK) {
    mCooperative = Cooperative::NotReset;
    return hr;
  }
  mCooperative = Cooperative::Ok;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND destWindowOverride, const void*) {
  // The injected failure fires once and is cleared before returning. It is tested ahead of the
  // cooperative state, so it takes effect even on a device that is already lost.
  if (mPresentFailure != D3D_OK) {
    HRESULT hr = mPresentFailure;
    mPresentFailure = D3D_OK;
    // One lost answer means the next TestCooperativeLevel reports the loss and the one after it
    // asks for a reset.
    if (hr == D3DERR_DEVICELOST) InjectDeviceLost(1);
    return hr;
  }
  if (mCooperative != Cooperative::Ok) return D3DERR_DEVICELOST;
  // Copy leaves the back buffer's contents in place. The other swap effects exchange the pixel
  // arrays, which is cheaper, but the back buffer then holds the previously shown frame and must
  // be redrawn. The surface objects stay the same either way, while a pixel pointer taken before a
  // swap now belongs to the other surface.
  if (mParams.SwapEffect == D3DSWAPEFFECT_COPY)
    std::copy(mBackBuffer->mPixels.begin(), mBackBuffer->mPixels.end(), mFrontBuffer->mPixels.begin());
  else
    std::swap(mBackBuffer->mPixels, mFrontBuffer->mPixels);
  ++mPresentCount;
  // The override wins over the window from the present parameters. With neither, the frame is
  // still counted and kept in the front buffer, so the device works without a window.
  HWND window = destWindowOverride ? destWindowOverride : mParams.hDeviceWindow;
  if (window)
    win32::PresentToWindow(window, mFrontBuffer->Pixels(), mFrontBuffer->Width(), mFrontBuffer->Height(),
                           mFrontBuffer->PitchPixels());
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  *caps = mCaps;
  return D3D_OK;
}

// --- Frame ---

HRESULT IDirect3DDevice9::BeginScene() {
  // Scenes do not nest: a second begin without an end is an error, as is an end without a begin.
  // The draw calls check this flag.
  if (mInScene) return D3DERR_INVALIDCALL;
  mInScene = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
  if (!mInScene) return D3DERR_INVALIDCALL;
  mInScene = false;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                DWORD stencil) {
  if (count > 0 && !rects) return D3DERR_INVALIDCALL;
  // Asking for depth or stencil without a depth buffer fails the whole call, so the colour is not
  // cleared either.
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && mDepth.empty()) return D3DERR_INVALIDCALL;
  // A device that is not Ok accepts the call and draws nothing, so the application learns of the
  // loss from Present or TestCooperativeLevel.
  if (mCooperative != Cooperative::Ok || !mRenderTarget) return D3D_OK;
  // Clears cover the viewport, cut by the rectangles when given and, as on
  // Direct3D 9, by the scissor rectangle while the scissor test is on.
  int vx0 = static_cast<int>(mViewport.X), vy0 = static_cast<int>(mViewport.Y);
  // The right and bottom edges are exclusive. Clipping to the target also keeps the fill inside
  // the pixel array.
  int vx1 = std::min(mRenderTarget->Width(), static_cast<int>(mViewport.X + mViewport.Width));
  int vy1 = std::min(mRenderTarget->Height(), static_cast<int>(mViewport.Y + mViewport.Height));
  if (mRenderStates[D3DRS_SCISSORTESTENABLE]) {
    vx0 = std::max(vx0, static_cast<int>(mScissor.left));
    vy0 = std::max(vy0, static_cast<int>(mScissor.top));
    vx1 = std::min(vx1, static_cast<int>(mScissor.right));
    vy1 = std::min(vy1, static_cast<int>(mScissor.bottom));
  }
  // Intersects one rectangle with the clip area and fills what is left. Rectangles may be
  // negative, oversized or inverted; an empty result returns early. With a clip of 0..100, a
  // rectangle from -10 to 20 fills columns 0 to 19.
  auto fill = [&](int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, vx0);
    y0 = std::max(y0, vy0);
    x1 = std::min(x1, vx1);
    y1 = std::min(y1, vy1);
    if (x0 >= x1 || y0 >= y1) return;
    if (flags & D3DCLEAR_TARGET) {
      // Taken through MutablePixels so that the surface's coverage is marked stale.
      uint32_t* px = mRenderTarget->MutablePixels();
      const int pitch = mRenderTarget->PitchPixels();
      // One row filled, then copied: a block copy is one call where a
      // checked build would test every stored pixel.
      uint32_t* first = px + static_cast<size_t>(y0) * pitch + x0;
      std::fill(first, first + (x1 - x0), color);
      for (int y = y0 + 1; y < y1; ++y) {
        std::memcpy(px + static_cast<size_t>(y) * pitch + x0, first, sizeof(uint32_t) * static_cast<size_t>(x1 - x0));
      }
    }
    // A clear of the target alone leaves the depth buffer untouched: no walk
    // over its pixels.
    if (!(flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))) return;
    // The target may be larger than the depth buffer, so this part is clipped again to the depth
    // size and indexed with the depth width, not the target's pitch.
    const int dx1 = std::min(x1, mDepthWidth), dy1 = std::min(y1, mDepthHeight);
    for (int y = y0; y < dy1; ++y) {
      for (int x = x0; x < dx1; ++x) {
        const size_t i = static_cast<size_t>(y) * mDepthWidth + x;
        if (flags & D3DCLEAR_ZBUFFER) mDepth[i] = z;
        // Only the low eight bits of the stencil value are stored.
        if (flags & D3DCLEAR_STENCIL) mStencil[i] = static_cast<uint8_t>(stencil);
      }
    }
  };
  if (count == 0) {
    fill(vx0, vy0, vx1, vy1);
  } else {
    for (DWORD i = 0; i < count; ++i) fill(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* vp) {
  if (!vp || !mRenderTarget) return D3DERR_INVALIDCALL;
  // Summed in 64 bits so that a huge origin cannot wrap round and pass: X = 0xFFFFFFFF with Width
  // = 2 would give 1 in 32 bits.
  const uint64_t right = static_cast<uint64_t>(vp->X) + vp->Width;
  const uint64_t bottom = static_cast<uint64_t>(vp->Y) + vp->Height;
  // The depth test is written as a negated condition so that a NaN in MinZ or MaxZ is refused too;
  // comparisons with NaN are false. Clear relies on the stored viewport having passed these
  // limits.
  if (vp->Width == 0 || vp->Height == 0 || right > static_cast<uint64_t>(mRenderTarget->Width()) ||
      bottom > static_cast<uint64_t>(mRenderTarget->Height()) || !(vp->MinZ >= 0.0f && vp->MaxZ <= 1.0f))
    return D3DERR_INVALIDCALL;
  mViewport = *vp;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* vp) {
  if (!vp) return D3DERR_INVALIDCALL;
  *vp = mViewport;
  return D3D_OK;
}

// Only index 0 exists and it cannot be set to none. The usage flag must mark the surface as a
// render target, so ordinary texture levels are refused.
HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  if (index != 0 || !surface) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC d;
  surface->GetDesc(&d);
  if (!(d.Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
  BindRenderTarget(surface);
  // A new target resets the viewport and the scissor rectangle to its size.
  mViewport = D3DVIEWPORT9{0, 0, d.Width, d.Height, 0.0f, 1.0f};
  mScissor = RECT{0, 0, static_cast<int32_t>(d.Width), static_cast<int32_t>(d.Height)};
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  if (index != 0 || !surface || !mRenderTarget) return D3DERR_INVALIDCALL;
  *surface = mRenderTarget;
  // The caller owns this reference and must release it. For the back buffer an outstanding one
  // makes Reset fail.
  mRenderTarget->AddRef();
  return D3D_OK;
}

// --- States ---

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  // The bound protects the table; the value itself is stored unchecked and is interpreted only
  // when a clear or a draw reads it.
  if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
  mRenderStates[state] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (state >= kRenderStateCount || !value) return D3DERR_INVALIDCALL;
  *value = mRenderStates[state];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  // The type values index the row directly, as the state values do in the render state table.
  if (sampler >= kSamplerCount || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
  mSamplerStates[sampler][type] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  if (sampler >= kSamplerCount || type >= kSamplerStateCount || !value) return D3DERR_INVALIDCALL;
  *value = mSamplerStates[sampler][type];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage >= kTextureStageCount || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
  mStageStates[stage][type] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (stage >= kTextureStageCount || type >= kTextureStageStateCount || !value) return D3DERR_INVALIDCALL;
  *value = mStageStates[stage][type];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetScissorRect(const RECT* rect) {
  if (!rect) return D3DERR_INVALIDCALL;
  // Stored as given, without clipping to the target. Clear intersects it with the viewport, so an
  // oversized rectangle does no harm there.
  mScissor = *rect;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetScissorRect(RECT* rect) {
  if (!rect) return D3DERR_INVALIDCALL;
  *rect = mScissor;
  return D3D_OK;
}

// --- Resources ---

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, void*) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  // The limits come from the device's own caps, not from kMaxTextureSize directly.
  if (width == 0 || height == 0 || width > mCaps.MaxTextureWidth || height > mCaps.MaxTextureHeight)
    return D3DERR_INVALIDCALL;
  if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8 && format != D3DFMT_DXT1 && format != D3DFMT_DXT3 &&
      format != D3DFMT_DXT5)
    return D3DERR_INVALIDCALL;
  const bool dxt = format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
  // Render targets and dynamic textures are allowed in the default pool only, so each of them
  // blocks a Reset while it lives.
  if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_RENDERTARGET) && dxt) return D3DERR_INVALIDCALL;
  UINT full = 1;
  // Counts the levels of a full chain by halving the larger side down to 1. For 256 x 64 the loop
  // runs eight times, giving nine levels.
  for (UINT s = std::max(width, height); s > 1; s >>= 1) ++full;
  // Zero asks for the full chain, and a request beyond it is cut down rather than refused. A
  // render target then gets a single level whatever was asked.
  if (levels == 0 || levels > full) levels = full;
  if (usage & D3DUSAGE_RENDERTARGET) levels = 1;
  *texture = new IDirect3DTexture9(this, width, height, levels, usage, format, pool);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** buffer, void*) {
  // The result is set to none before the remaining checks, so a failed call never leaves an old
  // pointer in the caller's variable. The other create functions do the same.
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || length > kMaxBufferBytes) return D3DERR_INVALIDCALL;
  // Dynamic buffers are refused in the managed pool only; unlike dynamic textures, they may use
  // the other pools.
  if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  *buffer = new IDirect3DVertexBuffer9(this, length, usage, fvf, pool);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer9** buffer, void*) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || length > kMaxBufferBytes) return D3DERR_INVALIDCALL;
  // The draw call relies on this check: it takes any format other than INDEX32 to have two-byte
  // indices.
  if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  *buffer = new IDirect3DIndexBuffer9(this, length, usage, format, pool);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader) {
  if (!code || !shader) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  // The code is five words: marker, version, stage, routine number and end mark. The upper half of
  // the version must be 0xFFFE, the Direct3D tag for vertex shaders, and the whole may not exceed
  // the caps, so shader model 2.0 reads 0xFFFE0200. Bounding the routine by the last enumerator
  // makes the cast below valid; a routine added after it needs this limit moved.
  if (code[0] != kShaderCodeMagic || code[1] > mCaps.VertexShaderVersion || (code[1] & 0xFFFF0000u) != 0xFFFE0000u ||
      code[2] != static_cast<DWORD>(ShaderStage::Vertex) || code[3] > static_cast<DWORD>(VertexRoutine::TexturedTint) ||
      code[4] != kShaderCodeEnd)
    return D3DERR_INVALIDCALL;
  *shader = new IDirect3DVertexShader9(this, static_cast<VertexRoutine>(code[3]));
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader) {
  if (!code || !shader) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  // The same five-word form as for vertex shaders, but with 0xFFFF as the version tag, the pixel
  // stage and the pixel routines' own upper limit.
  if (code[0] != kShaderCodeMagic || code[1] > mCaps.PixelShaderVersion || (code[1] & 0xFFFF0000u) != 0xFFFF0000u ||
      code[2] != static_cast<DWORD>(ShaderStage::Pixel) ||
      code[3] > static_cast<DWORD>(raster::PixelRoutine::TexMultColor2) || code[4] != kShaderCodeEnd)
    return D3DERR_INVALIDCALL;
  *shader = new IDirect3DPixelShader9(this, static_cast<raster::PixelRoutine>(code[3]));
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD sampler, IDirect3DTexture9* texture) {
  if (sampler >= kSamplerCount) return D3DERR_INVALIDCALL;
  // The device keeps its own reference, so the application may release a texture while it is still
  // bound. Null clears the slot.
  SetRef(mTextures[sampler], texture);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf) {
  // Any code is accepted here; an unsupported layout is found by ShadeVertices and fails the draw.
  mFvf = fvf;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetFVF(DWORD* fvf) {
  if (!fvf) return D3DERR_INVALIDCALL;
  *fvf = mFvf;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  if (stream != 0) return D3DERR_INVALIDCALL;
  SetRef(mStream, buffer);
  // Offset and stride are stored unchecked. PrepareDraw refuses a zero stride, and ShadeVertices
  // tests the range against the buffer's size.
  mStreamOffset = offset;
  mStreamStride = stride;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* buffer) {
  SetRef(mIndices, buffer);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* shader) {
  SetRef(mVertexShader, shader);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetPixelShader(IDirect3DPixelShader9* shader) {
  SetRef(mPixelShader, shader);
  return D3D_OK;
}

namespace {

// Copies whole registers of four floats in either direction. A range that does not fit is refused
// entirely, with nothing copied.
HRESULT CopyConstants(float (*bank)[4], UINT size, UINT start, const float* data, UINT count, bool toBank) {
  // Testing start first keeps size - start from wrapping below zero, and comparing against the
  // remainder avoids overflow in start + count. With 256 registers, start 254 allows a count of 2
  // but not 3.
  if (!data || start > size || count > size - start) return D3DERR_INVALIDCALL;
  if (toBank)
    std::memcpy(bank[start], data, sizeof(float) * 4 * count);
  else
    std::memcpy(const_cast<float*>(data), bank[start], sizeof(float) * 4 * count);
  return D3D_OK;
}

} // namespace

HRESULT IDirect3DDevice9::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
  // 256 must match the size of the bank declared in the device, as must the 32 used for pixel
  // constants.
  return CopyConstants(mVSConstants, 256, start, data, count, true);
}

HRESULT IDirect3DDevice9::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
  return CopyConstants(mPSConstants, 32, start, data, count, true);
}

HRESULT IDirect3DDevice9::GetVertexShaderConstantF(UINT start, float* data, UINT count) {
  // Reading shares the helper through a const parameter. The caller's pointer is not const, so the
  // cast inside the helper writes to memory that may be written.
  return CopyConstants(mVSConstants, 256, start, data, count, false);
}

HRESULT IDirect3DDevice9::GetPixelShaderConstantF(UINT start, float* data, UINT count) {
  return CopyConstants(mPSConstants, 32, start, data, count, false);
}

// --- Drawing ---

HRESULT IDirect3DDevice9::PrepareDraw(D3DPRIMITIVETYPE type, UINT primCount, UINT& vertexNeed,
                                      raster::Topology& topology) {
  // Both shaders are required, so there is no fixed-function path. A locked vertex buffer is
  // refused because its contents may still be changing.
  if (!mInScene || !mVertexShader || !mPixelShader || !mStream || mStream->IsLocked() || mStreamStride == 0)
    return D3DERR_INVALIDCALL;
  if (primCount == 0 || primCount > mCaps.MaxPrimitiveCount) return D3DERR_INVALIDCALL;
  // Four triangles need 12 vertices as a list but 6 as a strip or fan, since each one after the
  // first adds a single vertex. For indexed draws the same number counts indices.
  const uint64_t n = primCount;
  uint64_t need = 0;
  switch (type) {
  case D3DPT_POINTLIST: need = n; break;
  case D3DPT_LINELIST: need = 2 * n; break;
  case D3DPT_LINESTRIP: need = n + 1; break;
  case D3DPT_TRIANGLELIST: need = 3 * n; break;
  case D3DPT_TRIANGLESTRIP:
  case D3DPT_TRIANGLEFAN: need = n + 2; break;
  default: return D3DERR_INVALIDCALL;
  }
  vertexNeed = static_cast<UINT>(need);
  topology = TopologyOf(type);
  return D3D_OK;
}

// Runs the vertex program over a run of the stream and leaves the results in mShaded, where entry
// 0 is vertex first. All checks come before any vertex is read. With a stride of 24, a layout of
// 20 bytes and no offset, three vertices need 2 x 24 + 20 = 68 bytes.
HRESULT IDirect3DDevice9::ShadeVertices(UINT first, UINT count) {
  FvfLayout layout;
  if (!DescribeFvf(mFvf, layout) || layout.size > mStreamStride) return D3DERR_INVALIDCALL;
  // The last vertex needs its FVF bytes, not a whole stride.
  if (count == 0 || static_cast<uint64_t>(mStreamOffset) +
                            (static_cast<uint64_t>(first) + count - 1) * mStreamStride + layout.size >
                        mStream->mData.size())
    return D3DERR_INVALIDCALL;
  mShaded.resize(count);
  const uint8_t* base = mStream->mData.data() + mStreamOffset + static_cast<size_t>(first) * mStreamStride;
  const VertexRoutine routine = mVertexShader->Routine();
  // The projection is read from the first four vertex constant registers, which the application
  // must have set; after a reset they are zero.
  const float(*proj)[4] = mVSConstants;
  for (UINT i = 0; i < count; ++i) {
    const uint8_t* v = base + static_cast<size_t>(i) * mStreamStride;
    // w starts at 1, so a three-float position is complete once its x, y and z are copied in.
    float pos[4] = {0, 0, 0, 1};
    if (layout.positionFloats == 4)
      std::memcpy(pos, v, sizeof(float) * 4);
    else
      std::memcpy(pos, v, sizeof(float) * 3);
    // This routine ignores a w stored in the vertex.
    if (routine == VertexRoutine::Geom) pos[3] = 1.0f;
    // A vertex without diffuse counts as opaque white and one without specular as zero. The parts
    // are copied with memcpy because the stream gives no guarantee of alignment.
    uint32_t diffuse = 0xFFFFFFFFu, specular = 0;
    if (layout.diffuse >= 0) std::memcpy(&diffuse, v + layout.diffuse, 4);
    if (layout.specular >= 0) std::memcpy(&specular, v + layout.specular, 4);
    raster::Vertex& out = mShaded[i];
    // Attributes that the routine does not write reach the rasteriser as zero and not as leftovers
    // of an earlier draw, since mShaded is reused.
    std::memset(&out, 0, sizeof(out));
    Transform(pos, proj, out.pos);
    ColorToFloats(diffuse, out.attr + raster::kAttrColor);
    if (routine != VertexRoutine::Geom && layout.tex[0] >= 0) {
      // Only two coordinates are used even if the set has more. With a single float the second
      // coordinate stays zero.
      if (layout.texFloats[0] >= 2)
        std::memcpy(out.attr + raster::kAttrTex0, v + layout.tex[0], sizeof(float) * 2);
      else
        std::memcpy(out.attr + raster::kAttrTex0, v + layout.tex[0], sizeof(float));
    }
    // Specular green and blue become the second pair, so 0x0000FF80 gives 1.0 and about 0.502. Red
    // and alpha are not used.
    if (routine == VertexRoutine::TexturedTint) {
      out.attr[raster::kAttrTex1] = static_cast<float>((specular >> 8) & 0xFF) / 255.0f;
      out.attr[raster::kAttrTex1 + 1] = static_cast<float>(specular & 0xFF) / 255.0f;
    }
  }
  return D3D_OK;
}

// Translates the device state into what the rasteriser takes. It needs a bound target and pixel
// shader, and the pointers it stores are borrowed from the device and its bound texture, so the
// result is meant for the draw that follows at once.
void IDirect3DDevice9::BuildDrawState(raster::DrawState& s) {
  s.target = mRenderTarget->AsTarget();
  // The depth buffer is attached only when it covers the whole target; with a larger target the
  // depth field keeps its default.
  if (!mDepth.empty() && mRenderTarget->Width() <= mDepthWidth && mRenderTarget->Height() <= mDepthHeight)
    s.depth = raster::DepthTarget{mDepth.data(), mDepthWidth, mDepthHeight, mDepthWidth};
  s.viewportX = static_cast<float>(mViewport.X);
  s.viewportY = static_cast<float>(mViewport.Y);
  s.viewportW = static_cast<float>(mViewport.Width);
  s.viewportH = static_cast<float>(mViewport.Height);
  s.minZ = mViewport.MinZ;
  s.maxZ = mViewport.MaxZ;
  s.scissorEnable = mRenderStates[D3DRS_SCISSORTESTENABLE] != 0;
  s.scissor = raster::Rect{mScissor.left, mScissor.top, mScissor.right, mScissor.bottom};
  s.cull = mRenderStates[D3DRS_CULLMODE];
  s.zEnable = mRenderStates[D3DRS_ZENABLE] != 0;
  s.zWrite = mRenderStates[D3DRS_ZWRITEENABLE] != 0;
  s.zFunc = mRenderStates[D3DRS_ZFUNC];
  if (!mRenderStates[D3DRS_ALPHABLENDENABLE]) {
    s.blend = raster::BlendKind::Opaque;
  } else {
    raster::BlendFactors f;
    f.src = mRenderStates[D3DRS_SRCBLEND];
    f.dst = mRenderStates[D3DRS_DESTBLEND];
    const bool separate = mRenderStates[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
    // Without separate alpha blending the colour factors apply to alpha as well.
    f.srcAlpha = separate ? mRenderStates[D3DRS_SRCBLENDALPHA] : f.src;
    f.dstAlpha = separate ? mRenderStates[D3DRS_DESTBLENDALPHA] : f.dst;
    s.factors = f;
    // The two named blend kinds also require alpha factors of one and one. Plain SRCALPHA /
    // INVSRCALPHA without separate alpha therefore becomes Generic, because its alpha factors
    // follow the colour ones.
    const bool alphaOneOne = f.srcAlpha == D3DBLEND_ONE && f.dstAlpha == D3DBLEND_ONE;
    if (f.src == D3DBLEND_SRCALPHA && f.dst == D3DBLEND_INVSRCALPHA && alphaOneOne)
      s.blend = raster::BlendKind::Alpha;
    else if (f.src == D3DBLEND_SRCALPHA && f.dst == D3DBLEND_ONE && alphaOneOne)
      s.blend = raster::BlendKind::Additive;
    else
      s.blend = raster::BlendKind::Generic;
  }
  s.routine = mPixelShader->Routine();
  s.texture = raster::TextureView();
  // Drawing samples level 0 of texture slot 0 only. Pixels is used instead of MutablePixels so
  // that a mere read does not mark the coverage stale.
  if (mTextures[0]) {
    IDirect3DSurface9* level = mTextures[0]->Level0();
    s.texture = raster::TextureView{level->Pixels(), level->Width(), level->Height(), level->PitchPixels(),
                                    level->CurrentCoverage()};
  }
  const DWORD* samp = mSamplerStates[0];
  s.sampler = raster::Sampler{samp[D3DSAMP_ADDRESSU], samp[D3DSAMP_ADDRESSV], samp[D3DSAMP_MAGFILTER],
                              samp[D3DSAMP_MINFILTER]};
  const float* c2 = mPSConstants[0];
  // Pixel constant register 0 holds red, green, blue, alpha, while Pack takes alpha first.
  s.color2 = raster::Pack(raster::ToByte(c2[3]), raster::ToByte(c2[0]), raster::ToByte(c2[1]), raster::ToByte(c2[2]));
  s.fastPaths = mFastPaths;
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primCount) {
  UINT need = 0;
  raster::Topology topology;
  HRESULT hr = PrepareDraw(type, primCount, need, topology);
  if (hr != D3D_OK) return hr;
  // Keeps the vertex range within 32 bits before it is handed on.
  if (static_cast<uint64_t>(startVertex) + need > 0xFFFFFFFFull) return D3DERR_INVALIDCALL;
  // The vertices are shaded before the loss check, so a bad draw reports its error even on a lost
  // device.
  hr = ShadeVertices(startVertex, need);
  if (hr != D3D_OK) return hr;
  // Counts draws that passed every check, including those a lost device then skips.
  ++mDrawCalls;
  if (mCooperative != Cooperative::Ok) return D3D_OK;
  raster::DrawState state;
  BuildDrawState(state);
  mRaster.Draw(state, topology, mShaded.data(), need, nullptr, primCount);
  return D3D_OK;
}

// Shades the declared vertex range once and draws through indices shifted to start at that range.
// With baseVertex 100, minVertexIndex 4 and numVertices 4, shading starts at vertex 104; index 6
// becomes 2, which is vertex 106.
HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, UINT minVertexIndex,
                                               UINT numVertices, UINT startIndex, UINT primCount) {
  UINT need = 0;
  raster::Topology topology;
  HRESULT hr = PrepareDraw(type, primCount, need, topology);
  if (hr != D3D_OK) return hr;
  if (!mIndices || mIndices->IsLocked() || numVertices == 0) return D3DERR_INVALIDCALL;
  const UINT indexSize = mIndices->Format() == D3DFMT_INDEX32 ? 4 : 2;
  // The end of the index range is computed in 64 bits: startIndex 6 with 6 indices of two bytes
  // needs a buffer of 24 bytes.
  if ((static_cast<uint64_t>(startIndex) + need) * indexSize > mIndices->mData.size()) return D3DERR_INVALIDCALL;
  // baseVertex may be negative as long as the sum with minVertexIndex is not, hence the signed
  // 64-bit arithmetic.
  const int64_t first = static_cast<int64_t>(baseVertex) + minVertexIndex;
  if (first < 0 || first + numVertices > 0xFFFFFFFFll) return D3DERR_INVALIDCALL;
  // Every index must fall inside the declared vertex range.
  mIndexScratch.resize(need);
  const uint8_t* idx = mIndices->mData.data() + static_cast<size_t>(startIndex) * indexSize;
  for (UINT i = 0; i < need; ++i) {
    uint32_t v;
    if (indexSize == 4) {
      std::memcpy(&v, idx + 4 * i, 4);
    } else {
      uint16_t s;
      std::memcpy(&s, idx + 2 * i, 2);
      v = s;
    }
    // The lower bound is tested first so that the subtraction cannot wrap. This check is what
    // keeps the rasteriser's indices inside mShaded.
    if (v < minVertexIndex || v - minVertexIndex >= numVertices) return D3DERR_INVALIDCALL;
    mIndexScratch[i] = v - minVertexIndex;
  }
  // Shades numVertices entries, whether or not each is indexed, so the cost follows the declared
  // range and not the number of indices.
  hr = ShadeVertices(static_cast<UINT>(first), numVertices);
  if (hr != D3D_OK) return hr;
  ++mDrawCalls;
  if (mCooperative != Cooperative::Ok) return D3D_OK;
  raster::DrawState state;
  BuildDrawState(state);
  mRaster.Draw(state, topology, mShaded.data(), numVertices, mIndexScratch.data(), primCount);
  return D3D_OK;
}

} // namespace d3d9
