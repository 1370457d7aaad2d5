// Line breaking, measuring, alignment and glyph quads of a bitmap font.
#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/Shader.h"

#include <cmath>

namespace render {

namespace {

bool IsSpace(uint32_t c) { return c == 32 || c == 9; }

} // namespace

// Codes above 0xFFFF go straight to the replacement, because the map's keys are 16 bits wide and
// the cast would turn 0x10041 into 0x41. The result is null when the replacement is null too, and
// callers skip such a character.
const BMFont::Glyph* BMFont::FindGlyph(uint32_t code, const Glyph* replacement) const {
  if (code <= 0xFFFFu) {
    auto found = mGlyphs.find(static_cast<uint16_t>(code));
    if (found != mGlyphs.end()) return &found->second;
  }
  return replacement;
}

// Looked up once per draw and handed down, so that layout, run counting and drawing all substitute
// the same glyph. Null when the font lacks the replacement character as well.
const BMFont::Glyph* BMFont::ReplacementGlyph(const TextStyle& style) const {
  if (style.replacementChar == 0) return nullptr;
  auto found = mGlyphs.find(style.replacementChar);
  return found != mGlyphs.end() ? &found->second : nullptr;
}

// One pass over the text. W is the width up to the last run of spaces, Q the width of that run and
// R that of the word after it; d, s and f are where the line, the run and the word start. With a
// wrap width of 100 and 12 per character, "aaaa bbbb" reaches 48 + 12 + 48 = 108 at the last b, so
// a line of width 48 and count 4 is emitted and the word, still 48 in R, opens the next line.
void BMFont::LayoutLines(const std::wstring& text, const TextStyle& style, const Glyph* replacement,
                         TextLineList& lines) const {
  const uint32_t length = static_cast<uint32_t>(text.size());
  float W = style.indent, Q = 0.0f, R = 0.0f;
  uint32_t d = 0, s = 0, f = 0, N = 0, runSpaces = 0;
  bool inSpaces = false, P = true;
  const auto emit = [&](float width, uint32_t first, uint32_t count, uint32_t inner, bool wrapped) {
    TextLine line;
    line.width = width;
    line.first = first;
    line.count = count;
    line.innerSpaces = inner;
    line.indent = P ? style.indent : 0.0f;
    line.wrapped = wrapped;
    lines.PushBack(line);
  };
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t c = static_cast<uint32_t>(text[i]);
    const uint32_t prev = i > 0 ? static_cast<uint32_t>(text[i - 1]) : 0;
    if (c == style.breakChar) {
      // Spaces right before the break count towards neither the width nor the character count of
      // the line.
      emit(inSpaces ? W : W + Q + R, d, (inSpaces ? s : i) - d, 0, false);
      // After a hard break the indent waits in R, while the first line has it in W; the width sums
      // add both, so the two cases measure alike.
      R = style.indent;
      W = Q = 0.0f;
      N = 0;
      inSpaces = false;
      P = true;
      d = s = f = i + 1;
      continue;
    }
    const Glyph* glyph = FindGlyph(c, replacement);
    // A character without a glyph adds no width and does not end a run of spaces, yet it stays
    // inside the line's range.
    if (!glyph) continue;
    if (IsSpace(c)) {
      if (!inSpaces) {
        s = i;
        // The first space of a run closes the word before it, so W becomes the width the line
        // would have if it were wrapped here.
        W = W + Q + R;
        Q = R = 0.0f;
        runSpaces = 0;
      }
      Q += glyph->xadvance + style.letterSpacing;
      ++N;
      ++runSpaces;
      inSpaces = true;
      continue;
    }
    if (inSpaces) {
      inSpaces = false;
      f = i;
    }
    float kerning = 0.0f;
    if (prev != 0 && prev <= 0xFFFFu) {
      // Kerning is kept with the right-hand glyph, keyed by the character before it.
      auto k = glyph->kernings.find(static_cast<uint16_t>(prev));
      if (k != glyph->kernings.end()) kerning = k->second;
    }
    const float g = style.letterSpacing + glyph->xadvance + kerning;
    R += g;
    if (style.wrapWidth > 0.0f && W + Q + R > style.wrapWidth) {
      // Spaces at the very start of a line leave s equal to d and so offer no break point;
      // wrapping there would emit an empty line.
      if (s != d) {
        // The spaces of the run at the wrap point belong to no line. They are
        // counted as they come rather than as f - s, which would also count
        // characters without a glyph among them.
        emit(W, d, s - d, N - runSpaces, true);
        W = Q = 0.0f;
        N = 0;
        P = false;
        d = s = f;
      } else if (i > d) {
        // No break point: the word is broken before the overflowing
        // character. A glyph that alone overflows at the start of its line
        // stays there (there is nothing to move it away from).
        emit(W + R - g, d, i - d, 0, true);
        W = Q = 0.0f;
        // The overflowing character now starts a line, so its kerning against the previous
        // character is dropped.
        R = glyph->xadvance + style.letterSpacing;
        N = 0;
        P = false;
        d = s = f = i;
      }
    }
  }
  // With no indent, a text that ends in a hard break gets no extra empty line, since W and R are
  // both 0 then. A positive indent does produce one.
  if (W + R > 0.0f) emit(inSpaces ? W : W + Q + R, d, (inSpaces ? s : length) - d, 0, false);
}

