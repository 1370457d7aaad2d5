/*
 * Runs the Direct3D 9 renderer on the platform's own d3d9 device, whose settings and failures the
 * tests script and whose front buffer they read back. The fixture makes a 64 x 48 renderer, a test
 * texture and a render state; Sprite records one textured quad and Frame records, presents and
 * replays a whole scene. IsDeviceReady has to come before each recorded frame, since it also
 * handles loss, release and reset. Many tests compare the pixels shown before and after a
 * disturbance, which works because Frame draws the same scene each time.
 */
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/Render/DX9/BufferDX9.h"
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/DX9/TextureDX9.h"
#include "Ostrane/Core/Render/HitMask.h"
#include "Ostrane/Core/Render/ImageData.h"
#include "Ostrane/Core/Render/Shader.h"
#include "Platform/d3d9/KnownShaders.h"
#include "d3d9/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace render;

// The window code links the application; these tests never make one.
app::Application* CreateApplication() { return nullptr; }
using d3d9::Config;
using d3d9::PlatformConfig;

namespace {

// Pixels handed straight to the texture, with a mask of the opaque ones.
class PixelData : public ImageData {
 public:
  // The pixels are expected in rows of exactly width entries, four bytes each, because Fill
  // indexes them as y * mWidth + x.
  PixelData(int width, int height, std::vector<uint32_t> pixels) : mPixels(std::move(pixels)) {
    mWidth = width;
    mHeight = height;
    mBytesPerPixel = 4;
  }
  OEResultEnum Load(base::Stream&, const std::wstring&) override { return OE_OK; }
  OEResultEnum Fill(uint32_t pitch, void* pixels, HitMask& mask) override {
    for (int y = 0; y < mHeight; ++y) {
      // Rows are copied one at a time because the destination pitch may be larger than mWidth * 4.
      std::memcpy(static_cast<unsigned char*>(pixels) + y * pitch, &mPixels[y * mWidth], mWidth * 4);
      for (int x = 0; x < mWidth; ++x) {
        // The mask has one entry per pixel, numbered row by row without pitch. The limit is an
        // alpha of 50, so a half-transparent pixel of 128 still counts as hit.
        if ((mPixels[y * mWidth + x] >> 24) >= 50) mask.Set(x + y * mWidth);
      }
    }
    return OE_OK;
  }

 private:
  std::vector<uint32_t> mPixels;
};

// Window state and sleeps under the test's control.
class TestRenderDX9 : public RenderDX9 {
 public:
  bool mWindowedFlag = true;
  bool mMinimized = false;
  bool mActive = true;
  int mSleeps = 0;

