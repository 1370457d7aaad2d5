#pragma once
// "td/strings.csv", the game's English texts by key.
#include "DataTree.h"

namespace datagen {

void WriteGameStrings(const DataTree& tree);

} // namespace datagen
