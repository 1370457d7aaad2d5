// Whole draws through the render core, the Direct3D 9 back end and the
// software device, compared with exact golden images: pictures with
// transforms, text with the generated game font, particles at fixed times.
// OSTRANE_UPDATE_GOLDEN=1 rewrites the images; a mismatch leaves the actual
// picture in golden_actual/.
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/Base/Math/Transform2D.h"
#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "Ostrane/Core/Render/Shader.h"
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "d3d9/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

// Draws whole frames and compares the finished front buffer with stored golden images. The suite
// first runs the data generator into a temporary folder, and each test then starts its own render
// at a fixed size. A test loads its resources through the fixture, which keeps them alive, and
// hands a drawing lambda to Frame. Frame clears, records, presents and replays, so Compare has a
// picture to read only after Frame has returned. The particle system and resource manager are
// singletons that outlive each test's render, so TearDown lets go of what was loaded through it.
app::Application* CreateApplication() { return nullptr; }

namespace draw_test {
namespace {

// Used both to start the render and to compare the image, so the two sizes cannot drift apart. The
// tests choose coordinates that stay inside it, such as a line ending at x = 250 of 256.
constexpr int kWidth = 256;
constexpr int kHeight = 192;

class TestRenderDX9 : public render::RenderDX9 {
 protected:
  // InitRender gets a null window here, so the answers are fixed: windowed, not minimized and
  // active.
  void QueryWindow(bool* windowed, bool* minimized, bool* active) override {
    *windowed = true;
    *minimized = false;
    *active = true;
  }
  // Waits requested by the render cost no time in the tests.
  void Sleep(uint32_t) override {}
};

class GoldenTest : public ::testing::Test {
 protected:
  // The generated game data, written anew for every run so a changed
  // generator is never compared on stale files, into this process's own
  // temporary folder: the tests of this suite run side by side.
  static void SetUpTestSuite() {
    sGameData = std::filesystem::temp_directory_path() / ("gamedata-" + std::to_string(::getpid()));
    const std::string command = std::string(DATAGEN_EXE) + " " + sGameData.string();
    // std::system returns after the generator has ended, so its files are on disk before the first
    // test opens one.
    ASSERT_EQ(0, std::system(command.c_str()));
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(sGameData); }

  static std::string GameData(const std::string& relative) { return (sGameData / relative).string(); }
  static std::wstring GameDataW(const std::string& relative) {
    const std::string path = GameData(relative);
    // Widens byte by byte, which gives the right path as long as it is plain ASCII.
    return std::wstring(path.begin(), path.end());
  }

  void SetUp() override {
    render::RenderInitParam param;
    param.mWidth = kWidth;
    param.mHeight = kHeight;
    // A fatal failure in SetUp makes googletest skip the test body, so no test draws on a render
    // that did not start.
    ASSERT_EQ(OE_OK, render.InitRender(nullptr, param));
  }

  void TearDown() override {
    // The atlases were loaded with this test's render, while the system holding them lives on, so
    // they go while the render still exists.
    render::ParticleSystem::Instance()->ReleaseAtlases();
    images.clear();
    font = resource::ResourceHandle<render::BMFont>();
  }

  // The fixture owns the image until TearDown; callers get a borrowed pointer. A failed load is
  // recorded without stopping the test and returns null, so callers must check it.
  render::Image* LoadImage(const std::wstring& path) {
    render::Image* image = render.LoadImage(path);
    EXPECT_TRUE(image) << std::string(path.begin(), path.end());
    images.emplace_back(image);
    return image;
  }

  // The returned pointer is borrowed from the font member, so a second call replaces the handle
  // that kept the first font alive.
  render::BMFont* LoadFont(const std::wstring& name) {
    font = resource::ResourceManager::Instance()->Get<render::BMFont>(name);
    EXPECT_TRUE(font);
    if (!font) return nullptr;
    // Set on every call and before Load, because the manager is shared by all tests while each
    // test has a render of its own.
    font->mRender = &render;
    if (!font->IsLoaded()) {
      EXPECT_EQ(OE_OK, font->Load());
    }
    return font.Get();
  }