 protected:
  void QueryWindow(bool* windowed, bool* minimized, bool* active) override {
    *windowed = mWindowedFlag;
    *minimized = mMinimized;
    *active = mActive;
  }
  void Sleep(uint32_t) override { ++mSleeps; }
};

// Config() is shared by the whole process. Restoring it in a destructor keeps one test's failures
// and caps out of the next, even when an ASSERT returns early.
struct ConfigGuard {
  ~ConfigGuard() { Config() = PlatformConfig(); }
};

class RenderDX9Fixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  void SetUp() override {
    RenderInitParam param;
    param.mWidth = kWidth;
    param.mHeight = kHeight;
    ASSERT_EQ(OE_OK, render.InitRender(nullptr, param));
    device = render.GetDevice();
    // Red grows with x and green with y, so a flipped or shifted picture shows up. The left half
    // is opaque, the right half has alpha 128 to exercise blending: pixel (3, 2) is 0xFF302040 and
    // pixel (10, 2) is 0x80A02040.
    std::vector<uint32_t> pixels(16 * 16);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const uint32_t alpha = (x < 8) ? 0xFF : 0x80;
        pixels[y * 16 + x] = alpha << 24 | ((x * 16) << 16) | ((y * 16) << 8) | 0x40;
      }
    }
    Texture* t = nullptr;
    ASSERT_EQ(OE_OK, render.CreateTexture(&t));
    texture = static_cast<TextureDX9*>(t);
    PixelData data(16, 16, pixels);
    ASSERT_EQ(OE_OK, texture->Create(data));
    state.mShader = render.TexturedMultShader()->GetImpl();
    // These are the primary buffers; Sprite replaces them with the buffers its own allocations
    // came from.
    state.mVertexBuffer = render.GetVertexCache<SVertex2D>()->Primary()->GetImpl();
    state.mIndexBuffer = render.GetIndexCache16()->Primary()->GetImpl();
    state.mBlendMode = BlendAlpha;
  }

  // TearDown runs before the fixture's members are destroyed, so the texture goes while its
  // renderer still exists.
  void TearDown() override { delete texture; }

  // A 16 x 16 sprite at (x, y) as the image draw makes it: 4 vertices and
  // 6 indices from the caches, shifted by the half-pixel offset.
  void Sprite(float x, float y, uint32_t color, bool separate) {
    SVertex2D* v = nullptr;
    uint16_t* ix = nullptr;
    BufferAllocation<VertexBuffer<SVertex2D>> va;
    BufferAllocation<IndexBuffer<unsigned short>> ia;
    ASSERT_EQ(OE_OK, render.GetVertexCache<SVertex2D>()->Allocate(4, &v, &va));
    ASSERT_EQ(OE_OK, render.GetIndexCache16()->Allocate(6, &ix, &ia));
    // Direct3D 9 puts pixel centres on whole coordinates, so the quad is moved by half a pixel to
    // line texels up with pixels. For x = 8 it runs from 7.5 to 23.5, still 16 wide.
    const float l = x - 0.5f, t = y - 0.5f, r = x + 15.5f, b = y + 15.5f;
    v[0] = SVertex2D{l, t, 0, 1, color, 0xFF, 0, 0};
    v[1] = SVertex2D{r, t, 0, 1, color, 0xFF, 1, 0};
    v[2] = SVertex2D{r, b, 0, 1, color, 0xFF, 1, 1};
    v[3] = SVertex2D{l, b, 0, 1, color, 0xFF, 0, 1};
    const uint16_t base = static_cast<uint16_t>(va.mFirst);
    const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
    // The indices count from the start of the vertex buffer, not from this sprite. With a first
    // vertex of 8 they are 8, 9, 10, 8, 10, 11, which lets neighbouring sprites be merged into one
    // draw.
    for (int k = 0; k < 6; ++k) ix[k] = static_cast<uint16_t>(base + order[k]);
    ShaderTextured* shader = render.TexturedMultShader();
    // An allocation may come from a chunk instead of the primary, so the state has to take the
    // buffers that were actually returned.
    state.mVertexBuffer = va.mBuffer->GetImpl();
    state.mIndexBuffer = ia.mBuffer->GetImpl();
    render.SetState(&state, true);
    shader->SetTexture(texture);
    shader->SetProjection(render.MutableProjection());
    // Flagging a variable makes the draw unmergeable: one device draw each.
    if (separate) shader->ProjectionVariable()->SetChanged(true);
    ASSERT_EQ(OE_OK, render.DrawIndexed(PrimitiveTriangleList, ia.mFirst, 2, va.mFirst, 4));
  }

  // One frame of the scene; false when the device was not ready.
  bool Frame(bool separate = false) {
    // This call also does the recovery work after a loss. When it says no, nothing may be
    // recorded, and the caller sees the frame as skipped.
    if (!render.IsDeviceReady()) return false;
    EXPECT_EQ(OE_OK, render.BeginFrame());
    const Color clear(0.1f, 0.2f, 0.3f, 1.0f);
    EXPECT_EQ(OE_OK, render.Clear(ClearTarget, &clear, 1.0f, 0));
    const uint32_t colors[4] = {0xFFFFFFFF, 0xFFFF8080, 0x80FFFFFF, 0xFF80FF80};
    // The steps make the sprites overlap, so draw order matters to the result. The largest corner
    // values are x = 45 and y = 30, which keeps the 16 pixel sprites inside 64 x 48.
    for (int i = 0; i < 12; ++i) Sprite(float(i * 5 % 48), float(i * 3 % 32), colors[i % 4], separate);
    EXPECT_EQ(OE_OK, render.EndFrame());
    EXPECT_EQ(OE_OK, render.Present());
    // Up to here the calls were recorded; the device draws and presents during Execute.
    EXPECT_EQ(OE_OK, render.Execute());
    return true;
  }

  // Whether the cache buffers hold device buffers (the device's own
  // bindings may keep released ones alive until its reset).
  bool BuffersHeld() {
    auto* vb = static_cast<VertexBufferImplDX9*>(render.GetVertexCache<SVertex2D>()->Primary()->GetImpl());
    auto* ib = static_cast<IndexBufferImplDX9*>(render.GetIndexCache16()->Primary()->GetImpl());
    return vb->GetDeviceBuffer() != nullptr && ib->GetDeviceBuffer() != nullptr;
  }

  // Returns a copy, so a later frame can be compared with it. Pixels are read as one run of kWidth
  // * kHeight, which means pixel (x, y) is at y * kWidth + x.
  std::vector<uint32_t> Shown() {
    d3d9::IDirect3DSurface9* front = device->FrontBuffer();
    return std::vector<uint32_t>(front->Pixels(), front->Pixels() + kWidth * kHeight);
  }

  TestRenderDX9 render;
  d3d9::IDirect3DDevice9* device = nullptr;
  TextureDX9* texture = nullptr;
  RenderState state;
};

} // namespace

