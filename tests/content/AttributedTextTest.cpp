// Attributed text: the chunk table, measuring, and texts without a font.
#include "content/ContentFixtures.h"

#include "Content/AttributedText.h"
#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "draw/FontFixture.h"

#include <cmath>
#include <fstream>
#include <memory>

namespace content_test {
namespace {

// A flat copy of a chunk that can be compared. Widths are compared exactly, which works because
// the tests expect whole numbers.
struct Chunk {
  bool picture;
  std::wstring text;
  float width;
  bool operator==(const Chunk& o) const { return picture == o.picture && text == o.text && width == o.width; }
};

// Whatever is not a string chunk counts as a picture, and its text is left empty.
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
    // The two widths differ, 12 and 9, so a chunk's width shows which picture it got.
    WritePictureFolder("pics", {{"coin", 0, 0, 12, 12}, {"gem", 0, 0, 9, 9}});
    coin.reset(render.LoadImage(L"pics/coin.png"));
    gem.reset(render.LoadImage(L"pics/gem.png"));
    ASSERT_TRUE(coin && gem);
  }
  // The images were loaded through the renderer, so they are let go before the base class tears
  // down.
  void TearDown() override {
    coin.reset();
    gem.reset();
    ContentTest::TearDown();
  }

  // Call this once per test: copy_file throws if the page picture is already there. The page has
  // to lie beside the .fnt file.
  resource::ResourceHandle<render::Font> LoadProbeFont() {
    std::filesystem::create_directories("fonts");
    std::ofstream("fonts/probe.fnt") << draw_test::MakeFnt();
    std::filesystem::copy_file(std::filesystem::path(OSTRANE_TEST_DATA) / "../draw/data/page0.png",
                               "fonts/page0.png");
    auto handle = resource::ResourceManager::Instance()->Get<render::BMFont>(
        (mFolder / "fonts/probe").wstring());
    EXPECT_TRUE(handle);
    if (!handle) return {};
    // The font needs its renderer before Load. A font that is already loaded is not loaded again.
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
  // Letters of this font are 10 wide, so "ab" measures 20. A line ends in a string chunk, even an
  // empty one: "ab$" gives text, picture and an empty text, and the empty line gives one empty
  // chunk. A picture at the start gets no empty text before it.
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
    // The same object is built again for each case, so build must drop the old chunks before it
    // cuts the new text.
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
  // The text chunk is kept with its characters, but its width is 0 as there is no font to measure
  // with. The picture keeps its 12.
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
    // Drawing in the context's font must leave that font set for whatever is drawn next.
    EXPECT_EQ(g.mFont, probe.Get());
  }
  ASSERT_EQ(OE_OK, render.EndFrame());
  ASSERT_EQ(OE_OK, render.Execute());
}

// Notes where its origin lands.
class ProbeChunk : public AttributedChunk {
 public:
  // The list of origins is not owned and must outlive the chunk. The width belongs to the base
  // class, so it is set in the body.
  ProbeChunk(float w, std::vector<math::Point2>* origins) : mOrigins(origins) { width = w; }
  void draw(render::Graphics&, const math::Transform2D& transform) override {
    // The matrix is stored by rows, so elements 2 and 5 are the x and y of the translation, which
    // is where the chunk's own origin lands.
    const float* m = transform.Matrix();
    mOrigins->emplace_back(m[2], m[5]);
  }
  std::vector<math::Point2>* mOrigins;
};

TEST_F(AttributedTextTest, ScaledOrTurnedLineStaysWholeAndCentred) {
  // Chunks of 20 and 40: the second starts one first-chunk width further
  // along the line, and the line's middle (30 from its start) is the
  // transform's origin.
  struct Case {
    float scale, radians;
  } cases[] = {{1.0f, 0.0f}, {0.5f, 0.0f}, {2.0f, 0.0f}, {1.0f, 0.7f}, {0.6f, -0.3f}};
  for (const Case& c : cases) {
    std::vector<math::Point2> origins;
    AttributedText text;
    // The chunks are put in directly, without a call to build, which would replace them with
    // chunks cut from the text.
    text.chunks.push_back(std::make_unique<ProbeChunk>(20.0f, &origins));
    text.chunks.push_back(std::make_unique<ProbeChunk>(40.0f, &origins));
    math::Transform2D at;
    // The translation comes last so that it is neither scaled nor turned, and the origin lands at
    // exactly (100, 50).
    at.Scale(c.scale, c.scale);
    if (c.radians != 0.0f) at.Rotate(c.radians);
    at.Translate(100, 50);
    ASSERT_EQ(OE_OK, render.BeginFrame());
    {
      render::Graphics g(&render);
      text.draw(g, at);
    }
    ASSERT_EQ(OE_OK, render.EndFrame());
    ASSERT_EQ(origins.size(), 2u);
    const float stepX = origins[1].x - origins[0].x, stepY = origins[1].y - origins[0].y;
    // The distance between the two origins does not depend on the turn, just on the scale: at 0.5
    // it is 20 * 0.5 = 10.
    EXPECT_NEAR(std::hypot(stepX, stepY), 20.0f * c.scale, 1e-3f) << c.scale << " " << c.radians;
    // The line is 20 + 40 = 60 long and its middle lies 30 from the start, which is 1.5 steps of
    // 20. Going that far from the first origin must reach the transform's origin at any scale or
    // turn.
    EXPECT_NEAR(origins[0].x + stepX * 1.5f, 100.0f, 1e-3f) << c.scale << " " << c.radians;
    EXPECT_NEAR(origins[0].y + stepY * 1.5f, 50.0f, 1e-3f) << c.scale << " " << c.radians;
    // Without a turn the line must also stay level, which the distance alone would not show.
    if (c.radians == 0.0f) {
      EXPECT_NEAR(stepY, 0.0f, 1e-6f);
    }
  }
}

} // namespace
} // namespace content_test
