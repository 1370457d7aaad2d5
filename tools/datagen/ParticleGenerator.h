#pragma once
#include "DataTree.h"

namespace datagen {

// "td/fx/fx2.ptc" with the effects the game plays, and its atlas pictures.
void WriteGameParticles(const DataTree& tree);

} // namespace datagen