void BMFont::CountPageRuns(const std::wstring& text, const TextStyle& style, const Glyph* replacement,
                           const TextLineList& lines, GlyphRunList& runs) const {
  // Walks the characters the lines hold, so that a glyph outside every line
  // (a trailing word of zero width) is not counted for a quad that the draw
  // would never write.
  GlyphRun run;
  for (size_t l = 0; l < lines.Size(); ++l) {
    const TextLine& line = lines[l];
    for (uint32_t i = line.first; i < line.first + line.count; ++i) {
      const uint32_t c = static_cast<uint32_t>(text[i]);
      // These skips must match the ones in DrawText, which takes one quad from a run for each
      // glyph counted here.
      if (c == style.breakChar || IsSpace(c)) continue;
      const Glyph* glyph = FindGlyph(c, replacement);
      if (!glyph) continue;
      // The count test keeps an empty run from being pushed when the first glyph is not on page 0.
      // Glyphs on pages 0, 0, 1 give a run of 2 on page 0 and a run of 1 on page 1.
      if ((glyph->page != run.page || run.count == kMaxRunGlyphs) && run.count > 0) {
        runs.PushBack(run);
        run.count = 0;
      }
      run.page = glyph->page;
      ++run.count;
    }
  }
  if (run.count > 0) runs.PushBack(run);
}

