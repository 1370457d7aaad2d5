#pragma once
#include "DataTree.h"

namespace datagen {

// The sound sheet "td/sounds_sheet.csv", the effects it names under
// "td/data/sound/" (WAV) and the music tracks under "td/data/music/" (Ogg
// Vorbis), all synthesised tones of a few seconds at most.
void WriteGameSounds(const DataTree& tree);

} // namespace datagen
