#include "GameArt.h"

namespace datagen {

void WriteGameArt(const DataTree& tree) { art::WriteScreenArt(tree); }

} // namespace datagen
