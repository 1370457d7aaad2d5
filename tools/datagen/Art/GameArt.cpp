#include "GameArt.h"

namespace datagen {

void WriteGameArt(const DataTree& tree) {
  art::WriteScreenArt(tree);
  art::WriteUnitArt(tree);
  art::WriteTowerArt(tree);
  art::WriteUiPartsArt(tree);
  art::WriteEffectArt(tree);
  art::WriteHudScreensArt(tree);
  art::WriteOptionsArt(tree);
  art::WriteSelectsArt(tree);
}

} // namespace datagen
