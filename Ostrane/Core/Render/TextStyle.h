#pragma once
// How a text draw breaks, spaces and aligns its lines. Every text draw
// carries one; the drawing context fills the wrap width, indent, alignment
// and letter spreading from its arguments.
#include <cstdint>

namespace render {

enum TextAlignment : int32_t {
  TextAlignLeft = 0,
  TextAlignRight = 1,
  TextAlignCentre = 2,
  TextAlignJustify = 3,
};

struct TextStyle {
  TextStyle() = default;

  float letterSpacing = 0.0f; // added to every advance, spaces included
  float wrapWidth = 0.0f;     // > 0: lines are broken to fit where possible
  int32_t alignment = TextAlignLeft;
  uint16_t breakChar = 10;
  uint16_t replacementChar = 0; // 0: characters the font lacks are skipped
  float lineSpacing = 0.0f;
  float indent = 0.0f; // first line and every line after a hard break
  bool spreadLetters = true;
  bool shrinkToText = true; // false with a wrap width: the block is wrapWidth wide
};

// One laid-out line.
struct TextLine {
  float width = 0.0f;
  uint32_t first = 0;
  uint32_t count = 0;
  uint32_t innerSpaces = 0; // only for lines wrapped at a space
  float indent = 0.0f;
  bool wrapped = false;
};

// Consecutive drawable glyphs on one page.
struct GlyphRun {
  uint32_t count = 0;
  uint32_t page = 0;
};

} // namespace render
