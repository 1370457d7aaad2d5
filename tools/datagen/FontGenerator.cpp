/*
 * Rasterises a TrueType face with FreeType into white page pictures and writes them with an XML
 * description of where each glyph lies. WriteFont picks the characters, lets Shelves find a box
 * for each, and copies the glyph's coverage into the page's alpha. The glyph list it builds on the
 * way then drives both the kerning pairs and the XML. Pages are written before the description
 * that names them, and any failure to open the face or write a file ends the run by exception.
 */
#include "FontGenerator.h"

#include "Picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace datagen {

namespace {

constexpr int kPageSize = 512;
constexpr int kPadding = 1;

// The box on the page includes the outline. Offsets run from the pen position and the top of the
// line; a glyph without pixels keeps page, x and y at 0.
struct GlyphPlace {
  unsigned code;
  int page, x, y, width, height, xoffset, yoffset, xadvance;
};

// Latin text plus the Latin-1 letters and the Cyrillic alphabet, enough for
// every demo string (digits and "+/:-" among them). A typing font also holds
// what European keyboard layouts produce: Latin Extended-A, Greek, the whole
// Cyrillic block and the common punctuation.
std::vector<unsigned> CharacterSet(bool typing) {
  // The ranges may hold codes the face lacks, since WriteFont skips those. They must not overlap,
  // or a glyph would be listed twice.
  std::vector<unsigned> codes;
  for (unsigned c = 32; c < 127; ++c) codes.push_back(c);
  for (unsigned c = 0xA0; c <= 0xFF; ++c) codes.push_back(c);
  if (typing) {
    for (unsigned c = 0x100; c <= 0x17F; ++c) codes.push_back(c);
    for (unsigned c = 0x384; c <= 0x3CE; ++c) codes.push_back(c);
    for (unsigned c = 0x400; c <= 0x45F; ++c) codes.push_back(c);
    for (unsigned c = 0x490; c <= 0x491; ++c) codes.push_back(c);
    for (unsigned c : {0x2013u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du, 0x201Eu, 0x20ACu}) codes.push_back(c);
  } else {
    for (unsigned c = 0x401; c <= 0x451; ++c) codes.push_back(c);
  }
  codes.push_back(0x2014);  // em dash
  codes.push_back(0x2026);  // ellipsis
  return codes;
}

// Packs boxes left to right in rows, never going back to an earlier row or page, so page numbers
// only grow. A box must itself be no larger than a page.
class Shelves {
 public:
  // Finds room for a w x h box; starts a new page when the current is full.
  void Place(int w, int h, int& page, int& x, int& y) {
    // Boxes 100 wide land at x 0, 101, 202, 303 and 404; the sixth would end at 605, past 512, so
    // it opens a row below the tallest box so far.
    if (mX + w > kPageSize) {
      mX = 0;
      mY += mRowHeight + kPadding;
      mRowHeight = 0;
    }
    // Tested after the row change, because the new row may start too low. A tall box in the middle
    // of a row can also end the page.
    if (mY + h > kPageSize) {
      ++mPage;
      mX = mY = mRowHeight = 0;
    }
    page = mPage;
    x = mX;
    y = mY;
    mX += w + kPadding;
    mRowHeight = std::max(mRowHeight, h);
  }
  int PageCount() const { return mPage + 1; }

 private:
  int mPage = 0, mX = 0, mY = 0, mRowHeight = 0;
};

std::string Leaf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

} // namespace

