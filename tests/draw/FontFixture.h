/*
 * Assembles the XML text of a bitmap font description in memory, so tests can load a valid font or
 * one with a single part changed. The options hold attribute lists as raw text, which tests edit
 * by search and replace before MakeFnt joins the pieces; nothing is escaped or checked on the way.
 */
#pragma once
// ".fnt" descriptions written by code: a small monospaced font whose
// letters are 10 wide (glyph 8 x 10 at offset 1, 2), the space 5, with a
// kerning pair "AV" of -3 and a zero-width "z".
#include <string>

namespace draw_test {

struct FntOptions {
  std::string info = R"(face="Probe" size="20" bold="0" italic="0" charset="" unicode="1" stretchH="100" smooth="1" aa="1" padding="1,2,3,4" spacing="1,1" outline="0")";
  std::string common = R"(lineHeight="22" base="16" scaleW="64" scaleH="64" pages="1" packed="0" alphaChnl="0" redChnl="4" greenChnl="4" blueChnl="4")";
  std::string pages = R"(<page id="0" file="page0.png"/>)";
  std::string extraChars;
  std::string kernings = R"(<kernings count="1"><kerning first="65" second="86" amount="-3"/></kernings>)";
  // Turning this off drops the built-in glyphs but not extraChars. The default kerning pair then
  // has to be cleared too, as it names 'A' and 'V'.
  bool withChars = true;
};

inline std::string Glyph(unsigned id, int x, int y, int advance, int width = 8, unsigned page = 0) {
  return "<char id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\" width=\"" + std::to_string(width) + "\" height=\"10\" xoffset=\"1\" yoffset=\"2\" xadvance=\"" +
         std::to_string(advance) + "\" page=\"" + std::to_string(page) + "\" chnl=\"15\"/>";
}

inline std::string MakeFnt(const FntOptions& o = FntOptions()) {
  std::string chars;
  if (o.withChars) {
    int x = 0;
    // Eight cells of 8 fit in a 64-wide row, then x wraps: 'i' is the ninth letter, x = 64, and
    // lands at (0, 10). 'y' ends in the row at 30, which leaves 40 and 50 free for the glyphs
    // below.
    for (unsigned c = 'a'; c <= 'y'; ++c, x += 8) chars += Glyph(c, x % 64, (x / 64) * 10, 10);
    chars += Glyph('z', 0, 40, 0, 0);
    chars += Glyph('A', 0, 50, 10);
    chars += Glyph('V', 8, 50, 10);
    chars += Glyph('?', 16, 50, 10);
    chars += Glyph(' ', 0, 0, 5, 0);
  }
  // extraChars follow the built-in glyphs, so a repeated id there comes second.
  return "<?xml version=\"1.0\"?>\n<font>\n<info " + o.info + "/>\n<common " + o.common + "/>\n<pages>" + o.pages +
         "</pages>\n<chars>" + chars + o.extraChars + "</chars>\n" + o.kernings + "\n</font>\n";
}

} // namespace draw_test
