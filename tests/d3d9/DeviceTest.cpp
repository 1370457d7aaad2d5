// Device services: creation, resources and their lock rules, DXT textures,
// render targets, and the lost/reset cycle.
#include "DeviceFixture.h"
#include "GoldenImage.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace d3d9;
using d3d9test::DeviceFixture;

namespace {

// Puts the global configuration back to its defaults when a test ends, even when an ASSERT leaves
// it early, so a switched-on failure cannot leak into the next test.
struct ConfigGuard {
  ~ConfigGuard() { Config() = PlatformConfig(); }
};

// Windowed with a depth buffer; fields not set here stay zero. Reset takes the same structure, so
// tests reuse it to change the size.
D3DPRESENT_PARAMETERS Params(UINT w, UINT h) {
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = w;
  pp.BackBufferHeight = h;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  return pp;
}

} // namespace

// Follows a start-up: query the capabilities, fail to get a hardware device, then take the
// software one from the same object.
TEST(DeviceCreation, CapsAndFallbackToSoftwareVertexProcessing) {
  ConfigGuard guard;
  // An interface version other than D3D_SDK_VERSION yields null rather than an object.
  EXPECT_EQ(nullptr, Direct3DCreate9(31));
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(nullptr, d3d);
  D3DCAPS9 caps;
  ASSERT_EQ(D3D_OK, d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps));
  EXPECT_EQ(D3DVS_VERSION(1, 1), caps.VertexShaderVersion);
  EXPECT_EQ(D3DPS_VERSION(2, 0), caps.PixelShaderVersion);
  // A lower bound rather than an exact value: 16-bit indices must be able to reach every vertex
  // they can name.
  EXPECT_GE(caps.MaxVertexIndex, 0xFFFFu);
  EXPECT_TRUE(caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST);
  for (D3DFORMAT f : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5})
    EXPECT_EQ(D3D_OK, d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0,
                                             D3DRTYPE_TEXTURE, f));
  D3DDISPLAYMODE mode;
  ASSERT_EQ(D3D_OK, d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode));
  EXPECT_EQ(D3DFMT_X8R8G8B8, mode.Format);

  // From here on a request for hardware vertex processing fails. The second request uses the same
  // HAL device type and differs just in the processing flag.
  Config().failHardwareDevice = true;
  D3DPRESENT_PARAMETERS pp = Params(64, 48);
  IDirect3DDevice9* dev = nullptr;
  EXPECT_NE(D3D_OK, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &dev));
  // The failed call must leave the pointer null, so a caller can tell that there is nothing to
  // release.
  EXPECT_EQ(nullptr, dev);
  ASSERT_EQ(D3D_OK, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &dev));
  EXPECT_EQ(dev, LastCreatedDevice());
  IDirect3DSurface9* bb = nullptr;
  ASSERT_EQ(D3D_OK, dev->GetRenderTarget(0, &bb));
  // The back buffer takes its size from the parameters, here 64 x 48.
  EXPECT_EQ(64, bb->Width());
  EXPECT_EQ(48, bb->Height());
  bb->Release();
  // A count of zero shows that nothing else still holds the device; the back buffer reference was
  // given back just above.
  EXPECT_EQ(0u, dev->Release());
  EXPECT_EQ(nullptr, LastCreatedDevice());
  // A width beyond what the device supports is refused as an invalid call, even with software
  // vertex processing.
  pp.BackBufferWidth = 100000;
  EXPECT_EQ(D3DERR_INVALIDCALL, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                                  D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev));
  d3d->Release();
}

