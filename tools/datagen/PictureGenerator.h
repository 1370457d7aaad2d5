#pragma once
#include "DataTree.h"

namespace datagen {

// Sample image sources under "td/data/samples/": one panel design as a
// layered Photoshop file ("panel_layered.psd") and as the picture folder
// exported from it ("panel/", PNG files and "layers.xml"), with the same
// image names and positions, and an atlas folder ("icons/") whose images
// are regions of one picture.
void WriteSamplePictures(const DataTree& tree);

} // namespace datagen
