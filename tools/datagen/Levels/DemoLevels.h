#pragma once
// The demo episode's level files, their background folders and the shipped
// path cache.
#include "DataTree.h"

namespace datagen {

void WriteDemoLevels(const DataTree& tree);

} // namespace datagen
