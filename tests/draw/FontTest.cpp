// Bitmap fonts: reading ".fnt" descriptions (and refusing damaged ones),
// line layout, measuring and the glyph quads.
#include "DrawFixture.h"
#include "FontFixture.h"

#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

#include "Ostrane/Core/App/Application.h"

#include <cmath>

// Fonts read without an application are not scaled.
app::Application* CreateApplication() { return nullptr; }

namespace draw_test {
namespace {

using render::BMFont;
using render::TextLine;
using render::TextLineList;
using render::TextStyle;

// The macro has to be a string literal, as it is joined with the wide literal beside it at compile
// time. Page pictures named in the descriptions are looked for from this folder.
const std::wstring kDataFolder = std::wstring(OSTRANE_TEST_DATA L"/data/");

class FontTest : public DrawFixture {
 protected:
  OEResultEnum Load(BMFont& f, const std::string& text, float scale = 1.0f) {
    // The renderer is set first, because reading the description also makes the page images.
    f.mRender = &render;
    return f.LoadDescription(text.data(), text.size(), kDataFolder, scale);
  }
  // The base set-up comes first, since it creates the graphics object used here. Every test then
  // starts with the default font at scale 1.
  void SetUp() override {
    DrawFixture::SetUp();
    ASSERT_EQ(OE_OK, Load(font, MakeFnt()));
    graphics->mFont = &font;
  }
  // Runs the layout step alone and copies the lines out, so tests can look at line breaks without
  // drawing. It uses the fixture's font, not one a test has made itself.
  std::vector<TextLine> Lines(const std::wstring& text, const TextStyle& style = TextStyle()) {
    TextLineList list;
    font.LayoutLines(text, style, font.ReplacementGlyph(style), list);
    std::vector<TextLine> out;
    for (size_t i = 0; i < list.Size(); ++i) out.push_back(list[i]);
    return out;
  }
  // Top-left corner of every glyph quad drawn, in drawing order.
  std::vector<math::Point2> QuadCorners() {
    // A quad arrives as two triangles, six vertices, with its top-left corner first. The vertices
    // exist only after a replay, so EndAndReplay has to be called before this.
    std::vector<math::Point2> out;
    const std::vector<render::SVertex2D> v = DrawnVertices<render::SVertex2D>();
    for (size_t i = 0; i + 6 <= v.size(); i += 6) out.emplace_back(v[i].x, v[i].y);
    return out;
  }
  BMFont font;
};

TEST_F(FontTest, ReadsMetricsGlyphsAndKerning) {
  EXPECT_FLOAT_EQ(20.0f, font.GetSize());
  EXPECT_FLOAT_EQ(16.0f, font.GetBase());
  // Size less base: 20 - 16.
  EXPECT_FLOAT_EQ(4.0f, font.GetDescent());
  EXPECT_FLOAT_EQ(22.0f, font.LineHeight());
  EXPECT_EQ(1u, font.Pages().size());
  EXPECT_TRUE(font.HasGlyph('a'));
  EXPECT_FALSE(font.HasGlyph('#'));
  EXPECT_EQ(3, font.Padding()[2]);
  // A pair is stored with its second glyph and looked up by the first, so "AV" is found under 'V'
  // with key 'A'.
  EXPECT_FLOAT_EQ(-3.0f, font.Glyphs().at('V').kernings.at('A'));
  EXPECT_EQ(15u, font.Glyphs().at('a').chnl);
}

TEST_F(FontTest, FontScaleMultipliesEveryMetricButTheTextureSize) {
  BMFont scaled;
  ASSERT_EQ(OE_OK, Load(scaled, MakeFnt(), 2.0f));
  EXPECT_FLOAT_EQ(40.0f, scaled.GetSize());
  EXPECT_FLOAT_EQ(32.0f, scaled.GetBase());
  EXPECT_FLOAT_EQ(44.0f, scaled.LineHeight());
  // The texture does not grow with the font, so its size stays as written in the description.
  EXPECT_FLOAT_EQ(64.0f, scaled.ScaleW());
  const BMFont::Glyph& b = scaled.Glyphs().at('b');
  // In the description 'b' sits at x = 8 with width 8. The scaled glyph holds doubled values,
  // which the texture coordinates have to divide out again.
  EXPECT_FLOAT_EQ(16.0f, b.x);
  EXPECT_FLOAT_EQ(16.0f, b.width);
  EXPECT_FLOAT_EQ(20.0f, b.xadvance);
  EXPECT_FLOAT_EQ(4.0f, b.yoffset);
  EXPECT_FLOAT_EQ(-6.0f, scaled.Glyphs().at('V').kernings.at('A'));
}

TEST_F(FontTest, AcceptedVariants) {
  FntOptions misspelt;
  // Only the name of the charset attribute differs in kind here: it is spelt "chasrset", and the
  // font must load all the same.
  misspelt.info = R"(face="P" size="20" bold="0" italic="0" chasrset="x" unicode="1" stretchH="100" smooth="1" aa="1" padding="0,0,0,0" spacing="0,0" outline="0")";
  FntOptions noKernings;
  noKernings.kernings.clear();
  FntOptions noChars;
  noChars.withChars = false;
  // The default pair would name glyphs that are not there, which is a reason for refusal.
  noChars.kernings.clear();
  for (const FntOptions& o : {misspelt, noKernings, noChars}) {
    BMFont f;
    EXPECT_EQ(OE_OK, Load(f, MakeFnt(o)));
  }
}

TEST_F(FontTest, CharacterIdsKeepTheirLowSixteenBitsAndRepeatsOverwrite) {
  FntOptions o;
  // 65536 + 35 keeps 35 in its low sixteen bits, which is '#'. Both records therefore describe one
  // character, and the second, with advance 9, wins.
  o.extraChars = Glyph(65536 + '#', 1, 1, 7) + Glyph('#', 2, 2, 9);
  BMFont f;
  ASSERT_EQ(OE_OK, Load(f, MakeFnt(o)));
  EXPECT_FLOAT_EQ(9.0f, f.Glyphs().at('#').xadvance);
  EXPECT_FLOAT_EQ(2.0f, f.Glyphs().at('#').x);
}

// Padding and spacing are number lists: only each field's leading number
// counts, and a list shorter than its values leaves the rest as they were.
TEST_F(FontTest, PaddingAndSpacingReadLeadingNumbersAndKeepMissingFields) {
  struct Case {
    const char* padding;
    const char* spacing;
    std::vector<int> paddingOut;
    std::vector<float> spacingOut;
  };
  const std::vector<Case> cases = {
      {"0x10, 1e3 ,7px,-2", "1.5,2e1", {0, 1, 7, -2}, {1.5f, 20.0f}},
      {"5,6", "3", {5, 6, 0, 0}, {3.0f, 0.0f}},
      {"", "", {0, 0, 0, 0}, {0.0f, 0.0f}},
      {"1,2,3,4,5", "x,1", {1, 2, 3, 4}, {0.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    FntOptions o;
    // 17 and 13 are the lengths of the texts searched for. If the default attributes change and a
    // text is no longer found, replace throws and the test fails instead of quietly checking the
    // default font.
    o.info.replace(o.info.find("padding=\"1,2,3,4\""), 17, std::string("padding=\"") + c.padding + "\"");
    o.info.replace(o.info.find("spacing=\"1,1\""), 13, std::string("spacing=\"") + c.spacing + "\"");
    BMFont f;
    ASSERT_EQ(OE_OK, Load(f, MakeFnt(o))) << c.padding;
    EXPECT_EQ(std::vector<int>(f.Padding(), f.Padding() + 4), c.paddingOut) << c.padding;
    EXPECT_EQ(std::vector<float>(f.Spacing(), f.Spacing() + 2), c.spacingOut) << c.spacing;
  }
  // A second read of a shorter list keeps the values the first one gave.
  BMFont f;
  ASSERT_EQ(OE_OK, Load(f, MakeFnt()));
  FntOptions shorter;
  shorter.info.replace(shorter.info.find("padding=\"1,2,3,4\""), 17, "padding=\"9\"");
  // The same font object is read again without a reset: 9 replaces the first value, and 2, 3, 4
  // remain from the first read.
  ASSERT_EQ(OE_OK, Load(f, MakeFnt(shorter)));
  EXPECT_EQ(std::vector<int>(f.Padding(), f.Padding() + 4), (std::vector<int>{9, 2, 3, 4}));
}

// Every damaged description fails cleanly (and frees the pages it made).
TEST_F(FontTest, DamagedDescriptionsAreRefused) {
  struct Case {
    const char* what;
    std::string text;
  };
  std::vector<Case> cases;
  // Starts from a valid description and applies one change, so a refusal can be traced to that
  // change.
  auto with = [&](const char* what, auto change) {
    FntOptions o;
    change(o);
    cases.push_back({what, MakeFnt(o)});
  };
  with("unicode off", [](FntOptions& o) { o.info.replace(o.info.find("unicode=\"1\""), 11, "unicode=\"0\""); });
  with("red channel 0", [](FntOptions& o) { o.common.replace(o.common.find("redChnl=\"4\""), 11, "redChnl=\"0\""); });
  with("packed", [](FntOptions& o) { o.common.replace(o.common.find("packed=\"0\""), 10, "packed=\"1\""); });
  // 35 is '#', which the default font does not have.
  with("kerning without glyph",
       [](FntOptions& o) { o.kernings = R"(<kernings><kerning first="65" second="35" amount="1"/></kernings>)"; });
  // With pages="1" the only valid id is 0.
  with("page id out of range", [](FntOptions& o) { o.pages = R"(<page id="1" file="page0.png"/>)"; });
  // The count has to be refused before it is used to size the page list.
  with("page count unbounded", [](FntOptions& o) { o.common.replace(o.common.find("pages=\"1\""), 9, "pages=\"4000000000\""); });
  with("glyph on a missing page", [](FntOptions& o) { o.extraChars = Glyph('#', 0, 0, 5, 8, 3); });
  // The slot itself is in range, as the count is raised to two, but only page 0 names a picture.
  // The glyph on page 1 would have nothing to draw from.
  with("page slot without picture", [](FntOptions& o) {
    o.common.replace(o.common.find("pages=\"1\""), 9, "pages=\"2\"");
    o.extraChars = Glyph('#', 0, 0, 5, 8, 1);
  });
  with("page picture missing", [](FntOptions& o) { o.pages = R"(<page id="0" file="missing.png"/>)"; });
  with("size not a number", [](FntOptions& o) { o.info.replace(o.info.find("size=\"20\""), 9, "size=\"big\""); });
  with("glyph without advance", [](FntOptions& o) { o.extraChars = R"(<char id="35" x="0" y="0" width="1" height="1" xoffset="0" yoffset="0" page="0" chnl="0"/>)"; });
  cases.push_back({"not xml", "<font><info"});
  cases.push_back({"empty", ""});
  cases.push_back({"no common", "<font><info " + FntOptions().info + "/></font>"});
  const std::string whole = MakeFnt();
  cases.push_back({"truncated", whole.substr(0, whole.size() / 2)});
  for (const Case& c : cases) {
    BMFont f;
    EXPECT_NE(OE_OK, Load(f, c.text)) << c.what;
    // After a failure the page list is either empty or holds null pointers, so no image is left
    // behind in it.
    for (const render::Image* page : f.Pages()) EXPECT_EQ(nullptr, page) << c.what;
  }
}

TEST_F(FontTest, MissingFileFailsTheLoad) {
  resource::ResourceHandle<BMFont> missing = resource::ResourceManager::Instance()->Get<BMFont>(L"nowhere/none");
  // Asking for a resource gives a handle even when no such file exists. The failure shows only at
  // Load.
  ASSERT_TRUE(missing);
  missing->mRender = &render;
  EXPECT_NE(OE_OK, missing->Load());
  EXPECT_FALSE(missing->IsLoaded());
}

TEST_F(FontTest, EmptyAndBlankTextsMakeLinesOnlyForAnIndent) {
  TextStyle indented;
  indented.indent = 7.0f;
  EXPECT_TRUE(Lines(L"").empty());
  EXPECT_TRUE(Lines(L"   ").empty());
  for (const std::wstring& text : {std::wstring(), std::wstring(L"  ")}) {
    const std::vector<TextLine> lines = Lines(text, indented);
    ASSERT_EQ(1u, lines.size());
    // The line has no characters, and its width is the indent alone.
    EXPECT_EQ(0u, lines[0].count);
    EXPECT_FLOAT_EQ(7.0f, lines[0].width);
  }
  // Starting at -1 shows that both sizes are really written for an empty text.
  float size[2] = {-1, -1};
  // Without a graphics object, DrawText only measures. An empty text is 0 wide but still one font
  // size high.
  font.DrawText(nullptr, nullptr, L"", TextStyle(), size);
  EXPECT_FLOAT_EQ(0.0f, size[0]);
  EXPECT_FLOAT_EQ(20.0f, size[1]);
}

TEST_F(FontTest, HardBreaksStartNewLines) {
  TextStyle style;
  style.lineSpacing = 3.0f;
  const std::vector<TextLine> lines = Lines(L"ab\ncd", style);
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(0u, lines[0].first);
  EXPECT_EQ(2u, lines[0].count);
  // The break at index 2 belongs to neither line, so the second starts at 3.
  EXPECT_EQ(3u, lines[1].first);
  EXPECT_EQ(2u, lines[1].count);
  float size[2];
  font.DrawText(nullptr, nullptr, L"ab\ncd", style, size);
  EXPECT_FLOAT_EQ(20.0f, size[0]);
  // Lines are stacked by font size, 20, and not by the line height of 22 from the description. The
  // spacing is added between lines, once for two lines.
  EXPECT_FLOAT_EQ(20.0f + 20.0f + 3.0f, size[1]);
}

TEST_F(FontTest, WrapsAtSpacesAndInsideOverlongWords) {
  TextStyle style;
  style.wrapWidth = 55.0f;
  std::vector<TextLine> lines = Lines(L"aa bb cc", style);
  // "aa bb" is 20 + 5 + 20 = 45 wide. The next space and "cc" would make it 70, over the limit of
  // 55, so the line ends before that space.
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(5u, lines[0].count);
  EXPECT_FLOAT_EQ(45.0f, lines[0].width);
  EXPECT_EQ(1u, lines[0].innerSpaces); // the space at the wrap point is not counted
  EXPECT_TRUE(lines[0].wrapped);
  // The space at index 5 is dropped at the wrap: the first line covers 0 to 4, and the second
  // starts at 6.
  EXPECT_EQ(6u, lines[1].first);
  EXPECT_FALSE(lines[1].wrapped);
  EXPECT_EQ(0u, lines[1].innerSpaces);

  // Characters the font lacks between the spaces and the next word do not
  // count as spaces of the line.
  lines = Lines(std::wstring(L"aa bb ") + L"###" + L"cc", style);
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(1u, lines[0].innerSpaces);

  style.wrapWidth = 35.0f;
  lines = Lines(L"aaaaaaaa", style);
  // Three letters take 30 and a fourth would reach 40, over 35, so eight letters split 3, 3, 2.
  ASSERT_EQ(3u, lines.size());
  const uint32_t first[3] = {0, 3, 6}, count[3] = {3, 3, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(first[i], lines[i].first) << i;
    EXPECT_EQ(count[i], lines[i].count) << i;
  }
  EXPECT_FLOAT_EQ(30.0f, lines[0].width);

  // Glyphs each wider than the wrap width stand one to a line, with no
  // empty line before the first.
  style.wrapWidth = 5.0f;
  lines = Lines(L"aa", style);
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(1u, lines[0].count);
  EXPECT_FLOAT_EQ(10.0f, lines[0].width);
  EXPECT_EQ(1u, lines[1].first);
}

TEST_F(FontTest, KerningChangesWidthButNotPenPositions) {
  float size[2];
  font.DrawText(nullptr, nullptr, L"AV", TextStyle(), size);
  // Two advances of 10 less the kerning of 3.
  EXPECT_FLOAT_EQ(17.0f, size[0]);
  graphics->DrawText(L"AV");
  EndAndReplay();
  const std::vector<math::Point2> q = QuadCorners();
  ASSERT_EQ(2u, q.size());
  EXPECT_FLOAT_EQ(0.5f, q[0].x); // xoffset 1, half-pixel step
  // The pen stands at 10, unmoved by the kerning, which shows only in the measured width. With
  // xoffset 1 and half a pixel off, the quad starts at 10.5.
  EXPECT_FLOAT_EQ(10.5f, q[1].x);
  EXPECT_FLOAT_EQ(1.5f, q[0].y);
}

TEST_F(FontTest, MissingCharactersAreSkippedUnlessReplaced) {
  float size[2];
  font.DrawText(nullptr, nullptr, L"a#b", TextStyle(), size);
  // '#' adds no width at all, so only the two letters count. With a replacement it takes the 10 of
  // '?'.
  EXPECT_FLOAT_EQ(20.0f, size[0]);
  TextStyle replaced;
  replaced.replacementChar = '?';
  font.DrawText(nullptr, nullptr, L"a#b", replaced, size);
  EXPECT_FLOAT_EQ(30.0f, size[0]);
}

TEST_F(FontTest, AlignmentsPlaceLines) {
  struct Case {
    const wchar_t* text;
    int32_t alignment;
    float wrap;
    bool shrink;
    float secondLineX; // pen x of the second line's first glyph, before xoffset and half pixel
  } cases[] = {
      {L"aaa\na a", render::TextAlignCentre, 0.0f, true, 3.0f},   // (30 - 25) / 2 rounds up
      {L"aaa\na", render::TextAlignRight, 0.0f, true, 20.0f},
      {L"a\naa", render::TextAlignRight, 300.0f, false, 280.0f},  // block as wide as the wrap width
      {L"aaa\na", render::TextAlignLeft, 0.0f, true, 0.0f},
  };
  for (const Case& c : cases) {
    const std::wstring text = c.text;
    {
      // The draw happens when param goes out of scope, so this block has to end before the frame
      // is replayed.
      auto param = graphics->DrawText(text, c.wrap, 0.0f, c.alignment, true);
      param->mStyle.shrinkToText = c.shrink;
    }
    EndAndReplay();
    const std::vector<math::Point2> q = QuadCorners();
    ASSERT_GE(q.size(), 2u);
    size_t firstOfSecond = 0;
    for (size_t i = 0; i < q.size(); ++i) {
      // Glyph quads of the first line start at y = 1.5 and those of the second start below 10, so
      // this finds the first quad of the second line.
      if (q[i].y > 10.0f) {
        firstOfSecond = i;
        break;
      }
    }
    EXPECT_FLOAT_EQ(c.secondLineX + 0.5f, q[firstOfSecond].x) << static_cast<int>(c.alignment);
    // The replay ended the frame, and the next case needs an open one to draw into.
    ASSERT_EQ(OE_OK, render.BeginFrame());
  }
}

TEST_F(FontTest, JustifiedWrappedLinesSpreadTheirSpaces) {
  const std::wstring text = L"aa b aa bb";
  graphics->DrawText(text, 55.0f, 0.0f, render::TextAlignJustify, true);
  EndAndReplay();
  const std::vector<math::Point2> q = QuadCorners();
  // The block is as wide as the last line "aa bb" (45); the wrapped first
  // line "aa b" (35) gives its one inner space the missing 10. The last line
  // is never spread.
  ASSERT_EQ(7u, q.size());
  EXPECT_FLOAT_EQ(35.5f, q[2].x);
  EXPECT_FLOAT_EQ(25.5f, q[5].x);
}

// A trailing word of zero width makes no line; its glyph must not be
// counted for a quad that is never written.
TEST_F(FontTest, TrailingZeroWidthWordDrawsNoUnwrittenQuads) {
  graphics->DrawText(L"aa\nz");
  const std::vector<std::string> calls = EndAndReplay();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ("DrawIndexed 3 2 0 4 0 8", calls[0]);
  // The text is drawn in white, so a vertex with another colour would be one that was counted but
  // not filled in.
  for (const render::SVertex2D& v : DrawnVertices<render::SVertex2D>()) EXPECT_EQ(0xFFFFFFFFu, v.diffuse);
}

TEST_F(FontTest, LongTextsAreDrawnInBatchesThatFitTheIndexCache) {
  const std::wstring text(2000, L'a');
  graphics->DrawText(text);
  EndAndReplay();
  // Each recorded primitive is one triangle, two to a glyph. The total shows that no glyph is lost
  // or drawn twice where one batch ends and the next begins.
  EXPECT_EQ(2000u * 2, render.mPrimitives.size());
}

TEST_F(FontTest, TextureCoordinatesUndoTheFontScale) {
  BMFont scaled;
  ASSERT_EQ(OE_OK, Load(scaled, MakeFnt(), 2.0f));
  graphics->mFont = &scaled;
  graphics->DrawText(L"b");
  EndAndReplay();
  const std::vector<render::SVertex2D> v = DrawnVertices<render::SVertex2D>();
  ASSERT_EQ(6u, v.size());
  // The divisor is the width of the loaded picture, not the scaleW value of the description.
  const float tw = static_cast<float>(scaled.Pages()[0]->Width());
  // The scaled glyph spans 16 to 32. Divided by the scale of 2 that is 8 to 16, its place in the
  // unscaled picture.
  EXPECT_FLOAT_EQ(8.0f / tw, v[0].u);
  EXPECT_FLOAT_EQ(16.0f / tw, v[1].u);
}

} // namespace
} // namespace draw_test