// Lays the text out once, then measures it, draws it or both: without graphics it only measures,
// without size it only draws. The runs counted beforehand tell how many vertices and indices to
// reserve for each draw call.
OEResultEnum BMFont::DrawText(Graphics* graphics, DrawTextParam* payload, const std::wstring& text,
                              const TextStyle& style, float size[2]) {
  if (!graphics && !size) return OE_OK;
  if (graphics) Bind(graphics);

  const Glyph* replacement = ReplacementGlyph(style);
  TextLineList lines;
  LayoutLines(text, style, replacement, lines);
  GlyphRunList runs;
  if (graphics) CountPageRuns(text, style, replacement, lines, runs);

  float B = 0.0f;
  for (size_t l = 0; l < lines.Size(); ++l) B = std::max(B, lines[l].width);
  if (!style.shrinkToText && style.wrapWidth > 0.0f) B = style.wrapWidth;
  // The last line adds mSize instead of a full advance: with mSize 20, a line advance of 24 and a
  // line spacing of 2, three lines give 20 + 2 * 26 = 72. A text without lines still measures
  // mSize high.
  float H = mSize;
  if (lines.Size() >= 2) H += static_cast<float>(lines.Size() - 1) * (GetLineAdvance() + style.lineSpacing);
  if (size) {
    size[0] = B;
    size[1] = H;
  }
  if (!graphics || lines.Empty()) return OE_OK;

  ShaderTextured* shader = graphics->GetShader();
  VertexCache2D* vertexCache = mBoundRender->GetVertexCache<SVertex2D>();
  IndexCache16* indexCache = mBoundRender->GetIndexCache16();
  if (!shader || !vertexCache || !indexCache) return OE_FAIL;
  SetShaderImpl(shader->GetImpl());
  OE_RETURN_IF_FAILED(ApplyProjection(shader));
  const uint32_t diffuse = graphics->PackedColor();
  const uint32_t specular = graphics->TintWord();
  const VertexFormat& format = SVertex2D::Format();

  size_t runIndex = 0;
  uint32_t quadsLeft = 0;
  uint32_t written = 0;
  SVertex2D* vertices = nullptr;
  unsigned short* indices = nullptr;
  BufferAllocation<VertexBuffer<SVertex2D>> vertexAllocation;
  BufferAllocation<IndexBuffer<unsigned short>> indexAllocation;
  float texW = 1.0f, texH = 1.0f;
  bool open = false;

  // Draws the run that is currently filled. The first call comes before a run is open and does
  // nothing.
  const auto flush = [&]() -> OEResultEnum {
    if (!open || written == 0) return OE_OK;
    const uint32_t vertexCount = written * 4;
    if (payload) {
      OE_RETURN_IF_FAILED(payload->TransformVertices(vertices, format, vertexCount));
      OE_RETURN_IF_FAILED(ApplyHalfPixelOffset(vertices, format, vertexCount));
    }
    // runIndex has already moved past the open run, hence the minus one.
    shader->SetTexture(mPages[runs[runIndex - 1].page]->GetTexture());
    SetVertexBuffer(vertexAllocation.mBuffer->GetImpl());
    SetIndexBuffer(indexAllocation.mBuffer->GetImpl());
    OE_RETURN_IF_FAILED(ApplyState());
    return mBoundRender->DrawIndexed(PrimitiveTriangleList, indexAllocation.mFirst, written * 2,
                                     vertexAllocation.mFirst, vertexCount);
  };

  float penY = 0.0f;
  for (size_t l = 0; l < lines.Size(); ++l) {
    const TextLine& line = lines[l];
    float penX = line.indent;
    float spaceGap = 0.0f, letterGap = 0.0f;
    switch (style.alignment) {
      case TextAlignRight:
        penX = B - line.width;
        break;
      case TextAlignCentre:
        // The line's width includes its indent, so the indent is centred with the text and then
        // added to reach the first glyph. Rounding up keeps the centring offset whole: 25.5
        // becomes 26.
        penX = std::ceil((B - line.width) * 0.5f) + line.indent;
        break;
      case TextAlignJustify:
        // Unwrapped lines, such as the last one of a paragraph, keep their natural spacing. A
        // wrapped line of width 88 in a block of 100 with 3 inner spaces widens each space by 4.
        if (line.wrapped && line.innerSpaces > 0) {
          spaceGap = (B - line.width) / static_cast<float>(line.innerSpaces);
        } else if (line.wrapped && style.spreadLetters && line.count > 1) {
          letterGap = (B - line.width) / static_cast<float>(line.count - 1);
        }
        break;
      default:
        // Left, and any unknown alignment.
        break;
    }
    for (uint32_t i = line.first; i < line.first + line.count; ++i) {
      const uint32_t c = static_cast<uint32_t>(text[i]);
      if (c == style.breakChar) continue;
      const Glyph* glyph = FindGlyph(c, replacement);
      if (!glyph) continue;
      if (IsSpace(c)) {
        penX += glyph->xadvance + style.letterSpacing + spaceGap;
        continue;
      }
      if (quadsLeft == 0) {
        // The finished run has to be drawn before Allocate replaces the pointers and allocations
        // that flush reads.
        OE_RETURN_IF_FAILED(flush());
        if (runIndex >= runs.Size()) return OE_FAIL; // runs and lines disagree: draw nothing unwritten
        const GlyphRun& run = runs[runIndex++];
        OE_RETURN_IF_FAILED(vertexCache->Allocate(run.count * 4, &vertices, &vertexAllocation));
        OE_RETURN_IF_FAILED(indexCache->Allocate(run.count * 6, &indices, &indexAllocation));
        const Image* page = mPages[run.page];
        // Glyph rectangles are in scaled units, so the page size is scaled too: x = 128 on a page
        // 256 wide with mScale 2 gives u = 128 / 512 = 0.25.
        texW = static_cast<float>(page->Width()) * mScale;
        texH = static_cast<float>(page->Height()) * mScale;
        quadsLeft = run.count;
        written = 0;
        open = true;
      }
      SVertex2D* q = vertices + written * 4;
      const float x0 = penX + glyph->xoffset, y0 = penY + glyph->yoffset;
      const float x1 = x0 + glyph->width, y1 = y0 + glyph->height;
      const float u0 = glyph->x / texW, v0 = glyph->y / texH;
      const float u1 = (glyph->x + glyph->width) / texW, v1 = (glyph->y + glyph->height) / texH;
      q[0] = SVertex2D{x0, y0, 0.0f, 1.0f, diffuse, specular, u0, v0};
      q[1] = SVertex2D{x1, y0, 0.0f, 1.0f, diffuse, specular, u1, v0};
      q[2] = SVertex2D{x1, y1, 0.0f, 1.0f, diffuse, specular, u1, v1};
      q[3] = SVertex2D{x0, y1, 0.0f, 1.0f, diffuse, specular, u0, v1};
      // Indices count from the start of the vertex buffer, not of this allocation. With mFirst 100
      // the third quad has base 108 and the triangles 108, 109, 110 and 108, 110, 111.
      const unsigned short base = static_cast<unsigned short>(vertexAllocation.mFirst + written * 4);
      unsigned short* ix = indices + written * 6;
      ix[0] = base;
      ix[1] = static_cast<unsigned short>(base + 1);
      ix[2] = static_cast<unsigned short>(base + 2);
      ix[3] = base;
      ix[4] = static_cast<unsigned short>(base + 2);
      ix[5] = static_cast<unsigned short>(base + 3);
      ++written;
      --quadsLeft;
      penX += glyph->xadvance + style.letterSpacing + letterGap;
    }
    penY += GetLineAdvance() + style.lineSpacing;
  }
  // The loop flushes a run only when the next one begins, so the last run is drawn here.
  return flush();
}

} // namespace render