TEST(RenderDX9Init, PresentParametersByMode) {
  ConfigGuard guard;
  // The display format differs from the full-screen one on purpose; otherwise the test could not
  // tell that a windowed back buffer follows the display mode.
  Config().displayMode.Format = d3d9::D3DFMT_A8R8G8B8;
  for (bool windowed : {true, false}) {
    TestRenderDX9 render;
    RenderInitParam param;
    param.mWidth = 32;
    param.mHeight = 16;
    param.mWindowed = windowed;
    ASSERT_EQ(OE_OK, render.InitRender(nullptr, param));
    const d3d9::D3DPRESENT_PARAMETERS& p = render.PresentParameters();
    EXPECT_EQ(windowed ? d3d9::D3DFMT_A8R8G8B8 : d3d9::D3DFMT_X8R8G8B8, p.BackBufferFormat);
    EXPECT_EQ(windowed ? d3d9::D3DSWAPEFFECT_DISCARD : d3d9::D3DSWAPEFFECT_FLIP, p.SwapEffect);
    EXPECT_EQ(1u, p.BackBufferCount);
    EXPECT_EQ(d3d9::D3DFMT_D24S8, p.AutoDepthStencilFormat);
    EXPECT_EQ(d3d9::D3DPRESENT_INTERVAL_IMMEDIATE, p.PresentationInterval);
    EXPECT_EQ(32u, p.BackBufferWidth);
    EXPECT_TRUE(render.Caps().mScissorTest);
    EXPECT_TRUE(render.Caps().mPixelShader20);
    // Initialisation makes three shaders of its own: plain geometry, textured multiply and
    // textured tint. Later tests count from this number.
    EXPECT_EQ(3u, render.ShaderImpls().size());
  }
}

