#pragma once
// "data/game.xml", the engine's game settings read at start-up.
#include "DataTree.h"

namespace datagen {

// A "Game" element whose "DialogEffects" part names no effect data and no
// dialog yet: every dialog opens and closes without an effect.
void WriteGameSettings(const DataTree& tree);

} // namespace datagen