void WriteFont(const DataTree& tree, const FontSpec& spec) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType: cannot start");
  FT_Face face = nullptr;
  if (FT_New_Face(library, spec.facePath.c_str(), 0, &face)) {
    FT_Done_FreeType(library);
    throw std::runtime_error("FreeType: cannot open " + spec.facePath);
  }
  // Width 0 tells FreeType to use the height for both.
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(spec.pixelSize));
  // FreeType metrics are in 1/64 pixel, so the shift by 6 gives whole pixels: 1344 becomes 21.
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);
  const int o = spec.outline;

  std::vector<Picture> pages;
  std::vector<GlyphPlace> glyphs;
  Shelves shelves;
  for (unsigned code : CharacterSet(spec.typing)) {
    // Index 0 is the face's missing-glyph box, which must not pass for a real character.
    if (FT_Get_Char_Index(face, code) == 0) continue;
    if (FT_Load_Char(face, code, FT_LOAD_RENDER)) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int w = static_cast<int>(bitmap.width) + 2 * o;
    const int h = static_cast<int>(bitmap.rows) + 2 * o;
    // The box grows by the outline on every side, so both offsets move back by it to keep the
    // glyph in place. With ascender 21, bitmap_top 16 and outline 1, yoffset is 4. The advance
    // stays as the face gives it.
    GlyphPlace place{code, 0, 0, 0, w, h, slot->bitmap_left - o, ascender - slot->bitmap_top - o,
                     static_cast<int>(slot->advance.x >> 6)};
    // A space without outline has an empty box: it takes no room on a page but is still listed for
    // its advance.
    if (w > 0 && h > 0) {
      shelves.Place(w, h, place.page, place.x, place.y);
      while (static_cast<int>(pages.size()) <= place.page) {
        pages.emplace_back(kPageSize, kPageSize);
        pages.back().Fill(Rgba{255, 255, 255, 0});
      }
      Picture& page = pages[static_cast<size_t>(place.page)];
      // Reads 0 outside the bitmap, so the outline border and its neighbours can be sampled
      // freely. Rows are pitch bytes apart, which may exceed the width.
      auto coverage = [&](int bx, int by) -> float {
        if (bx < 0 || by < 0 || bx >= static_cast<int>(bitmap.width) || by >= static_cast<int>(bitmap.rows)) return 0;
        return bitmap.buffer[by * bitmap.pitch + bx] / 255.0f;
      };
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          float c = coverage(x - o, y - o);
          // An outline widens the coverage; the pages stay white, so the
          // outline shows as a thicker glyph tinted by the draw colour.
          for (int dy = -o; dy <= o && o > 0; ++dy)
            for (int dx = -o; dx <= o; ++dx) c = std::max(c, coverage(x - o + dx, y - o + dy) * 0.85f);
          // Only alpha changes. A blank pixel beside a fully covered one gets 0.85, which is
          // 216.75 and rounds to 217.
          page.At(place.x + x, place.y + y).a = static_cast<uint8_t>(c * 255.0f + 0.5f);
        }
      }
    }
    glyphs.push_back(place);
  }

  std::map<std::pair<unsigned, unsigned>, int> kernings;
  if (FT_HAS_KERNING(face)) {
    for (const GlyphPlace& a : glyphs) {
      for (const GlyphPlace& b : glyphs) {
        // Kerning is kept for ASCII pairs only, which bounds the table for the larger typing set.
        if (a.code > 127 || b.code > 127) continue;
        FT_Vector delta{};
        FT_Get_Kerning(face, FT_Get_Char_Index(face, a.code), FT_Get_Char_Index(face, b.code), FT_KERNING_DEFAULT,
                       &delta);
        const int amount = static_cast<int>(delta.x >> 6);
        if (amount != 0) kernings[{a.code, b.code}] = amount;
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  // The description then names at least one page, even if no glyph had pixels.
  if (pages.empty()) pages.emplace_back(kPageSize, kPageSize);

  // "td/data/fonts/main_80" splits into "main_80" and "td/data/fonts/". The XML names pages by
  // leaf alone, so they must stay beside the .fnt file.
  const std::string leaf = Leaf(spec.name);
  const std::string folder = spec.name.substr(0, spec.name.size() - leaf.size());
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\"?>\n<font>\n";
  // The size given here is the line height, not spec.pixelSize.
  xml << "  <info face=\"" << Leaf(spec.facePath) << "\" size=\"" << lineHeight << "\" bold=\"0\" italic=\"0\" "
      << "charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"1,1\" "
      << "outline=\"" << o << "\"/>\n";
  xml << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << ascender << "\" scaleW=\"" << kPageSize
      << "\" scaleH=\"" << kPageSize << "\" pages=\"" << pages.size()
      << "\" packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n";
  xml << "  <pages>\n";
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string file = leaf + "_" + std::to_string(i) + ".png";
    const std::vector<uint8_t> png = pages[i].EncodePng();
    tree.WriteBytes(folder + file, png.data(), png.size());
    xml << "    <page id=\"" << i << "\" file=\"" << file << "\"/>\n";
  }
  xml << "  </pages>\n  <chars count=\"" << glyphs.size() << "\">\n";
  for (const GlyphPlace& g : glyphs) {
    xml << "    <char id=\"" << g.code << "\" x=\"" << g.x << "\" y=\"" << g.y << "\" width=\"" << g.width
        << "\" height=\"" << g.height << "\" xoffset=\"" << g.xoffset << "\" yoffset=\"" << g.yoffset
        << "\" xadvance=\"" << g.xadvance << "\" page=\"" << g.page << "\" chnl=\"15\"/>\n";
  }
  xml << "  </chars>\n  <kernings count=\"" << kernings.size() << "\">\n";
  for (const auto& k : kernings) {
    xml << "    <kerning first=\"" << k.first.first << "\" second=\"" << k.first.second << "\" amount=\"" << k.second
        << "\"/>\n";
  }
  xml << "  </kernings>\n</font>\n";
  tree.WriteText(spec.name + ".fnt", xml.str());
}

// The third value is the pixel size handed to FreeType, so main_32_1 is rasterised at 22. The
// DejaVu faces must be installed in this folder; the first one that cannot be opened stops the
// rest.
void WriteGameFonts(const DataTree& tree) {
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
  const FontSpec fonts[] = {
      {"td/data/fonts/main_32_1", dejavu + "DejaVuSans-Bold.ttf", 22, 0},
      {"td/data/fonts/main_32_2", dejavu + "DejaVuSans-Bold.ttf", 22, 1, true},
      {"td/data/fonts/main_42_1", dejavu + "DejaVuSans-Bold.ttf", 28, 0},
      {"td/data/fonts/main_42_2", dejavu + "DejaVuSans.ttf", 28, 0},
      {"td/data/fonts/main_42_3", dejavu + "DejaVuSerif-Bold.ttf", 28, 1},
      {"td/data/fonts/main_80", dejavu + "DejaVuSerif-Bold.ttf", 52, 1},
  };
  for (const FontSpec& font : fonts) WriteFont(tree, font);
}

} // namespace datagen