TEST(RenderDX9Init, FallsBackToSoftwareVertexProcessingThenFails) {
  ConfigGuard guard;
  RenderInitParam param;
  param.mWidth = 32;
  param.mHeight = 16;
  // With the hardware device refused, initialisation has to try again with software vertex
  // processing. Refusing that as well leaves nothing to fall back on.
  Config().failHardwareDevice = true;
  {
    TestRenderDX9 render;
    ASSERT_EQ(OE_OK, render.InitRender(nullptr, param));
    EXPECT_TRUE(render.GetDevice()->BehaviorFlags() & d3d9::D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    EXPECT_TRUE(render.GetDevice()->BehaviorFlags() & d3d9::D3DCREATE_MULTITHREADED);
  }
  Config().failSoftwareDevice = true;
  {
    TestRenderDX9 render;
    EXPECT_EQ(OE_FAIL, render.InitRender(nullptr, param));
  }
  // The settings are reset between cases so that each failure below has a single cause.
  Config() = PlatformConfig();
  // One below 0xFFFF, the highest value a 16-bit index can hold, is already refused.
  Config().caps.MaxVertexIndex = 0xFFFE;
  {
    TestRenderDX9 render;
    EXPECT_EQ(OE_FAIL, render.InitRender(nullptr, param));
  }
  Config() = PlatformConfig();
  Config().caps.RasterCaps = 0;
  {
    TestRenderDX9 render;
    EXPECT_EQ(OE_FAIL, render.InitRender(nullptr, param));
    // The capabilities are filled in before the check fails, so they can be read after a failed
    // start.
    EXPECT_FALSE(render.Caps().mScissorTest);
  }
}

TEST_F(RenderDX9Fixture, StatePrimitivesSetOnlyWhatTheyOwn) {
  d3d9::DWORD value = 0;
  ASSERT_EQ(OE_OK, render.DoSetBlendMode(BlendAlpha));
  ASSERT_EQ(OE_OK, render.DoSetBlendMode(3));
  device->GetRenderState(d3d9::D3DRS_ALPHABLENDENABLE, &value);
  EXPECT_EQ(1u, value) << "an unknown blend mode changes nothing";
  device->GetRenderState(d3d9::D3DRS_DESTBLEND, &value);
  EXPECT_EQ(d3d9::D3DBLEND_INVSRCALPHA, value);
  ASSERT_EQ(OE_OK, render.DoSetBlendMode(BlendAdditive));
  device->GetRenderState(d3d9::D3DRS_DESTBLEND, &value);
  EXPECT_EQ(d3d9::D3DBLEND_ONE, value);

  ASSERT_EQ(OE_OK, render.DoSetDepth(true, false));
  // The call before left depth writes off. This one asks for writes with the test off, and the
  // write state has to stay 0 because it is not touched.
  ASSERT_EQ(OE_OK, render.DoSetDepth(false, true));
  device->GetRenderState(d3d9::D3DRS_ZENABLE, &value);
  EXPECT_EQ(0u, value);
  device->GetRenderState(d3d9::D3DRS_ZWRITEENABLE, &value);
  EXPECT_EQ(0u, value) << "a depth test switched off leaves the write state alone";

  device->GetRenderState(d3d9::D3DRS_SEPARATEALPHABLENDENABLE, &value);
  EXPECT_EQ(1u, value);
  device->GetSamplerState(0, d3d9::D3DSAMP_ADDRESSU, &value);
  EXPECT_EQ(d3d9::D3DTADDRESS_CLAMP, value);
  // Unlike an unknown blend mode, which is ignored with OE_OK, an unknown vertex format is an
  // error.
  EXPECT_EQ(OE_FAIL, render.DoSetVertexFormat(99));
}

TEST_F(RenderDX9Fixture, SpritesMatchTheGoldenImage) {
  ASSERT_TRUE(Frame());
  d3d9::IDirect3DSurface9* front = device->FrontBuffer();
  EXPECT_EQ("", testimg::CompareGolden("render_sprites", front->Pixels(), kWidth, kHeight, front->PitchPixels()));
}

// Untextured geometry, the tinting shader, additive blending and a scissor
// in one frame: vertex-format switches, plain and indexed draws and the
// scissor mapped through the target's scale all reach the device.
TEST_F(RenderDX9Fixture, MixedStatesMatchTheGoldenImage) {
  ASSERT_TRUE(render.IsDeviceReady());
  ASSERT_EQ(OE_OK, render.BeginFrame());
  const Color clear(0, 0, 0, 1);
  ASSERT_EQ(OE_OK, render.Clear(ClearTarget, &clear, 1.0f, 0));

  SVertexGeom* g = nullptr;
  BufferAllocation<VertexBuffer<SVertexGeom>> ga;
  ASSERT_EQ(OE_OK, render.GetVertexCache<SVertexGeom>()->Allocate(6, &g, &ga));
  // The first triangle is opaque with a different colour at each corner, and the second is white
  // at alpha 128, so one draw covers both interpolation and blending.
  const SVertexGeom triangles[6] = {{2, 2, 0, 0xFFFF0000u},   {30, 2, 0, 0xFF00FF00u},  {2, 30, 0, 0xFF0000FFu},
                                    {60, 46, 0, 0x80FFFFFFu}, {34, 46, 0, 0x80FFFFFFu}, {60, 20, 0, 0x80FFFFFFu}};
  std::memcpy(g, triangles, sizeof(triangles));
  RenderState geom;
  geom.mShader = render.GeomShader()->GetImpl();
  geom.mVertexBuffer = ga.mBuffer->GetImpl();
  geom.mBlendMode = BlendAlpha;
  render.GeomShader()->SetProjection(render.MutableProjection());
  render.SetState(&geom, true);
  ASSERT_EQ(OE_OK, render.Draw(PrimitiveTriangleList, ga.mFirst, 2));

  state.mBlendMode = BlendAdditive;
  Sprite(20, 10, 0xFF808080u, false);
  state.mBlendMode = BlendAlpha;
  state.mScissorEnable = true;
  // The rectangle is position and size: it covers x from 40 to 48 and y from 4 to 34. The sprite
  // at 36 reaches to 52 and loses both its sides.
  state.mScissorRect = math::RectF(40, 4, 8, 30);
  Sprite(36, 8, 0xFFFFFFFFu, false);
  // The tint draw below uses the same state object, so the scissor has to be switched off again.
  state.mScissorEnable = false;

  // Tint: half way from the picture toward the vertex colour.
  state.mShader = render.TexturedTintShader()->GetImpl();
  SVertex2D* v = nullptr;
  uint16_t* ix = nullptr;
  BufferAllocation<VertexBuffer<SVertex2D>> va;
  BufferAllocation<IndexBuffer<unsigned short>> ia;
  ASSERT_EQ(OE_OK, render.GetVertexCache<SVertex2D>()->Allocate(4, &v, &va));
  ASSERT_EQ(OE_OK, render.GetIndexCache16()->Allocate(6, &ix, &ia));
  // The second colour holds two weights that add up to 255, here 127 in the low byte and 128 in
  // the next. Sprite passes 0xFF there, which is 255 and 0.
  const uint32_t tint = 128u << 8 | (255u - 128u);
  // These corners are a 16 x 16 sprite at (4, 32) with the half-pixel shift, so its lower edge
  // meets the bottom of the 48 pixel screen.
  v[0] = SVertex2D{3.5f, 31.5f, 0, 1, 0xFF0000FFu, tint, 0, 0};
  v[1] = SVertex2D{19.5f, 31.5f, 0, 1, 0xFF0000FFu, tint, 1, 0};
  v[2] = SVertex2D{19.5f, 47.5f, 0, 1, 0xFF0000FFu, tint, 1, 1};
  v[3] = SVertex2D{3.5f, 47.5f, 0, 1, 0xFF0000FFu, tint, 0, 1};
  const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
  for (int k = 0; k < 6; ++k) ix[k] = static_cast<uint16_t>(va.mFirst + order[k]);
  state.mVertexBuffer = va.mBuffer->GetImpl();
  state.mIndexBuffer = ia.mBuffer->GetImpl();
  render.SetState(&state, true);
  render.TexturedTintShader()->SetTexture(texture);
  render.TexturedTintShader()->SetProjection(render.MutableProjection());
  ASSERT_EQ(OE_OK, render.DrawIndexed(PrimitiveTriangleList, ia.mFirst, 2, va.mFirst, 4));

  ASSERT_EQ(OE_OK, render.EndFrame());
  ASSERT_EQ(OE_OK, render.Present());
  ASSERT_EQ(OE_OK, render.Execute());
  d3d9::IDirect3DSurface9* front = device->FrontBuffer();
  EXPECT_EQ("", testimg::CompareGolden("render_states", front->Pixels(), kWidth, kHeight, front->PitchPixels()));
  // Nothing of the scissored sprite lands right of the scissor.
  EXPECT_EQ(Shown()[20 * kWidth + 49], 0xFF000000u);
}

TEST_F(RenderDX9Fixture, BatchingDrawsTheSamePixelsWithFewerDeviceDraws) {
  // The device's counter runs on from frame to frame, so both results are differences.
  const uint64_t before = device->DrawCallCount();
  ASSERT_TRUE(Frame(false));
  const uint64_t batched = device->DrawCallCount() - before;
  const std::vector<uint32_t> merged = Shown();
  ASSERT_TRUE(Frame(true));
  const uint64_t separate = device->DrawCallCount() - before - batched;
  // All twelve sprites share shader, texture, blend mode and buffers, so they merge into one draw.
  // With the projection flagged as changed each time, none can merge.
  EXPECT_EQ(1u, batched);
  EXPECT_EQ(12u, separate);
  EXPECT_EQ(merged, Shown());
}

TEST_F(RenderDX9Fixture, RenderTargetRoundTrip) {
  RenderTarget* target = nullptr;
  ASSERT_EQ(OE_OK, render.CreateRenderTarget(16, 16, &target, true));
  ASSERT_TRUE(render.IsDeviceReady());
  RenderState onTarget;
  onTarget.mTarget = target->GetTexture();
  ASSERT_EQ(OE_OK, render.BeginFrame());
  // The target has to be set before the clear, because a clear goes to whichever target is set at
  // that point. Setting the fixture's state afterwards brings the back buffer back for the second
  // clear.
  render.SetTargetState(&onTarget);
  const Color green(0, 1, 0, 1);
  ASSERT_EQ(OE_OK, render.Clear(ClearTarget, &green, 1.0f, 0));
  ASSERT_EQ(OE_OK, render.SetTargetState(&state));
  const Color black(0, 0, 0, 1);
  ASSERT_EQ(OE_OK, render.Clear(ClearTarget, &black, 1.0f, 0));
  // Draw the target's texture as a sprite onto the back buffer.
  TextureDX9* picture = texture;
  // Sprite takes its picture from the fixture's texture field, so the field is swapped for this
  // one draw. It has to be put back, since TearDown deletes whatever it points to and the target's
  // texture goes with the target.
  texture = static_cast<TextureDX9*>(target->GetTexture());
  Sprite(8, 8, 0xFFFFFFFF, false);
  texture = picture;
  ASSERT_EQ(OE_OK, render.EndFrame());
  ASSERT_EQ(OE_OK, render.Present());
  ASSERT_EQ(OE_OK, render.Execute());
  const std::vector<uint32_t> shown = Shown();
  // Pixel (12, 12) is inside the sprite, which starts at (8, 8), and shows the target's green.
  // Pixel (2, 2) is outside and shows the black clear.
  EXPECT_EQ(0xFF00FF00u, shown[12 * kWidth + 12]);
  EXPECT_EQ(0xFF000000u, shown[2 * kWidth + 2]);
  delete target;
}

// Loss in the middle of a run of frames: the lost frames are skipped with
// one release, the reset frame too, and the frame after draws exactly what
// was drawn before the loss.
TEST_F(RenderDX9Fixture, ScriptedLossAndResetMidSequence) {
  ASSERT_TRUE(Frame());
  ASSERT_TRUE(Frame());
  const std::vector<uint32_t> before = Shown();
  const uint64_t presents = device->PresentCount();
  // Three frames find the device lost, the fourth resets it and is skipped, and the fifth draws.
  // Each lost frame waits once, hence three sleeps.
  device->InjectDeviceLost(3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Frame()) << i;
    EXPECT_TRUE(render.IsDeviceLost());
    EXPECT_FALSE(BuffersHeld());
  }
  EXPECT_EQ(3, render.mSleeps);
  EXPECT_FALSE(Frame()) << "the reset frame is skipped";
  EXPECT_FALSE(render.IsDeviceLost());
  EXPECT_TRUE(BuffersHeld());
  ASSERT_TRUE(Frame());
  EXPECT_EQ(before, Shown());
  EXPECT_GT(device->PresentCount(), presents);
}

