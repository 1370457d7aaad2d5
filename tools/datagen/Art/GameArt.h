#pragma once
// Every picture of the game's content tree, drawn with cairo in one style.
#include "DataTree.h"

namespace datagen {

void WriteGameArt(const DataTree& tree);

namespace art {
// The pieces WriteGameArt runs; each writes its own folders.
void WriteScreenArt(const DataTree& tree);  // side panels, loading picture
} // namespace art

} // namespace datagen
