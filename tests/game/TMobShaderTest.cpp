// The mob shader as a file shader of its own type: "color2" beside the
// textured variables, and a new colour reaching the back end with the next
// draw.
#include "App/TMobShader.h"

#include "draw/DrawFixture.h"

#include "Ostrane/Core/Render/Image.h"
#include "Platform/d3d9/KnownShaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class MobShader : public draw_test::DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    // The process id keeps test runs going on at the same time out of each other's folder. The
    // closing slash matters because file names are appended directly to this string.
    folder = (fs::temp_directory_path() / ("mob_shader_" + std::to_string(::getpid()))).string() + "/";
    fs::create_directories(folder);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before a test loads them.
    std::ofstream(folder + "VS.hlsl") << d3d9::kMobVertexShaderText;
    std::ofstream(folder + "PS.hlsl") << d3d9::kMobPixelShaderText;
    image.reset(render.LoadImage(std::wstring(OSTRANE_DRAW_DATA L"/sprite.png")));
    ASSERT_TRUE(image);
  }
  void TearDown() override {
    image.reset();
    fs::remove_all(folder);
  }
  // Widens byte by byte, which keeps the path intact as long as it is plain ASCII.
  std::wstring Name() const { return std::wstring(folder.begin(), folder.end()); }

  std::string folder;
  std::unique_ptr<render::Image> image;
};

// Gives the raw bits of a float, so that recorded arguments can be compared exactly as integers.
uint64_t Bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

TEST_F(MobShader, LoadsWithItsOwnColourAndSendsItWithTheNextDraw) {
  resource::ResourceHandle<TMobShader> mob;
  ASSERT_EQ(render.LoadShader<TMobShader>(Name(), mob), OE_OK);
  ASSERT_TRUE(mob);
  ASSERT_NE(mob->color2Variable(), nullptr);
  ASSERT_NE(mob->ProjectionVariable(), nullptr);
  ASSERT_NE(mob->TextureVariable(), nullptr);
  // Its own variable first, then the inherited ones.
  const auto& variables = mob->GetImpl()->Variables();
  ASSERT_EQ(variables.size(), 3u);
  EXPECT_EQ(variables[0], mob->color2Variable());

  ASSERT_EQ(mob->setColor2(math::Point4(0.25f, 0.5f, 0.75f, 0.125f)), OE_OK);
  ASSERT_EQ(graphics->SetShader(mob.Get()), OE_OK);
  graphics->DrawImage(image.get());
  ASSERT_EQ(render.EndFrame(), OE_OK);
  // Calls recorded so far are dropped, so whatever is found below was sent while this frame was
  // executed.
  render.ClearCalls();
  ASSERT_EQ(render.Execute(), OE_OK);
  const auto& calls = render.mCalls;
  const bool sent = std::any_of(calls.begin(), calls.end(), [](const render::RecordedCall& c) {
    // 0.25 and 0.125 are the first and last components of the colour set above.
    return c.mKind == render::RecordedCall::SetConstant && c.mArgs[0] == 1 && c.mArgs[1] == Bits(0.25f) &&
           c.mArgs[2] == Bits(0.125f);
  });
  EXPECT_TRUE(sent) << "color2 reached the back end";
  // The graphics object was given a plain pointer. It is taken back before the handle that keeps
  // the shader goes out of scope.
  graphics->SetShader(nullptr);
}

TEST_F(MobShader, WithoutItsFilesTheSlotStaysEmptyAndTheColourHasNowhereToGo) {
  resource::ResourceHandle<TMobShader> mob;
  EXPECT_EQ(render.LoadShader<TMobShader>(L"no_such_mob_shader/", mob), OE_FAIL);
  EXPECT_FALSE(mob);
  TMobShader unloaded;
  EXPECT_EQ(unloaded.setColor2(math::Point4(1.0f, 1.0f, 1.0f, 1.0f)), OE_FAIL);
}

} // namespace