TEST_F(RenderDX9Fixture, FailedResetIsRetriedEveryFrame) {
  ASSERT_TRUE(Frame());
  const std::vector<uint32_t> before = Shown();
  // With a count of 0 the device goes straight to asking for a reset. The first two resets fail,
  // so the device has to stay marked as lost and be tried again on the next frame.
  device->InjectDeviceLost(0);
  device->InjectResetFailure(2, d3d9::D3DERR_DEVICELOST);
  EXPECT_FALSE(Frame());
  EXPECT_TRUE(render.IsDeviceLost());
  EXPECT_FALSE(Frame());
  EXPECT_FALSE(Frame()) << "third reset succeeds, its frame is skipped";
  EXPECT_FALSE(render.IsDeviceLost());
  ASSERT_TRUE(Frame());
  EXPECT_EQ(before, Shown());
}

TEST_F(RenderDX9Fixture, MinimisedWindowSkipsWithoutReleasing) {
  ASSERT_TRUE(Frame());
  // An unchanged count of default-pool resources shows that the skipped frame released nothing,
  // unlike a real loss.
  const int resources = device->DefaultPoolResourceCount();
  render.mMinimized = true;
  EXPECT_FALSE(Frame());
  EXPECT_EQ(0, render.mSleeps);
  EXPECT_FALSE(render.IsDeviceLost());
  EXPECT_EQ(resources, device->DefaultPoolResourceCount());
  render.mMinimized = false;
  EXPECT_TRUE(Frame());
}