// Compares a dynamic default-pool buffer with a static managed one, since the permitted lock flags
// depend on the usage, then draws from the static one to check the range rules.
TEST(DeviceResources, BufferLockRules) {
  DeviceFixture fx(8, 8);
  IDirect3DDevice9* d = fx.Device();
  IDirect3DVertexBuffer9* dyn = nullptr;
  IDirect3DVertexBuffer9* fixed = nullptr;
  ASSERT_EQ(D3D_OK, d->CreateVertexBuffer(256, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x42, D3DPOOL_DEFAULT, &dyn,
                                          nullptr));
  ASSERT_EQ(D3D_OK, d->CreateVertexBuffer(256, D3DUSAGE_WRITEONLY, 0x42, D3DPOOL_MANAGED, &fixed, nullptr));
  void* p = nullptr;
  // Offset 0 with size 0 locks the whole buffer. A second lock is refused until the unlock, even
  // with discard.
  EXPECT_EQ(D3D_OK, dyn->Lock(0, 0, &p, D3DLOCK_DISCARD));
  EXPECT_EQ(D3DERR_INVALIDCALL, dyn->Lock(0, 0, &p, D3DLOCK_DISCARD)) << "already locked";
  EXPECT_EQ(D3D_OK, dyn->Unlock());
  EXPECT_EQ(D3DERR_INVALIDCALL, dyn->Unlock()) << "not locked";
  // 128 + 64 = 192 lies within the 256 bytes.
  EXPECT_EQ(D3D_OK, dyn->Lock(128, 64, &p, D3DLOCK_NOOVERWRITE));
  dyn->Unlock();
  // 200 + 100 = 300 exceeds the 256 bytes.
  EXPECT_EQ(D3DERR_INVALIDCALL, dyn->Lock(200, 100, &p, 0)) << "past the end";
  EXPECT_EQ(D3DERR_INVALIDCALL, fixed->Lock(0, 0, &p, D3DLOCK_DISCARD)) << "discard needs a dynamic buffer";
  // The no-overwrite flag is bound to dynamic usage just like discard; a plain lock of the same
  // buffer works.
  EXPECT_EQ(D3DERR_INVALIDCALL, fixed->Lock(0, 0, &p, D3DLOCK_NOOVERWRITE));
  EXPECT_EQ(D3D_OK, fixed->Lock(0, 0, &p, 0));
  fixed->Unlock();
  IDirect3DVertexBuffer9* none = nullptr;
  // A length of zero is refused and the out pointer stays null.
  EXPECT_EQ(D3DERR_INVALIDCALL, d->CreateVertexBuffer(0, D3DUSAGE_WRITEONLY, 0x42, D3DPOOL_MANAGED, &none, nullptr));
  EXPECT_EQ(nullptr, none);
  // A colour format is not an index format.
  EXPECT_EQ(D3DERR_INVALIDCALL, d->CreateIndexBuffer(64, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr, nullptr));

  // A draw from a locked buffer or beyond its end is refused.
  d3d9test::GeomVertex tri[3] = {{0, 0, 0, 0xFFFFFFFF}, {8, 0, 0, 0xFFFFFFFF}, {0, 8, 0, 0xFFFFFFFF}};
  // Three vertices of 16 bytes fill the first 48 bytes; the buffer has room for 16 vertices,
  // 0..15.
  fixed->Lock(0, 0, &p, 0);
  std::memcpy(p, tri, sizeof tri);
  fixed->Unlock();
  fx.UseProgram(d3d9test::Program::Geom);
  d->SetFVF(0x42);
  d->SetStreamSource(0, fixed, 0, 16);
  ASSERT_EQ(D3D_OK, d->BeginScene());
  EXPECT_EQ(D3D_OK, d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
  // A triangle starting at vertex 14 needs 14..16, one more than the buffer holds.
  EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawPrimitive(D3DPT_TRIANGLELIST, 14, 1)) << "past the buffer";
  // The buffer stays bound while it is locked, so the refusal comes from the lock alone.
  fixed->Lock(0, 0, &p, 0);
  EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1)) << "buffer locked";
  fixed->Unlock();
  // Indices must stay within the declared vertex range.
  IDirect3DIndexBuffer9* ib = nullptr;
  // 12 bytes hold six 16-bit indices, two triangles.
  ASSERT_EQ(D3D_OK, d->CreateIndexBuffer(12, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib, nullptr));
  ib->Lock(0, 0, &p, D3DLOCK_DISCARD);
  const uint16_t idx[6] = {0, 1, 2, 2, 1, 9};
  std::memcpy(p, idx, sizeof idx);
  ib->Unlock();
  d->SetIndices(ib);
  // The arguments after the type are base vertex, lowest index, vertex count, first index and
  // triangle count. Here the indices 0, 1, 2 fit the declared range 0..2.
  EXPECT_EQ(D3D_OK, d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1));
  // Starting at index 3 reads 2, 1, 9, and 9 lies outside 0..2.
  EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 3, 1)) << "index 9";
  // Lowest index 1 with two vertices allows 1..2, so the 0 in the first triangle is refused.
  EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 1, 2, 0, 1)) << "index 0 < min";
  // Starting at position 4 needs positions 4..6, but the last one is 5.
  EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 4, 1)) << "past the indices";
  d->EndScene();
  // This draw succeeded before with the same buffer and state, so the closed scene is what refuses
  // it.
  EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1)) << "outside a scene";
  // Takes the buffers off the device before the test gives up its own references.
  d->SetStreamSource(0, nullptr, 0, 0);
  d->SetIndices(nullptr);
  ib->Release();
  dyn->Release();
  fixed->Release();
}

