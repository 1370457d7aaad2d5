#pragma once
#include "DataTree.h"

namespace datagen {

// The sound effects under "td/data/sound/" (WAV) that the sound sheet
// names, and the music tracks main_menu, ingame, ingame2 and ingame3 under
// "td/data/music/" (Ogg Vorbis), all synthesised tones of a few seconds at
// most.
void WriteGameSounds(const DataTree& tree);

} // namespace datagen
