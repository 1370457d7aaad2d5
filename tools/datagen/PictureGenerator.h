#pragma once
// Layered pictures for the demo data: one list of layers written as a
// Photoshop document and as the picture folder exported from it.
#include "DataTree.h"
#include "Picture.h"

#include <string>
#include <vector>

namespace datagen {

struct PictureLayer {
  enum Kind { kImage, kGroupStart, kGroupEnd };

  // A picture at (left, top) of the document.
  static PictureLayer Image(std::string name, int left, int top, Picture picture, uint8_t opacity = 255);
  // Group markers: in bottom-first order the end comes before the group's
  // layers and the start after them.
  static PictureLayer GroupStart(std::string name);
  static PictureLayer GroupEnd();

  std::string name;
  Kind kind = kImage;
  int left = 0, top = 0;
  Picture picture{0, 0};
  uint8_t opacity = 255;
};

// An 8-bit RGB document with RLE channels; layers bottom first, as stored.
// The bottom-most layer is the document's backdrop, which the engine's
// Photoshop container does not take as an image.
void WriteLayeredPsd(const DataTree& tree, const std::string& path, int width, int height,
                     const std::vector<PictureLayer>& bottomFirst);

// The export of the same layers: "layers.xml" and one PNG per picture
// layer, named by group path and layer name joined with "/". "|center"
// layers become their centre point and, like "|box" areas, get no picture.
void WritePictureFolder(const DataTree& tree, const std::string& folder, const std::vector<PictureLayer>& bottomFirst);

// Sample image sources under "td/data/samples/": one panel design as
// "panel_layered.psd" and as the folder "panel/" exported from it, with the
// same image names and positions, and an atlas folder "icons/" whose
// images are regions of one picture.
void WriteSamplePictures(const DataTree& tree);

} // namespace datagen