// Writes compressed blocks through a lock and reads the decoded 32-bit pixels after the unlock,
// once for each of the three formats, then draws all three.
TEST(DeviceResources, DxtBlocksDecodeAtUnlock) {
  DeviceFixture fx(32, 16);
  // 6 x 5 pixels: 2 x 2 blocks, the border blocks cut to the picture.
  IDirect3DTexture9* t1 = nullptr;
  ASSERT_EQ(D3D_OK, fx.Device()->CreateTexture(6, 5, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &t1, nullptr));
  D3DLOCKED_RECT lr;
  ASSERT_EQ(D3D_OK, t1->LockRect(0, &lr, nullptr, 0));
  // For a compressed texture the pitch counts bytes per row of blocks: 6 pixels need two blocks of
  // 8 bytes.
  EXPECT_EQ(16, lr.Pitch);
  const uint8_t red_blue[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4}; // rows: indices 0,1,2,3
  const uint8_t three[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};    // c0 < c1: index 3 transparent
  uint8_t* bits = static_cast<uint8_t*>(lr.pBits);
  // Block b belongs in block row b / 2 and block column b % 2, so just the upper right block gets
  // the three-colour data.
  for (int b = 0; b < 4; ++b)
    std::memcpy(bits + (b / 2) * lr.Pitch + (b % 2) * 8, b == 1 ? three : red_blue, 8);
  ASSERT_EQ(D3D_OK, t1->UnlockRect(0));
  // The decoded picture is 6 pixels wide without padding, so the pixel at (x, y) is px[y * 6 + x].
  const uint32_t* px = t1->Level0()->Pixels();
  EXPECT_EQ(0xFFFF0000u, px[0]);
  EXPECT_EQ(0xFF0000FFu, px[1]);
  // Two thirds of the first colour and one third of the second: 255 * 2 / 3 = 170 = 0xAA of red
  // and 85 = 0x55 of blue. The next pixel has the shares swapped.
  EXPECT_EQ(0xFFAA0055u, px[2]);
  EXPECT_EQ(0xFF5500AAu, px[3]);
  // Column 4 is the first column of the second block. The block's columns 2 and 3 would be picture
  // columns 6 and 7 and are cut off.
  EXPECT_EQ(0xFF0000FFu, px[4]) << "three-colour block, c0 = blue";
  EXPECT_EQ(0xFFFF0000u, px[5]);
  EXPECT_EQ(0xFFFF0000u, px[4 * 6]) << "row 4 from the second block row";

  IDirect3DTexture9* t3 = nullptr;
  ASSERT_EQ(D3D_OK, fx.Device()->CreateTexture(4, 4, 1, 0, D3DFMT_DXT3, D3DPOOL_MANAGED, &t3, nullptr));
  t3->LockRect(0, &lr, nullptr, 0);
  bits = static_cast<uint8_t*>(lr.pBits);
  // Two texels share a byte, the first in the low half. Texel n gets the 4-bit alpha n, which
  // decodes to n * 17: 1 becomes 0x11, 2 becomes 34 and 3 becomes 51.
  for (int i = 0; i < 8; ++i) bits[i] = static_cast<uint8_t>(((2 * i + 1) << 4) | (2 * i)); // alphas 0..15
  std::memcpy(bits + 8, three, 8); // four-colour mode regardless of c0 < c1
  t3->UnlockRect(0);
  px = t3->Level0()->Pixels();
  // Alpha 0 leaves the colour in place; the texel is not turned to black.
  EXPECT_EQ(0x000000FFu, px[0]);
  EXPECT_EQ(0x11FF0000u, px[1]);
  // Blue comes first in this block, so index 2 is two thirds blue and one third red. In DXT1 the
  // same colour data would select the three-colour mode.
  EXPECT_EQ((34u << 24) | 0x5500AAu, px[2]);
  EXPECT_EQ((51u << 24) | 0xAA0055u, px[3]);

  IDirect3DTexture9* t5 = nullptr;
  ASSERT_EQ(D3D_OK, fx.Device()->CreateTexture(4, 4, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &t5, nullptr));
  t5->LockRect(0, &lr, nullptr, 0);
  bits = static_cast<uint8_t*>(lr.pBits);
  // The first alpha is larger than the second, which selects the mode with six steps in between
  // instead of four steps plus 0 and 255.
  bits[0] = 200;
  bits[1] = 60;
  // Indices 0..7 for the first eight texels, 3 bits each.
  uint64_t sel = 0;
  for (int i = 0; i < 8; ++i) sel |= static_cast<uint64_t>(i) << (3 * i);
  // The 48 index bits go out lowest byte first. Just the low 24 are filled, so texels 8..15 have
  // index 0 and take the first alpha.
  for (int i = 0; i < 6; ++i) bits[2 + i] = static_cast<uint8_t>(sel >> (8 * i));
  std::memcpy(bits + 8, red_blue, 8);
  t5->UnlockRect(0);
  px = t5->Level0()->Pixels();
  // The steps come to 180, 160, 140, 120, 100 and 80. All divide evenly by 7, so the check does
  // not depend on how the decoder rounds.
  const uint32_t expectedAlpha[8] = {200, 60, (6 * 200 + 60) / 7, (5 * 200 + 2 * 60) / 7, (4 * 200 + 3 * 60) / 7,
                                     (3 * 200 + 4 * 60) / 7, (2 * 200 + 5 * 60) / 7, (200 + 6 * 60) / 7};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(expectedAlpha[i], px[i] >> 24) << i;
  EXPECT_EQ(200u, px[8] >> 24) << "index 0 beyond the first eight";

  // The decoded textures as drawn.
  fx.Clear(0xFF404040);
  fx.SetBlendMode(1);
  // Nearest-texel sampling keeps the enlarged blocks hard-edged instead of mixing neighbouring
  // texels.
  fx.Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  IDirect3DTexture9* all[3] = {t1, t3, t5};
  // Shows each texture at 8 x 8 and at 4 x 4, in columns starting at 1, 11 and 21. The flush
  // belongs inside the loop because a batch is drawn with the texture bound at that moment.
  for (int i = 0; i < 3; ++i) {
    fx.Device()->SetTexture(0, all[i]);
    fx.AddQuad(1.0f + 10 * i, 1, 8, 8, 0xFFFFFFFF);
    fx.AddQuad(1.0f + 10 * i, 10, 4, 4, 0xFFFFFFFF);
    ASSERT_EQ(D3D_OK, fx.FlushQuads());
  }
  // The result is empty on a match and otherwise describes the difference. The arguments after the
  // pixels are width, height and row pitch.
  const std::string problem = testimg::CompareGolden("dxt", fx.Pixels(), 32, 16, 32);
  EXPECT_TRUE(problem.empty()) << problem;
  fx.Device()->SetTexture(0, nullptr);
  t1->Release();
  t3->Release();
  t5->Release();
}