  template <class F>
  void Frame(F&& draw) {
    // A failed ASSERT leaves only Frame, not the test that called it, so Compare still runs
    // afterwards.
    ASSERT_TRUE(render.IsDeviceReady());
    ASSERT_EQ(OE_OK, render.BeginFrame());
    const render::Color clear(0.15f, 0.2f, 0.3f, 1.0f);
    ASSERT_EQ(OE_OK, render.Clear(render::ClearTarget, &clear, 1.0f, 0));
    {
      // The inner block destroys the context before EndFrame, so nothing it still holds can arrive
      // after the frame is closed.
      render::Graphics g(&render);
      draw(g);
    }
    ASSERT_EQ(OE_OK, render.EndFrame());
    // Present comes before Execute because calls are recorded first and replayed by Execute, so
    // the swap must already be in the record.
    ASSERT_EQ(OE_OK, render.Present());
    ASSERT_EQ(OE_OK, render.Execute());
  }

  // An empty result means the picture matches. The pitch is passed separately because a surface
  // row may be longer than the visible width.
  std::string Compare(const std::string& name) {
    d3d9::IDirect3DSurface9* front = render.GetDevice()->FrontBuffer();
    return testimg::CompareGolden(name, front->Pixels(), kWidth, kHeight, front->PitchPixels());
  }

