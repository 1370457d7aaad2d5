// A small level scene drawn through the renderer, the Direct3D 9 back end
// and the software device: sets played by players, a fading sprite, a
// button frame, a particle effect, a price with a coin and floating texts
// in the generated game fonts. OSTRANE_UPDATE_GOLDEN=1 rewrites the image.
#include "content/ContentFixtures.h"

#include "Battle/TDFloatingTexts.h"
#include "Content/AnimationPlayer.h"
#include "Content/AttributedText.h"
#include "Content/TDAnimatedSprite.h"
#include "Content/TDButtonFrame.h"
#include "Content/TDEmitter.h"
#include "Content/TDResources.h"
#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "d3d9/GoldenImage.h"

#include <cstdlib>

namespace content_test {
namespace {

class ContentGoldenTest : public ContentTest {
 protected:
  resource::ResourceHandle<render::Font> LoadFont(const std::wstring& name) {
    auto font = resource::ResourceManager::Instance()->Get<render::BMFont>(name);
    EXPECT_TRUE(font);
    if (!font) return {};
    font->mRender = &render;
    if (!font->IsLoaded()) {
      EXPECT_EQ(OE_OK, font->Load());
    }
    return font;
  }
};

TEST_F(ContentGoldenTest, SmallSceneOfSetsSpritesEmitterAndTexts) {
  ASSERT_EQ(0, std::system((std::string(DATAGEN_EXE) + " gamedata >/dev/null").c_str()));
  std::filesystem::current_path("gamedata");
  // A walker of three walk frames, a tower whose shot point sits on its
  // top, a burst, and the shared folder with the level's small pictures.
  WritePictureFolder("td/test/walker", {{"walk/w1", 0, 0, 24, 32, 0xFF40A040u},
                                        {"walk/w2", 2, 0, 24, 32, 0xFF50B050u},
                                        {"walk/w3", 4, 0, 24, 32, 0xFF60C060u},
                                        {"body", 0, 0, 28, 32, 0xFF408040u}});
  WritePictureFolder("td/test/tower", {{"base", 0, 20, 40, 30, 0xFF806040u},
                                       {"top", 10, 0, 20, 24, 0xFFC0A080u},
                                       {"s_point/p", 20, 4, 1, 1}});
  std::vector<Layer> burst;
  for (int i = 0; i < 10; ++i) burst.push_back({"b" + std::to_string(i), 0, 0, 18 + i, 18 + i, 0xFFFF8040u});
  WritePictureFolder("td/test/burst", burst);
  WritePictureFolder("td/test/shared", {{"ui/money", 0, 0, 12, 12, 0xFFFFD020u},
                                        {"ui/immune", 0, 0, 12, 12, 0xFF80C0FFu},
                                        {"button/ok", 150, 130, 50, 20, 0xFF3060C0u}});
  TDResources* resources = TDResources::Instance();
  resources->loadFolderSets(L"td/test/shared");

  AnimationPlayer walker(L"td/test/walker", L"walk");
  walker.fps = 10.0f;
  walker.step(0.15f);
  AnimationPlayer turned(L"td/test/walker", L"walk");
  AnimationPlayer tower(L"td/test/tower", L"");

  TDAnimatedSprite fading(L"td/test/burst");
  fading.x = 200;
  fading.y = 40;
  fading.update(0.4f); // 0.1 s left: half opaque

  TDButtonFrame button;
  const TDFrameEntry* coin = resources->findFrame(L"td/ui", L"ui/money", "");
  ASSERT_NE(coin, nullptr);
  const TDFrameEntry* okButton = resources->findFrame(L"td/button", L"button/ok", "");
  ASSERT_NE(okButton, nullptr);
  button.picture = okButton->picture;
  button.x = okButton->x;
  button.y = okButton->y;
  button.w = okButton->w;
  button.h = okButton->h;
  button.hoverTest(170, 140);
  button.update(0.1f);

  render::ParticleSystem* system = render::ParticleSystem::Instance();
  system->mFolder = "td/fx/";
  system->Load("fx2", &render);
  TDEmitter build("build");
  ASSERT_TRUE(build.emitter);
  build.emitter->SetPosition(math::Point2(60, 150), particles::MAGIC_POSITION_ALL);
  build.emitter->SetState(render::ParticlePlaying);
  for (int i = 0; i < 3; ++i) build.update(0.05f);

  AttributedText price;
  price.font = LoadFont(L"td/data/fonts/main_32_1");
  price.addImage(L'$', coin->picture);
  price.text = L"$150";
  price.build();

  resource::ResourceHandle<render::Font> floating = LoadFont(L"td/data/fonts/main_32_2");
  TDFloatingTexts texts;
  texts.add(120, 100, 4)->text = L"+25";
  texts.add(40, 30, 2);
  TDFloatingText* fadingText = texts.add(150, 30, 3);
  fadingText->text = L"x2";
  texts.update(0.625f);

  ASSERT_EQ(OE_OK, render.BeginFrame());
  const render::Color clear(0.25f, 0.3f, 0.2f, 1.0f);
  ASSERT_EQ(OE_OK, render.Clear(render::ClearTarget, &clear, 1.0f, 0));
  {
    render::Graphics g(&render);
    tower.draw(g, 225, 120, 0);
    walker.draw(g, 70, 60, 0);
    turned.draw(g, 110, 60, 30);
    fading.draw(g);
    button.draw(g, 1.0f);
    g.DrawParticles(build.emitter.get());
    math::Transform2D at;
    at.Translate(128, 176);
    price.draw(g, at);
    // Smaller and turned: every chunk goes through the same transform.
    math::Transform2D turnedAt;
    turnedAt.Scale(0.6f, 0.6f);
    turnedAt.Rotate(-0.3f);
    turnedAt.Translate(60, 110);
    price.draw(g, turnedAt);
    texts.draw(g);
  }
  ASSERT_EQ(OE_OK, render.EndFrame());
  ASSERT_EQ(OE_OK, render.Present());
  ASSERT_EQ(OE_OK, render.Execute());
  build.destroy();
  // A mismatch leaves its picture in the suite's working folder, which
  // outlives this test's own.
  std::filesystem::current_path(mScratch.Previous());
  d3d9::IDirect3DSurface9* front = render.GetDevice()->FrontBuffer();
  EXPECT_EQ("", testimg::CompareGolden("content_scene", front->Pixels(), kWidth, kHeight, front->PitchPixels()));
}

} // namespace
} // namespace content_test
