/*
 * Creates a windowed device with compiled shaders and draws test geometry through it, so that
 * tests can read the pixels back. Quads collect in mQuads until FlushQuads copies them to the
 * dynamic buffers and draws them with whatever texture, blend mode and program are set at that
 * moment, so a state change between two quads needs a flush. The projection is kept in mProj and
 * uploaded to the current program, both when it changes and when the program does. DrawGeom
 * bypasses the batch with a buffer of its own and puts the program back afterwards.
 */
#include "DeviceFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace d3d9;

namespace d3d9test {

namespace {
// Sizes both dynamic buffers: 8192 quads make 32768 vertices and 49152 indices, the largest batch
// for one flush.
constexpr UINT kMaxQuads = 8192;
}

// The order matters: shaders and buffers are created on the device, and InitState needs the
// compiled constant tables to upload the projection.
DeviceFixture::DeviceFixture(int width, int height, bool depth) : mWidth(width), mHeight(height) {
  mD3D = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = width;
  pp.BackBufferHeight = height;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = depth ? TRUE : FALSE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  EXPECT_EQ(D3D_OK, mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                       D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &mDevice));
  // The slots follow the order of the Program enum, because UseProgram indexes mShaders with the
  // enum value.
  Compile(mShaders[0], kGeomVertexShaderText, kGeomPixelShaderText);
  Compile(mShaders[1], kTexturedMultVertexShaderText, kTexturedMultPixelShaderText);
  Compile(mShaders[2], kTexturedTintVertexShaderText, kTexturedTintPixelShaderText);
  Compile(mShaders[3], kMobVertexShaderText, kMobPixelShaderText);
  // Both buffers are dynamic and in the default pool, so they count among the resources that block
  // a device reset.
  EXPECT_EQ(D3D_OK, mDevice->CreateVertexBuffer(kMaxQuads * 4 * sizeof(SpriteVertex),
                                                D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kSpriteFvf, D3DPOOL_DEFAULT,
                                                &mVB, nullptr));
  EXPECT_EQ(D3D_OK, mDevice->CreateIndexBuffer(kMaxQuads * 6 * 4, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                               D3DFMT_INDEX32, D3DPOOL_DEFAULT, &mIB, nullptr));
  InitState();
}

// Releases what the device made before the device, and the device before the object that made it.
// The null checks cover a constructor whose creation calls failed.
DeviceFixture::~DeviceFixture() {
  if (mVB) mVB->Release();
  if (mIB) mIB->Release();
  for (Shader& s : mShaders) {
    if (s.vs) s.vs->Release();
    if (s.ps) s.ps->Release();
    if (s.vsTable) s.vsTable->Release();
    if (s.psTable) s.psTable->Release();
  }
  if (mDevice) mDevice->Release();
  if (mD3D) mD3D->Release();
}

// Fills one shader slot. A failed ASSERT leaves this function but not the constructor, so the rest
// of the slot stays null. The constant tables are kept because constants are later set by name.
void DeviceFixture::Compile(Shader& s, const char* vsText, const char* psText) {
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  ASSERT_EQ(D3D_OK, D3DXCompileShader(vsText, static_cast<UINT>(std::strlen(vsText)), nullptr, nullptr,
                                      "vertex_shader", "vs_1_1", D3DXSHADER_DEBUG, &code, &errors, &s.vsTable));
  ASSERT_EQ(D3D_OK, mDevice->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &s.vs));
  // The same variable receives the pixel shader's code next, so the vertex shader's buffer has to
  // be released first.
  code->Release();
  ASSERT_EQ(D3D_OK, D3DXCompileShader(psText, static_cast<UINT>(std::strlen(psText)), nullptr, nullptr,
                                      "pixel_shader", "ps_2_0", D3DXSHADER_DEBUG, &code, &errors, &s.psTable));
  ASSERT_EQ(D3D_OK, mDevice->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &s.ps));
  code->Release();
}

void DeviceFixture::InitState() {
  IDirect3DDevice9* d = mDevice;
  d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  d->SetRenderState(D3DRS_COLORVERTEX, FALSE);
  d->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
  d->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
  // Counterclockwise triangles are dropped; AddQuad lists its corners clockwise on screen, so they
  // stay.
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  // Alpha gets its own factors, one and one: source and target alpha add up, whatever colour
  // factors SetBlendMode picks.
  d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
  d->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
  // Without a depth test, later quads cover earlier ones.
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  SetBlendMode(1);
  // Comes before SetProjection, which uploads to the current program. On the first run this
  // uploads a zero matrix, which the next line replaces.
  UseProgram(Program::TexturedMult);
  SetProjection(mWidth, mHeight);
}

// Maps target pixels to clip space for row vectors: x from 0..width to -1..1, y from 0..height to
// 1..-1, since rows count downwards. For width 16, x = 8 gives 8 * 2 / 16 - 1 = 0. Call it after a
// change of target size.
void DeviceFixture::SetProjection(int width, int height) {
  std::memset(&mProj, 0, sizeof mProj);
  mProj.m[0][0] = 2.0f / static_cast<float>(width);
  mProj.m[1][1] = -2.0f / static_cast<float>(height);
  mProj.m[2][2] = 1.0f;
  mProj.m[3][0] = -1.0f;
  mProj.m[3][1] = 1.0f;
  mProj.m[3][3] = 1.0f;
  Shader& s = mShaders[static_cast<int>(mProgram)];
  s.vsTable->SetMatrix(mDevice, s.vsTable->GetConstantByName(nullptr, "Proj"), &mProj);
}