// A full-screen window that loses activation releases its objects; when it
// comes back the device answers ready without asking for a reset. The
// released objects must be made again, or nothing would ever be drawn.
TEST_F(RenderDX9Fixture, InactiveFullScreenComesBackReadyAndDrawsAgain) {
  // The window has to count as full-screen here, as that is the case in which losing activation
  // releases the device objects.
  render.mWindowedFlag = false;
  ASSERT_TRUE(Frame());
  const std::vector<uint32_t> before = Shown();
  render.mActive = false;
  EXPECT_FALSE(Frame());
  EXPECT_EQ(0, render.mSleeps) << "the first inactive frame releases, without sleeping";
  EXPECT_TRUE(render.IsDeviceLost());
  EXPECT_FALSE(BuffersHeld());
  // The objects are already gone, so the second inactive frame has nothing to release and just
  // waits.
  EXPECT_FALSE(Frame());
  EXPECT_EQ(1, render.mSleeps);
  render.mActive = true;
  EXPECT_FALSE(Frame()) << "the restoring frame is skipped";
  EXPECT_FALSE(render.IsDeviceLost());
  ASSERT_TRUE(Frame());
  EXPECT_EQ(before, Shown());
}

TEST_F(RenderDX9Fixture, FailedPresentRewindsAndTheLossIsSeenNextFrame) {
  ASSERT_TRUE(Frame());
  const std::vector<uint32_t> before = Shown();
  device->InjectPresentFailure(d3d9::D3DERR_DEVICELOST);
  // The device still looks ready here; the loss first appears when the replay reaches the present.
  ASSERT_TRUE(render.IsDeviceReady());
  render.BeginFrame();
  render.EndFrame();
  render.Present();
  EXPECT_EQ(OE_FAIL, render.Execute());
  EXPECT_EQ(0u, render.Commands().Position());
  // The limit of 5 keeps a renderer that does not recover from looping forever. The call that ends
  // the loop has already drawn a full frame, and that is the one compared below.
  int skipped = 0;
  while (!Frame() && skipped < 5) ++skipped;
  EXPECT_EQ(2, skipped) << "one lost frame, one reset frame";
  EXPECT_EQ(before, Shown());
}