// Draws into a texture, then uses that texture as the source for the back buffer, once unblended
// and once blended.
TEST(DeviceResources, RenderTargetRoundTrip) {
  DeviceFixture fx(40, 24);
  IDirect3DDevice9* d = fx.Device();
  IDirect3DTexture9* rt = nullptr;
  ASSERT_EQ(D3D_OK, d->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt,
                                     nullptr));
  // A render target belongs in the default pool; asking for a managed one is refused.
  EXPECT_EQ(D3DERR_INVALIDCALL, d->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                 D3DPOOL_MANAGED, nullptr, nullptr));
  D3DLOCKED_RECT lr;
  EXPECT_EQ(D3DERR_INVALIDCALL, rt->LockRect(0, &lr, nullptr, 0)) << "render targets cannot be locked";
  IDirect3DSurface9* backBuffer = nullptr;
  IDirect3DSurface9* rtSurface = nullptr;
  // Holds a reference to the back buffer, since it is needed to switch back later; it must be
  // released like the target's surface.
  ASSERT_EQ(D3D_OK, d->GetRenderTarget(0, &backBuffer));
  ASSERT_EQ(D3D_OK, rt->GetSurfaceLevel(0, &rtSurface));

  // Draw a picture into the target.
  ASSERT_EQ(D3D_OK, d->SetRenderTarget(0, rtSurface));
  D3DVIEWPORT9 vp;
  d->GetViewport(&vp);
  EXPECT_EQ(16u, vp.Width) << "a new target resets the viewport";
  // The fixture still has the projection for 40 x 24. Without this call the quads would come out
  // squeezed into part of the smaller target.
  fx.SetProjection(16, 16);
  // Starts fully transparent, so the uncovered part of the target shows in the blended copy as the
  // background behind it.
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
  std::vector<uint32_t> pic(8 * 8);
  // Red rises by 4 per texel from 0 to 252 while green falls from 255 to 3, so every texel differs
  // and a shifted or flipped copy is noticed.
  for (int i = 0; i < 64; ++i) pic[i] = 0xFF000000u | (i * 4) << 16 | (255 - i * 4) << 8 | 0x40;
  IDirect3DTexture9* tex = fx.MakeTexture(8, 8, pic);
  d->SetTexture(0, tex);
  fx.SetBlendMode(1);
  fx.AddQuad(2, 3, 8, 8, 0xFFFFFFFF);
  // About half opaque and overlapping the first quad in columns 7..9 and rows 6..10, so the target
  // holds blended as well as plain pixels.
  fx.AddQuad(7, 6, 8, 8, 0x80FFFFFF);
  // The quads go to whatever target is set at the flush, so this has to come before the switch
  // back.
  ASSERT_EQ(D3D_OK, fx.FlushQuads());

  // Back to the back buffer and draw the target's picture.
  ASSERT_EQ(D3D_OK, d->SetRenderTarget(0, backBuffer));
  // The target's size changed again, so the projection has to follow.
  fx.SetProjection(40, 24);
  fx.Clear(0xFF203040);
  d->SetTexture(0, rt);
  // Unblended, so the target's pixels arrive unchanged, alpha included, and can be compared
  // directly below.
  fx.SetBlendMode(0);
  fx.AddQuad(3, 4, 16, 16, 0xFFFFFFFF);
  ASSERT_EQ(D3D_OK, fx.FlushQuads());
  fx.SetBlendMode(1);
  // Columns 22..37, clear of the first copy, which ends at column 18.
  fx.AddQuad(22, 4, 16, 16, 0xFFFFFFFF);
  ASSERT_EQ(D3D_OK, fx.FlushQuads());
  const uint32_t* target = rtSurface->Pixels();
  // The 16 x 16 quad is drawn at its own size and its texels fall on pixel centres, so even linear
  // filtering must give exact values.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(target[y * 16 + x], fx.Pixel(3 + x, 4 + y));
  const std::string problem = testimg::CompareGolden("render_target", fx.Pixels(), 40, 24, 40);
  EXPECT_TRUE(problem.empty()) << problem;
  // Unbinds the target before the references are given back.
  d->SetTexture(0, nullptr);
  tex->Release();
  rtSurface->Release();
  backBuffer->Release();
  rt->Release();
}