// Mode 0 writes the source unblended, mode 1 blends by source alpha, and other values add the
// source, weighted by its alpha, to the target.
void DeviceFixture::SetBlendMode(int mode) {
  IDirect3DDevice9* d = mDevice;
  if (mode == 0) {
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    return;
  }
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, mode == 1 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

// Uploads mProj on each switch, because SetProjection reaches just the program that was current at
// the time.
void DeviceFixture::UseProgram(Program p) {
  mProgram = p;
  Shader& s = mShaders[static_cast<int>(p)];
  mDevice->SetVertexShader(s.vs);
  mDevice->SetPixelShader(s.ps);
  s.vsTable->SetMatrix(mDevice, s.vsTable->GetConstantByName(nullptr, "Proj"), &mProj);
}

// Goes through the Mob program's table whichever program is current, so select Mob before relying
// on it.
void DeviceFixture::SetColor2(float r, float g, float b, float a) {
  Shader& s = mShaders[static_cast<int>(Program::Mob)];
  D3DXVECTOR4 v{r, g, b, a};
  ASSERT_EQ(D3D_OK, s.psTable->SetVector(mDevice, s.psTable->GetConstantByName(nullptr, "color2"), &v));
}

// The caller owns the returned texture and must release it; pixels must hold width * height values
// without padding.
IDirect3DTexture9* DeviceFixture::MakeTexture(int width, int height, const std::vector<uint32_t>& pixels) {
  IDirect3DTexture9* t = nullptr;
  EXPECT_EQ(D3D_OK, mDevice->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr));
  D3DLOCKED_RECT lr;
  EXPECT_EQ(D3D_OK, t->LockRect(0, &lr, nullptr, 0));
  // Copies row by row because the locked pitch is in bytes and may exceed width * 4.
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, pixels.data() + static_cast<size_t>(y) * width,
                static_cast<size_t>(width) * 4);
  EXPECT_EQ(D3D_OK, t->UnlockRect(0));
  return t;
}

void DeviceFixture::AddQuad(float x, float y, float w, float h, uint32_t color, float u0, float v0, float u1,
                            float v1, uint32_t specular) {
  // Direct3D 9 has pixel centres at whole coordinates. With x = 3 and w = 8 the edges are 2.5 and
  // 10.5, which covers pixels 3..10 and puts the texels of an unscaled picture exactly on pixel
  // centres.
  const float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
  SpriteVertex c[4] = {{l, t, 0, 1, color, specular, u0, v0},
                       {r, t, 0, 1, color, specular, u1, v0},
                       {r, b, 0, 1, color, specular, u1, v1},
                       {l, b, 0, 1, color, specular, u0, v1}};
  AddVertexQuad(c);
}

void DeviceFixture::AddVertexQuad(const SpriteVertex corners[4]) { mQuads.insert(mQuads.end(), corners, corners + 4); }

// With nothing collected it succeeds without touching the device. A failed lock returns early and
// keeps the quads.
HRESULT DeviceFixture::FlushQuads() {
  const UINT quads = static_cast<UINT>(mQuads.size() / 4);
  if (quads == 0) return D3D_OK;
  void* data = nullptr;
  HRESULT hr = mVB->Lock(0, 0, &data, D3DLOCK_DISCARD);
  if (hr != D3D_OK) return hr;
  std::memcpy(data, mQuads.data(), mQuads.size() * sizeof(SpriteVertex));
  mVB->Unlock();
  hr = mIB->Lock(0, 0, &data, D3DLOCK_DISCARD);
  if (hr != D3D_OK) return hr;
  uint32_t* idx = static_cast<uint32_t*>(data);
  for (UINT q = 0; q < quads; ++q) {
    // Each quad has four vertices of its own: quad 1 gets the indices 4, 5, 6 and 4, 6, 7.
    const uint32_t b = q * 4;
    const uint32_t tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::memcpy(idx + 6 * q, tri, sizeof tri);
  }
  mIB->Unlock();
  // The data is in the buffers by now, so the batch is forgotten even if the draw fails.
  mQuads.clear();
  mDevice->SetFVF(kSpriteFvf);
  mDevice->SetStreamSource(0, mVB, 0, sizeof(SpriteVertex));
  mDevice->SetIndices(mIB);
  mDevice->BeginScene();
  hr = mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, quads * 4, 0, quads * 2);
  mDevice->EndScene();
  return hr;
}

// Draws from a temporary buffer with the Geom program. Afterwards the old program is back, but the
// vertex format stays changed and stream 0 is empty; FlushQuads sets both again itself.
HRESULT DeviceFixture::DrawGeom(D3DPRIMITIVETYPE type, const std::vector<GeomVertex>& vertices, unsigned primCount) {
  IDirect3DVertexBuffer9* vb = nullptr;
  HRESULT hr = mDevice->CreateVertexBuffer(static_cast<UINT>(vertices.size() * sizeof(GeomVertex)), D3DUSAGE_WRITEONLY,
                                           kGeomFvf, D3DPOOL_MANAGED, &vb, nullptr);
  if (hr != D3D_OK) return hr;
  void* data = nullptr;
  vb->Lock(0, 0, &data, 0);
  std::memcpy(data, vertices.data(), vertices.size() * sizeof(GeomVertex));
  vb->Unlock();
  Program old = mProgram;
  UseProgram(Program::Geom);
  mDevice->SetFVF(kGeomFvf);
  mDevice->SetStreamSource(0, vb, 0, sizeof(GeomVertex));
  mDevice->BeginScene();
  hr = mDevice->DrawPrimitive(type, 0, primCount);
  mDevice->EndScene();
  // Unbinds the buffer first so that the device does not keep hold of it after the release.
  mDevice->SetStreamSource(0, nullptr, 0, 0);
  vb->Release();
  UseProgram(old);
  return hr;
}

// Clears colour and depth through the device, so the viewport and an enabled scissor test limit
// the area.
void DeviceFixture::Clear(uint32_t color) {
  mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
}

} // namespace d3d9test