TEST_F(RenderDX9Fixture, ScreenModeSwitchResizesTheBackBuffer) {
  ASSERT_TRUE(Frame());
  // Device objects have to be released before the switch, because a Direct3D 9 reset fails while
  // default-pool resources are still held.
  ASSERT_EQ(OE_OK, render.PrepareSwitchScreenMode());
  ASSERT_EQ(OE_OK, render.PrepareSwitchScreenMode()) << "a second release finds nothing to release";
  RenderInitParam param;
  param.mWidth = 80;
  param.mHeight = 40;
  ASSERT_EQ(OE_OK, render.SwitchScreenMode(param));
  EXPECT_EQ(80u, static_cast<uint32_t>(device->BackBufferNoRef()->Width()));
  // The projection has to follow the new width: 2 / 80 = 0.025. Shown() does not fit this size, as
  // it reads rows of 64, so the frame is checked by its result alone.
  EXPECT_FLOAT_EQ(2.0f / 80, render.Projection()[0]);
  EXPECT_TRUE(Frame());
}

TEST_F(RenderDX9Fixture, CompileFailuresLeaveNoImplementation) {
  ShaderImpl* impl = nullptr;
  // Here the vertex program fails to compile; in the second call it compiles and the pixel program
  // fails. Both ways the half-made implementation must leave the renderer's list.
  EXPECT_EQ(OE_FAIL, render.CreateShader("float4 nothing;", d3d9::kGeomPixelShaderText, &impl));
  EXPECT_EQ(nullptr, impl);
  EXPECT_EQ(3u, render.ShaderImpls().size()) << "the discarded implementation left the list";
  EXPECT_EQ(OE_FAIL, render.CreateShader(d3d9::kGeomVertexShaderText, "", &impl));
  EXPECT_EQ(3u, render.ShaderImpls().size());
}

// The game's mob shader asked for a constant its program does not declare:
// every frame must still be replayed to its present.
TEST_F(RenderDX9Fixture, UndeclaredConstantDoesNotStopLaterFrames) {
  ShaderImpl* impl = nullptr;
  ASSERT_EQ(OE_OK, render.CreateShader(d3d9::kMobVertexShaderText, d3d9::kMobPixelShaderText, &impl));
  ShaderTextured mob(impl, &render);
  ASSERT_EQ(OE_OK, mob.CreateVariables());
  ShaderScalarVariable<math::Point4, 1>* color2 = nullptr;
  ShaderScalarVariable<math::Point4, 1>* missing = nullptr;
  ASSERT_EQ(OE_OK, impl->AddVariable<math::Point4>("color2", ShaderStagePixel, &color2));
  // Adding a variable succeeds even though the program has no such constant, so the mismatch can
  // only matter later, when frames are replayed.
  ASSERT_EQ(OE_OK, impl->AddVariable<math::Point4>("notDeclared", ShaderStagePixel, &missing));
  color2->mValue = math::Point4(1, 1, 1, 1);
  ShaderImpl* textured = state.mShader;
  state.mShader = impl;
  const uint64_t presents = device->PresentCount();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(render.IsDeviceReady());
    render.BeginFrame();
    mob.SetTexture(texture);
    mob.SetProjection(render.MutableProjection());
    render.SetState(&state, true);
    render.Draw(PrimitiveTriangleList, 0, 0);
    render.EndFrame();
    render.Present();
    EXPECT_EQ(OE_OK, render.Execute()) << i;
  }
  EXPECT_EQ(presents + 3, device->PresentCount());
  // The mob shader is a local object, so the renderer's state is moved back to the lasting
  // textured shader before it goes. Emitting that state leaves records behind, and the seek drops
  // them.
  state.mShader = textured;
  render.SetState(&state, true);
  render.EmitState();
  render.Commands().Seek(0, base::SeekBegin);
}