// Walks a device through loss up to the point where a reset would be allowed, and checks that each
// resource still alive refuses it.
TEST(DeviceLoss, ScriptedLossAndResetFollowThePoolRules) {
  DeviceFixture fx(32, 32);
  IDirect3DDevice9* d = fx.Device();
  IDirect3DTexture9* rt = nullptr;
  ASSERT_EQ(D3D_OK, d->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr));
  IDirect3DTexture9* managed = fx.MakeTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  // The render target and the fixture's vertex and index buffers make three; the managed texture
  // does not count.
  const int baseline = d->DefaultPoolResourceCount(); // the fixture's two dynamic buffers
  EXPECT_EQ(3, baseline);
  IDirect3DSurface9* bb = nullptr;
  // This reference is held on purpose: the back buffer, too, has to be let go before a reset.
  d->GetRenderTarget(0, &bb);

  // A frame draws and presents.
  fx.Clear(0xFF102030);
  ASSERT_EQ(D3D_OK, d->Present(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(1u, d->PresentCount());
  // The front buffer shows what was presented, so the clear colour has to arrive there.
  EXPECT_EQ(0xFF102030u, d->FrontBuffer()->Pixels()[0]);

  // Lost for two answers, then not reset.
  d->InjectDeviceLost(2);
  EXPECT_EQ(D3DERR_DEVICELOST, d->Present(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(D3DERR_DEVICELOST, d->TestCooperativeLevel());
  D3DPRESENT_PARAMETERS pp = Params(48, 40);
  EXPECT_EQ(D3DERR_DEVICELOST, d->Reset(&pp)) << "not resettable while lost";
  EXPECT_EQ(D3DERR_DEVICELOST, d->TestCooperativeLevel());
  EXPECT_EQ(D3DERR_DEVICENOTRESET, d->TestCooperativeLevel());
  // A failed Present does not count.
  EXPECT_EQ(1u, d->PresentCount());
  // Drawing calls report success during a loss, so callers learn of it from Present or
  // TestCooperativeLevel.
  EXPECT_EQ(D3D_OK, d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0)) << "drawing calls succeed idly";

  // Default-pool resources and the held back buffer block the reset.
  d->SetTexture(0, rt);
  EXPECT_EQ(D3DERR_INVALIDCALL, d->Reset(&pp));
  rt->Release();
  EXPECT_EQ(D3DERR_INVALIDCALL, d->Reset(&pp)) << "the fixture's dynamic buffers";
  // A refused reset changes nothing: the device still waits for one.
  EXPECT_EQ(D3DERR_DEVICENOTRESET, d->TestCooperativeLevel());
  bb->Release();
  managed->Release();
}

// Builds its own device instead of the fixture, whose dynamic buffers would block the reset.
TEST(DeviceLoss, ResetSucceedsOnceEverythingIsReleasedAndRestoresDefaults) {
  ConfigGuard guard;
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp = Params(32, 32);
  IDirect3DDevice9* d = nullptr;
  ASSERT_EQ(D3D_OK, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &d));
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(D3D_OK, d->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0x42, D3DPOOL_DEFAULT, &vb, nullptr));
  IDirect3DTexture9* managed = nullptr;
  ASSERT_EQ(D3D_OK, d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr));
  IDirect3DSurface9* bb = nullptr;
  d->GetRenderTarget(0, &bb);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // The buffer stays bound when the test releases it, so the reset must also succeed with a
  // binding left over on the device.
  d->SetStreamSource(0, vb, 0, 16);

  // Zero skips the lost answers: the device asks for a reset at once.
  d->InjectDeviceLost(0);
  EXPECT_EQ(D3DERR_DEVICENOTRESET, d->TestCooperativeLevel());
  EXPECT_EQ(D3DERR_INVALIDCALL, d->Reset(&pp)) << "vertex buffer still alive";
  // Gives up the blockers one at a time, so each refusal can be put down to what is left.
  vb->Release();
  EXPECT_EQ(D3DERR_INVALIDCALL, d->Reset(&pp)) << "back buffer still held";
  bb->Release();
  // Makes one reset fail with the given code although nothing blocks it. The device goes on
  // waiting, and the next attempt goes through.
  d->InjectResetFailure(1, D3DERR_DRIVERINTERNALERROR);
  EXPECT_EQ(D3DERR_DRIVERINTERNALERROR, d->Reset(&pp));
  EXPECT_EQ(D3DERR_DEVICENOTRESET, d->TestCooperativeLevel());
  // A reset may change the size; the new back buffer is checked for the 48 below.
  pp.BackBufferWidth = 48;
  ASSERT_EQ(D3D_OK, d->Reset(&pp)) << "managed resources survive a reset";
  EXPECT_EQ(D3D_OK, d->TestCooperativeLevel());
  // Starts at 1, so a call that left the value untouched would fail the check.
  DWORD v = 1;
  d->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
  EXPECT_EQ(0u, v) << "states back to their defaults";
  // The surface held earlier was let go for the reset, so a new one has to be fetched.
  ASSERT_EQ(D3D_OK, d->GetRenderTarget(0, &bb));
  EXPECT_EQ(48, bb->Width());
  bb->Release();
  D3DLOCKED_RECT lr;
  EXPECT_EQ(D3D_OK, managed->LockRect(0, &lr, nullptr, 0));
  managed->UnlockRect(0);
  // A present failure that loses the device.
  d->InjectPresentFailure(D3DERR_DEVICELOST);
  EXPECT_EQ(D3DERR_DEVICELOST, d->Present(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(D3DERR_DEVICELOST, d->TestCooperativeLevel());
  EXPECT_EQ(D3DERR_DEVICENOTRESET, d->TestCooperativeLevel());
  EXPECT_EQ(D3D_OK, d->Reset(&pp));
  EXPECT_EQ(D3D_OK, d->Present(nullptr, nullptr, nullptr, nullptr));
  // The managed texture is still alive here, yet the count reaches zero: a resource does not keep
  // its device alive.
  EXPECT_EQ(0u, d->Release());
  // A resource that outlives its device stays usable memory.
  EXPECT_EQ(nullptr, managed->DeviceNoRef());
  EXPECT_EQ(D3D_OK, managed->LockRect(0, &lr, nullptr, 0));
  managed->UnlockRect(0);
  managed->Release();
  d3d->Release();
}

// The renderer back end's own call sequences: start-up, frames, a loss of
// some frames, the release of the default pool, the reset and the frames after.
TEST(DeviceLoss, BackEndSequenceSurvivesALossMidway) {
  // Restores the configuration at the end, like the other tests that create devices directly.
  ConfigGuard guard;
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(nullptr, d3d);
  // Builds the parameters from scratch, with the format of the current display mode. It runs
  // before creation and again before the reset, since the mode could differ by then.
  auto fill = [&](D3DPRESENT_PARAMETERS& pp) {
    D3DDISPLAYMODE mode;
    if (d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode) != D3D_OK) return false;
    std::memset(&pp, 0, sizeof pp);
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 48;
    pp.BackBufferFormat = mode.Format;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return true;
  };
  D3DPRESENT_PARAMETERS pp;
  ASSERT_TRUE(fill(pp));
  IDirect3DDevice9* d = nullptr;
  ASSERT_EQ(D3D_OK, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &d));
  D3DCAPS9 caps;
  ASSERT_EQ(D3D_OK, d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps));
  ASSERT_GE(caps.MaxVertexIndex, 0xFFFFu);
  ASSERT_TRUE(caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST);

  IDirect3DSurface9* backBuffer = nullptr;
  // Runs at start-up and after the reset, which puts the states back to their defaults and needs
  // the back buffer reference given up. A failed ASSERT leaves just this lambda, not the test.
  auto initState = [&]() {
    ASSERT_EQ(D3D_OK, d->GetRenderTarget(0, &backBuffer));
    D3DVIEWPORT9 vp{0, 0, 64, 48, 0.0f, 1.0f};
    ASSERT_EQ(D3D_OK, d->SetViewport(&vp));
    ASSERT_EQ(D3D_OK, d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0));
    // Presents the black picture once, before the first real frame.
    ASSERT_EQ(D3D_OK, d->Present(nullptr, nullptr, nullptr, nullptr));
    ASSERT_EQ(D3D_OK, d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR));
    ASSERT_EQ(D3D_OK, d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR));
    ASSERT_EQ(D3D_OK, d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR));
    ASSERT_EQ(D3D_OK, d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP));
    ASSERT_EQ(D3D_OK, d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP));
    ASSERT_EQ(D3D_OK, d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW));
    ASSERT_EQ(D3D_OK, d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE));
    ASSERT_EQ(D3D_OK, d->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE));
    ASSERT_EQ(D3D_OK, d->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE));
    ASSERT_EQ(D3D_OK, d->SetRenderState(D3DRS_ZENABLE, FALSE));
  };
  initState();

  // Built-in textured shader and the default-pool objects of the caches.
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  ID3DXConstantTable* vsTable = nullptr;
  ID3DXConstantTable* psTable = nullptr;
  ID3DXBuffer* code = nullptr;
  ASSERT_EQ(D3D_OK, D3DXCompileShader(kTexturedMultVertexShaderText,
                                      static_cast<UINT>(std::strlen(kTexturedMultVertexShaderText)), nullptr, nullptr,
                                      "vertex_shader", "vs_1_1", D3DXSHADER_DEBUG, &code, nullptr, &vsTable));
  d->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &vs);
  code->Release();
  ASSERT_EQ(D3D_OK, D3DXCompileShader(kTexturedMultPixelShaderText,
                                      static_cast<UINT>(std::strlen(kTexturedMultPixelShaderText)), nullptr, nullptr,
                                      "pixel_shader", "ps_2_0", D3DXSHADER_DEBUG, &code, nullptr, &psTable));
  d->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &ps);
  code->Release();
  IDirect3DTexture9* picture = nullptr;
  ASSERT_EQ(D3D_OK, d->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture, nullptr));
  D3DLOCKED_RECT lr;
  picture->LockRect(0, &lr, nullptr, 0);
  std::fill(static_cast<uint32_t*>(lr.pBits), static_cast<uint32_t*>(lr.pBits) + 4, 0xFF30A050u);
  picture->UnlockRect(0);
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  IDirect3DTexture9* target = nullptr;
  // Creates what has to be gone for a reset: room for 16 vertices of 32 bytes, 24 indices of 16
  // bits and a render target.
  auto createPool = [&]() {
    ASSERT_EQ(D3D_OK, d->CreateVertexBuffer(16 * 32, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x41C2, D3DPOOL_DEFAULT,
                                            &vb, nullptr));
    ASSERT_EQ(D3D_OK, d->CreateIndexBuffer(24 * 2, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                           D3DPOOL_DEFAULT, &ib, nullptr));
    ASSERT_EQ(D3D_OK, d->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                       nullptr));
  };
  createPool();
  // The counterpart of createPool, which also gives up the back buffer that initState took.
  // Clearing the pointers leaves none to a freed object until the two run again.
  auto releasePool = [&]() {
    vb->Release();
    ib->Release();
    target->Release();
    backBuffer->Release();
    vb = nullptr;
    ib = nullptr;
    target = nullptr;
    backBuffer = nullptr;
  };

  // One frame as the replay issues it: a quad over the whole back buffer.
  auto frame = [&](uint32_t clear) -> HRESULT {
    void* p = nullptr;
    if (vb->Lock(0, 0, &p, D3DLOCK_DISCARD) != D3D_OK) return E_FAIL;
    // Covers columns 0..63 and rows 0..23, the upper half of the 48 rows, so the lower half keeps
    // the clear colour.
    d3d9test::SpriteVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0xFF, 0, 0},
                                      {63.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0xFF, 1, 0},
                                      {63.5f, 23.5f, 0, 1, 0xFFFFFFFF, 0xFF, 1, 1},
                                      {-0.5f, 23.5f, 0, 1, 0xFFFFFFFF, 0xFF, 0, 1}};
    std::memcpy(p, quad, sizeof quad);
    vb->Unlock();
    ib->Lock(0, 0, &p, D3DLOCK_DISCARD);
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(p, idx, sizeof idx);
    ib->Unlock();
    HRESULT hr = d->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0);
    if (hr == D3D_OK) hr = d->BeginScene();
    // The same pixel-to-clip mapping as the fixture's SetProjection, for 64 x 48.
    D3DXMATRIX proj{};
    proj.m[0][0] = 2.0f / 64;
    proj.m[1][1] = -2.0f / 48;
    proj.m[2][2] = 1.0f;
    proj.m[3][0] = -1.0f;
    proj.m[3][1] = 1.0f;
    proj.m[3][3] = 1.0f;
    if (hr == D3D_OK) hr = d->SetVertexShader(vs);
    if (hr == D3D_OK) hr = d->SetPixelShader(ps);
    if (hr == D3D_OK) hr = vsTable->SetMatrix(d, vsTable->GetConstantByName(nullptr, "Proj"), &proj);
    D3DXCONSTANT_DESC desc;
    UINT count = 1;
    // The sampler's register comes from the constant table, so the picture is bound to the stage
    // the compiled shader really reads.
    psTable->GetConstantDesc(psTable->GetConstantByName(nullptr, "TextureSampler"), &desc, &count);
    if (hr == D3D_OK) hr = d->SetTexture(desc.RegisterIndex, picture);
    if (hr == D3D_OK) hr = d->SetFVF(0x41C2);
    if (hr == D3D_OK) hr = d->SetStreamSource(0, vb, 0, sizeof(d3d9test::SpriteVertex));
    if (hr == D3D_OK) hr = d->SetIndices(ib);
    // Set in each frame because neither initState nor anything else here does; unblended, the
    // picture's colour arrives exactly.
    if (hr == D3D_OK) hr = d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    if (hr == D3D_OK) hr = d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
    if (hr == D3D_OK) hr = d->EndScene();
    if (hr == D3D_OK) hr = d->Present(nullptr, nullptr, nullptr, nullptr);
    return hr;
  };
  // Reads the front buffer, so it sees a frame once Present has succeeded.
  auto shown = [&](int x, int y) { return d->FrontBuffer()->Pixels()[y * 64 + x]; };

  ASSERT_EQ(D3D_OK, frame(0xFF101010));
  // Row 10 lies in the quad and shows the picture; row 30 lies below it and shows the clear
  // colour.
  EXPECT_EQ(0xFF30A050u, shown(10, 10));
  EXPECT_EQ(0xFF101010u, shown(10, 30));

  // Lost for three checks: frames are skipped, then the pool goes and the reset succeeds.
  d->InjectDeviceLost(3);
  int lostChecks = 0;
  bool released = false;
  // Checks 0 to 2 report the loss, check 3 asks for the reset and rebuilds everything, and check 4
  // finds the device ready and leaves the loop. The limit of ten keeps a device that does not
  // recover from hanging the test.
  for (int check = 0; check < 10; ++check) {
    const HRESULT hr = d->TestCooperativeLevel();
    if (hr == D3D_OK) break;
    if (hr == D3DERR_DEVICELOST) {
      ++lostChecks;
      // The pool is released once, at the first lost answer; a second release would go through
      // null pointers.
      if (!released) {
        releasePool();
        released = true;
      }
      continue;
    }
    ASSERT_EQ(D3DERR_DEVICENOTRESET, hr);
    // Order matters: the reset has to come before initState and createPool, because its defaults
    // would wipe the states and live pool objects would block it.
    ASSERT_TRUE(fill(pp));
    ASSERT_EQ(D3D_OK, d->Reset(&pp));
    initState();
    createPool();
  }
  EXPECT_EQ(3, lostChecks);
  ASSERT_EQ(D3D_OK, d->TestCooperativeLevel());
  // Draws with the rebuilt pool but the old shaders and picture. The new clear colour shows that
  // this is a fresh frame and not the one from before the loss.
  ASSERT_EQ(D3D_OK, frame(0xFF202020));
  EXPECT_EQ(0xFF30A050u, shown(10, 10)) << "the managed picture survived";
  EXPECT_EQ(0xFF202020u, shown(10, 30));

  // Takes everything off the device before the references are released, so each object can go with
  // its last release.
  d->SetTexture(0, nullptr);
  d->SetStreamSource(0, nullptr, 0, 0);
  d->SetIndices(nullptr);
  d->SetVertexShader(nullptr);
  d->SetPixelShader(nullptr);
  releasePool();
  picture->Release();
  vs->Release();
  ps->Release();
  vsTable->Release();
  psTable->Release();
  // Zero shows that the loss and the rebuild left no reference behind.
  EXPECT_EQ(0u, d->Release());
  d3d->Release();
}

