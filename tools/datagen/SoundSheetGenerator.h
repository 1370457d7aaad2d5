#pragma once
// "td/sounds_sheet.csv": which effect under "td/data/sound/" each sound tag
// of the game plays.
#include "DataTree.h"

namespace datagen {

void WriteSoundSheet(const DataTree& tree);

} // namespace datagen