namespace {

// Creates the folder first, because opening an output stream does not. Binary mode keeps the
// shader text byte for byte as given.
void WriteText(const std::string& path, const char* text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST_F(RenderDX9Fixture, ShaderFilePairsLoadThroughTheResourceManager) {
  WriteText("shaders_ok/VS.hlsl", d3d9::kMobVertexShaderText);
  WriteText("shaders_ok/PS.hlsl", d3d9::kMobPixelShaderText);
  // The bad pair has the same vertex program as the good one, so loading gets past that step and
  // fails on the pixel program.
  WriteText("shaders_bad/VS.hlsl", d3d9::kMobVertexShaderText);
  WriteText("shaders_bad/PS.hlsl", "float4 pixel_shader() : COLOR0 { return 1; }");
  {
    resource::ResourceHandle<ShaderTextured> mob;
    // The path names a folder, from which the VS.hlsl and PS.hlsl pair is read. The new shader
    // makes four implementations with the three built-in ones, and the inner scope ends its handle
    // so that the unload can be counted.
    ASSERT_EQ(OE_OK, render.LoadShader<ShaderTextured>(L"shaders_ok/", mob));
    ASSERT_TRUE(mob);
    EXPECT_TRUE(mob->IsLoaded());
    EXPECT_NE(nullptr, mob->TextureVariable());
    EXPECT_EQ(4u, render.ShaderImpls().size());

    resource::ResourceHandle<ShaderTextured> bad;
    EXPECT_EQ(OE_FAIL, render.LoadShader<ShaderTextured>(L"shaders_bad/", bad));
    EXPECT_FALSE(bad);
    EXPECT_EQ(4u, render.ShaderImpls().size()) << "the vertex program compiled first went with the failure";
  }
  EXPECT_EQ(3u, render.ShaderImpls().size()) << "the last handle unloaded the file shader";
}

// A frame that ends clipped leaves the device's scissor on; the next frame's
// clear still covers the whole back buffer, and its clipped draw is clipped
// again.
TEST_F(RenderDX9Fixture, ClipLeftFromOneFrameDoesNotCutTheNextClear) {
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_TRUE(render.IsDeviceReady());
    ASSERT_EQ(OE_OK, render.BeginFrame());
    // The clear changes from blue to cyan. If the old scissor cut the second clear, the corner
    // would still be blue.
    const Color clear(0.0f, frame == 0 ? 0.0f : 1.0f, 1.0f, 1.0f);
    const uint32_t cleared = frame == 0 ? 0xFF0000FFu : 0xFF00FFFFu;
    ASSERT_EQ(OE_OK, render.Clear(ClearTarget, &clear, 1.0f, 0));
    state.mScissorEnable = true;
    // The state belongs to the fixture and keeps its scissor on, so the first frame ends with the
    // device clipped to 4 x 4, which is what the second clear has to cope with.
    state.mScissorRect = math::RectF(0, 0, 4, 4);
    Sprite(0, 0, 0xFFFFFFFFu, false);
    ASSERT_EQ(OE_OK, render.EndFrame());
    ASSERT_EQ(OE_OK, render.Present());
    ASSERT_EQ(OE_OK, render.Execute());
    const std::vector<uint32_t> shown = Shown();
    // The last pixel, (63, 47), is far from both clip and sprite. Pixel (10, 10) is within the
    // sprite but outside the clip, and (1, 1) is within both, so only there does the picture
    // replace the clear colour.
    EXPECT_EQ(cleared, shown[(kHeight - 1) * kWidth + kWidth - 1]) << frame;
    EXPECT_EQ(cleared, shown[10 * kWidth + 10]) << frame; // sprite cut by the clip
    EXPECT_NE(cleared, shown[1 * kWidth + 1]) << frame;
  }
}