  TestRenderDX9 render;
  std::vector<std::unique_ptr<render::Image>> images;
  resource::ResourceHandle<render::BMFont> font;
  static inline std::filesystem::path sGameData;
};

TEST_F(GoldenTest, PicturesWithTransforms) {
  const render::Image* sprite = LoadImage(OSTRANE_TEST_DATA L"/data/sprite.png");
  ASSERT_TRUE(sprite);
  Frame([&](render::Graphics& g) {
    g.DrawImage(sprite);
    g.DrawImage(sprite).Translate(math::Point2(24, 4));
    g.DrawImage(sprite).Translate(math::Point2(24, 4)).Scale(2.0f); // at (48, 8), twice the size
    // The sprite is 16 by 16, so this stretches it four times across and twice down.
    g.DrawImageInRect(sprite, math::RectF(100, 10, 64, 32));
    // Takes the left half of the sprite, 8 by 16, and enlarges it three times each way to 24 by
    // 48.
    g.DrawImage(sprite, math::RectF(0, 0, 8, 16), math::RectF(180, 10, 24, 48));
    {
      math::Transform2D t;
      t.Rotate(0.6f);
      t.Translate(60, 120);
      // The draw happens when param goes out of scope, which is why the alignment can still be set
      // after this call and why the block ends here.
      auto param = g.DrawImage(sprite).Transform(t);
      param->mAlignX = 2;
      param->mAlignY = 2;
    }
    {
      auto param = g.DrawImage(sprite).Translate(math::Point2(120, 100));
      param->mFlipX = true;
    }
    // Colour is context state: it holds for every later draw until the next SetColor.
    g.SetColor(1.0f, 0.5f, 0.5f, 0.5f);
    g.DrawImage(sprite).Translate(math::Point2(150, 100)).Scale(1.5f);
    g.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    g.SetShaderMode(render::ShaderModeTint);
    // Tint travels in the vertices' specular value: 0.75 * 255 truncates to 191, with 64 as its
    // complement in the low byte.
    g.mTint = 0.75f;
    g.SetColor(0.2f, 1.0f, 0.2f, 1.0f);
    g.DrawImage(sprite).Translate(math::Point2(200, 140));
    g.SetShaderMode(render::ShaderModeMultiply);
    g.SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    g.FillRect(math::RectF(10, 170, 60, 12));
    g.DrawLine(math::Point2(80, 170), math::Point2(250, 185));
  });
  EXPECT_EQ("", Compare("draw_pictures"));
}

TEST_F(GoldenTest, TextInAlignmentsAndWraps) {
  render::BMFont* f = LoadFont(GameDataW("td/data/fonts/main_32_1"));
  ASSERT_TRUE(f);
  const std::wstring title = L"Ramparts";
  const std::wstring para = L"Towers hold the road while waves of raiders walk the paths.";
  // Drawn at half size: every object is moved by twice its place, then
  // scaled by 0.5 about the origin.
  Frame([&](render::Graphics& g) {
    g.mFont = f;
    g.DrawText(title).Translate(math::Point2(8, 4)).Scale(0.5f);
    {
      // 504 halves to x = 252, four pixels inside the right edge, mirroring the first title at x =
      // 4.
      auto param = g.DrawText(title).Translate(math::Point2(504, 4)).Scale(0.5f);
      param->mAlignX = 1;
    }
    g.SetColor(1.0f, 0.9f, 0.4f, 1.0f);
    g.DrawText(para, 240.0f, 20.0f, render::TextAlignLeft, true).Translate(math::Point2(8, 48)).Scale(0.5f);
    g.SetColor(0.6f, 1.0f, 0.7f, 1.0f);
    // The two columns are 240 units wide, 120 pixels after scaling: the left one spans x 4 to 124,
    // this one 132 to 252.
    g.DrawText(para, 240.0f, 0.0f, render::TextAlignCentre, true).Translate(math::Point2(264, 48)).Scale(0.5f);
    g.SetColor(1.0f, 1.0f, 1.0f, 0.8f);
    {
      // Justified to the wrap width rather than to the widest line.
      auto param = g.DrawText(para, 480.0f, 0.0f, render::TextAlignJustify, true)
                       .Translate(math::Point2(16, 250))
                       .Scale(0.5f);
      param->mStyle.shrinkToText = false;
    }
    g.SetColor(1.0f, 0.5f, 0.5f, 1.0f);
    {
      auto param = g.DrawText(title).Translate(math::Point2(256, 370)).Scale(0.5f);
      param->mAlignX = 2;
      param->mAlignY = 3;
    }
  });
  EXPECT_EQ("", Compare("draw_text"));
}

TEST_F(GoldenTest, ParticlesAtFixedTimes) {
  render::ParticleSystem* system = render::ParticleSystem::Instance();
  // The folder must be set before Load.
  system->mFolder = GameData("td/fx/");
  system->Load("fx2", &render);
  struct Shot {
    const char* name;
    float x, y;
    double seconds;
  } shots[] = {{"build", 50, 120, 0.15}, {"upgrade", 130, 100, 0.3}, {"portal_1", 210, 100, 0.0},
               {"onFire", 60, 40, 0.5}};
  std::vector<std::unique_ptr<render::ParticleEmitter>> emitters;
  for (const Shot& s : shots) {
    emitters.emplace_back(system->CreateEmitter(s.name));
    ASSERT_TRUE(emitters.back()) << s.name;
    emitters.back()->SetPosition(math::Point2(s.x, s.y), particles::MAGIC_POSITION_ALL);
    emitters.back()->SetState(render::ParticlePlaying);
    // Time advances in equal steps, so the particles are the same on every run. The 0.15 s shot
    // takes three updates, and portal_1 with 0.0 takes none and is drawn as it starts.
    for (double t = 0.0; t < s.seconds; t += 0.05) emitters.back()->Update(0.05);
  }
  Frame([&](render::Graphics& g) {
    for (auto& e : emitters) {
      int32_t count = 0;
      {
        auto param = g.DrawParticles(e.get());
        // The count is written when param is destroyed, so it is read only after the inner block.
        param->mOutCount = &count;
      }
      EXPECT_GT(count, 0);
    }
  });
  EXPECT_EQ("", Compare("draw_particles"));
}

// The game's six fonts and its effect file, as the generator writes them,
// load through the file manager.
TEST_F(GoldenTest, GeneratedGameDataLoads) {
  for (const wchar_t* name : {L"main_32_1", L"main_32_2", L"main_42_1", L"main_42_2", L"main_42_3", L"main_80"}) {
    render::BMFont* f = LoadFont(GameDataW("td/data/fonts/") + name);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->IsLoaded());
    EXPECT_TRUE(f->HasGlyph('A'));
    EXPECT_GT(f->GetSize(), 0.0f);
    font = resource::ResourceHandle<render::BMFont>();
  }
  render::ParticleSystem* system = render::ParticleSystem::Instance();
  system->mFolder = GameData("td/fx/");
  system->Load("fx2", &render);
  EXPECT_GE(system->Emitters().size(), 16u);
  // Without at least one atlas the loop below would pass while checking nothing.
  ASSERT_GT(system->AtlasCount(), 0u);
  for (size_t i = 0; i < system->AtlasCount(); ++i) EXPECT_NE(nullptr, system->GetAtlas(static_cast<int32_t>(i)));
}

} // namespace
} // namespace draw_test

