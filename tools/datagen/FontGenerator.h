#pragma once
// Bitmap fonts in the XML ".fnt" description with white page pictures whose
// alpha is the glyph coverage, rasterised from a TrueType face.
#include "DataTree.h"

#include <string>

namespace datagen {

struct FontSpec {
  std::string name;      // path without extension, e.g. "td/data/fonts/main_32_1"
  std::string facePath;  // TrueType file
  int pixelSize = 32;
  int outline = 0;       // pixels of dark outline around each glyph
  // Every character a player may type into a name, not just the demo texts.
  bool typing = false;
};

void WriteFont(const DataTree& tree, const FontSpec& spec);

// The six fonts the game's root board loads.
void WriteGameFonts(const DataTree& tree);

} // namespace datagen
