/*
 * Passes one shared tree through the art writers in sequence; an exception escaping one skips all
 * those after it.
 */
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
  art::WriteShopArt(tree);
  art::WriteSelectsArt(tree);
  art::WriteLevelScreensArt(tree);
}

} // namespace datagen
