#pragma once
// Every picture of the game's content tree, drawn with cairo in one style.
#include "DataTree.h"

namespace datagen {

void WriteGameArt(const DataTree& tree);

namespace art {
// The pieces WriteGameArt runs; each writes its own folders.
void WriteScreenArt(const DataTree& tree);  // side panels, loading picture
void WriteUnitArt(const DataTree& tree);    // "td/units/t1units" ... "t3units"
void WriteUiPartsArt(const DataTree& tree);  // "td/data/ui_parts", spot and spell icons
void WriteEffectArt(const DataTree& tree);   // hit, state, spell and bullet sets, the gem
void WriteTowerArt(const DataTree& tree);   // "td/towers/artillery", "dart", "cannon", "support"
void WriteHudScreensArt(const DataTree& tree);  // "td/ui", "td/data/mm", "td/data/profiles", "td/main_menu", "logo/"
void WriteOptionsArt(const DataTree& tree); // "td/options.psd"
void WriteShopArt(const DataTree& tree);    // "td/shop"
void WriteSelectsArt(const DataTree& tree); // "td/episode_select", "td/level_select"
void WriteLevelScreensArt(const DataTree& tree);  // "td/ui_levelresult", "td/data/ingame", "td/data/message"
} // namespace art

} // namespace datagen
