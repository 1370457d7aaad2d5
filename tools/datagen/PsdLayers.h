#pragma once
// Writes a layered Photoshop file (8-bit RGB, RLE channels) from pictures
// named by path: "group/sub/leaf" becomes the layer "leaf" inside the
// nested groups "group" and "sub", which is the name the engine reads it by.
#include "Art/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct PsdPicture {
  std::string name; // path of groups and the layer's own name
  int x = 0, y = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba; // straight (not premultiplied) alpha, rows from the top
};

// The canvas's pixels with the alpha taken back out of the colour.
PsdPicture PictureOf(const std::string& name, int x, int y, const art::Canvas& canvas);

// `layers` lists the top layer first; layers of one group should follow
// each other, or the group is written again for each run. Names (and group
// names) longer than 255 bytes are cut.
std::vector<uint8_t> WriteLayeredPsd(int width, int height, const std::vector<PsdPicture>& layers);

} // namespace datagen
