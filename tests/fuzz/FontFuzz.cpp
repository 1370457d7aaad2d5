// Fuzz entry: a ".fnt" bitmap font description whose pages are looked up
// in the scratch folder ("page0.tga" and "page1.tga" exist). A font that
// loads must lay out and draw text over all its glyphs, with every glyph
// run on a page the font holds.
#include "FuzzScratch.h"
#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "draw/PictureRecordingRender.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 4 x 4 uncompressed 32-bit TGA, rows from the bottom.
std::vector<uint8_t> PagePicture() {
  std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 32, 8};
  for (int i = 0; i < 16; ++i) tga.insert(tga.end(), {0xFF, 0xFF, 0xFF, static_cast<uint8_t>(i * 16)});
  return tga;
}

struct Drawing {
  draw_test::PictureRecordingRender render;
  std::unique_ptr<render::Graphics> graphics;
  Drawing() {
    const std::vector<uint8_t> page = PagePicture();
    fuzz::WriteScratchFile("page0.tga", page.data(), page.size());
    fuzz::WriteScratchFile("page1.tga", page.data(), page.size());
    render::RenderInitParam param;
    param.mWidth = 256;
    param.mHeight = 256;
    if (render.InitRender(nullptr, param) != OE_OK) __builtin_trap();
    graphics = std::make_unique<render::Graphics>(&render);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Drawing drawing;
  render::BMFont font;
  font.mRender = &drawing.render;
  if (font.LoadDescription(reinterpret_cast<const char*>(data), size, fuzz::ScratchRoot(), 1.0f) != OE_OK) return 0;

  // Every glyph the font has, a character it lacks, breaks and spaces.
  std::wstring text;
  for (const auto& [code, glyph] : font.Glyphs()) {
    text += static_cast<wchar_t>(code);
    if (text.size() % 7 == 0) text += L' ';
    if (text.size() > 600) break;
  }
  text += L"\n \x4E2D\n";
  render::TextStyle style;
  style.wrapWidth = 40.0f;
  style.alignment = render::TextAlignJustify;
  style.replacementChar = '?';
  const render::BMFont::Glyph* replacement = font.ReplacementGlyph(style);
  render::TextLineList lines;
  font.LayoutLines(text, style, replacement, lines);
  render::GlyphRunList runs;
  font.CountPageRuns(text, style, replacement, lines, runs);
  for (size_t i = 0; i < runs.Size(); ++i) {
    if (runs[i].count != 0 && runs[i].page >= font.Pages().size()) __builtin_trap();
  }

  if (drawing.render.BeginFrame() != OE_OK) return 0;
  drawing.graphics->mFont = &font;
  drawing.graphics->DrawText(text);
  drawing.graphics->DrawText(text, 30.0f, 5.0f, render::TextAlignCentre, true);
  drawing.render.EndFrame();
  drawing.render.Execute();
  drawing.render.ClearCalls();
  drawing.graphics->mFont = nullptr;
  return 0;
}