// Clears in three steps, from the whole target to the viewport to rectangles, and compares every
// pixel at the end.
TEST(DeviceFrame, ClearCoversTheViewportAndItsRectangles) {
  DeviceFixture fx(16, 16);
  IDirect3DDevice9* d = fx.Device();
  fx.Clear(0xFF000000);
  // Position and size rather than edges: columns 2..11 and rows 3..10.
  D3DVIEWPORT9 vp{2, 3, 10, 8, 0.0f, 1.0f};
  d->SetViewport(&vp);
  ASSERT_EQ(D3D_OK, d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0));
  // Right and lower edges are exclusive, and both rectangles stick out of the viewport. What
  // remains is columns 2..3 in row 3, and columns 10..11 in rows 9..10.
  const D3DRECT rects[2] = {{0, 0, 4, 4}, {10, 9, 30, 30}};
  ASSERT_EQ(D3D_OK, d->Clear(2, rects, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0));
  // A count without a list is refused. The pixel check comes afterwards, so it also shows that the
  // call painted nothing.
  EXPECT_EQ(D3DERR_INVALIDCALL, d->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool inView = x >= 2 && x < 12 && y >= 3 && y < 11;
      const bool inRect = (x < 4 && y < 4) || (x >= 10 && y >= 9);
      // The viewport is tested first because it cuts the rectangles too.
      const uint32_t expected = !inView ? 0xFF000000u : (inRect ? 0xFFFF0000u : 0xFF00FF00u);
      EXPECT_EQ(expected, fx.Pixel(x, y)) << x << "," << y;
    }
}

