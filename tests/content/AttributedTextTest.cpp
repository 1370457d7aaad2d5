// Attributed text: the chunk table, measuring, and texts without a font.
#include "content/ContentFixtures.h"

#include "Content/AttributedText.h"
#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "draw/FontFixture.h"

#include <fstream>
#include <memory>

namespace content_test {
namespace {

struct Chunk {
  bool picture;
  std::wstring text;
  float width;
  bool operator==(const Chunk& o) const { return picture == o.picture && text == o.text && width == o.width; }
};

std::vector<Chunk> Table(const AttributedText& text) {
  std::vector<Chunk> out;
  for (const auto& chunk : text.chunks) {
    if (auto* s = dynamic_cast<const AttributedStringChunk*>(chunk.get())) {
      out.push_back({false, s->text, s->width});
    } else {
      out.push_back({true, L"", chunk->width});
    }
  }
  return out;
}

class AttributedTextTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    WritePictureFolder("pics", {{"coin", 0, 0, 12, 12}, {"gem", 0, 0, 9, 9}});
    coin.reset(render.LoadImage(L"pics/coin.png"));
    gem.reset(render.LoadImage(L"pics/gem.png"));
    ASSERT_TRUE(coin && gem);
  }
  void TearDown() override {
    coin.reset();
    gem.reset();
    ContentTest::TearDown();
  }

  resource::ResourceHandle<render::Font> LoadProbeFont() {
    std::filesystem::create_directories("fonts");
    std::ofstream("fonts/probe.fnt") << draw_test::MakeFnt();
    std::filesystem::copy_file(std::filesystem::path(OSTRANE_TEST_DATA) / "../draw/data/page0.png",
                               "fonts/page0.png");
    auto handle = resource::ResourceManager::Instance()->Get<render::BMFont>(
        (mFolder / "fonts/probe").wstring());
    EXPECT_TRUE(handle);
    if (!handle) return {};
    handle->mRender = &render;
    if (!handle->IsLoaded()) {
      EXPECT_EQ(OE_OK, handle->Load());
    }
    return handle;
  }

  std::unique_ptr<render::Image> coin, gem;
};

TEST_F(AttributedTextTest, PictureCharactersCutTheTextIntoChunks) {
  AttributedText text;
  text.font = LoadProbeFont();
  text.addImage(L'$', gem.get());
  text.addImage(L'$', coin.get()); // the later picture holds
  text.addImage(L'#', gem.get());
  struct Case {
    const wchar_t* text;
    std::vector<Chunk> chunks;
  } cases[] = {
      {L"$ab", {{true, L"", 12}, {false, L"ab", 20}}},
      {L"abc", {{false, L"abc", 30}}},
      {L"$#", {{true, L"", 12}, {true, L"", 9}, {false, L"", 0}}},
      {L"ab$", {{false, L"ab", 20}, {true, L"", 12}, {false, L"", 0}}},
      {L"", {{false, L"", 0}}},
      {L"a$b#c", {{false, L"a", 10}, {true, L"", 12}, {false, L"b", 10}, {true, L"", 9}, {false, L"c", 10}}},
  };
  for (const Case& c : cases) {
    text.text = c.text;
    text.build();
    EXPECT_EQ(Table(text), c.chunks) << std::string(c.text, c.text + wcslen(c.text));
  }
  // Changing the text alone keeps the old chunks.
  text.text = L"$12";
  text.build();
  EXPECT_EQ(text.chunks.size(), 2u);
  text.text = L"plain";
  EXPECT_EQ(text.chunks.size(), 2u);
}

TEST_F(AttributedTextTest, WithoutAFontTextMeasuresNothingAndDrawsInTheContextsFont) {
  AttributedText text;
  text.addImage(L'$', coin.get());
  text.text = L"$12";
  text.build();
  EXPECT_EQ(Table(text), (std::vector<Chunk>{{true, L"", 12}, {false, L"12", 0}}));

  ASSERT_EQ(OE_OK, render.BeginFrame());
  {
    render::Graphics g(&render);
    math::Transform2D at;
    at.Translate(50, 50);
    text.draw(g, at); // neither font: nothing but the picture is drawn
    EXPECT_EQ(g.mFont, nullptr);
    resource::ResourceHandle<render::Font> probe = LoadProbeFont();
    g.mFont = probe.Get();
    text.draw(g, at);
    EXPECT_EQ(g.mFont, probe.Get());
  }
  ASSERT_EQ(OE_OK, render.EndFrame());
  ASSERT_EQ(OE_OK, render.Execute());
}

} // namespace
} // namespace content_test
