#pragma once
#include "DataTree.h"

namespace datagen {

// The demo episode's definition sheets ("td/towers_sheet.csv",
// "td/units_sheet.csv", "td/ammo_sheet.csv"), its setup, unlock and spell
// sheets and the shop's "td/upgrades.xml".
void WriteLevelSheets(const DataTree& tree);

} // namespace datagen