TEST(DeviceFrame, ClearKeepsInsideTheScissorWhileTheTestIsOn) {
  DeviceFixture fx(16, 16);
  IDirect3DDevice9* d = fx.Device();
  fx.Clear(0xFF000000);
  // Left, top, right, bottom, the last two exclusive. The bottom of 30 lies beyond the 16 rows, so
  // the area is columns 4..8 and rows 5..15.
  const RECT scissor{4, 5, 9, 30};
  ASSERT_EQ(D3D_OK, d->SetScissorRect(&scissor));
  // A rectangle alone does not clip; the test must be on.
  ASSERT_EQ(D3D_OK, d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0));
  // Pixel (0, 0) lies outside the rectangle and still changes while the test is off.
  EXPECT_EQ(0xFF0000FFu, fx.Pixel(0, 0));
  ASSERT_EQ(D3D_OK, d->SetRenderState(D3DRS_SCISSORTESTENABLE, 1));
  ASSERT_EQ(D3D_OK, d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Needs no lower limit for y, since the rectangle reaches past the last row. The blue around
      // it is left from the clear before the test was on.
      const bool inScissor = x >= 4 && x < 9 && y >= 5;
      EXPECT_EQ(inScissor ? 0xFF00FF00u : 0xFF0000FFu, fx.Pixel(x, y)) << x << "," << y;
    }
}
