#pragma once
#include "DataTree.h"

#include <string>
#include <vector>

namespace datagen {

// The demo episode's definition sheets ("td/towers_sheet.csv",
// "td/units_sheet.csv", "td/ammo_sheet.csv"), its setup, unlock and spell
// sheets and the shop's "td/upgrades.xml".
void WriteLevelSheets(const DataTree& tree);

// The ids of the demo's records, for the sheets that key on them (the
// numbered sound tags): every tower and tier, every unit kind, every
// ammunition (spell records left out).
std::vector<int> DemoTowerIds();
std::vector<int> DemoUnitIds();
std::vector<int> DemoAmmoIds();
// Every id a demo level introduces (the unlock rows and the hardcore
// intro's 36-38), in sheet order: each has an unlock picture and text.
std::vector<int> DemoIntroducedIds();

// The shop's upgrades as "td/upgrades.xml" lists them, for their strings
// and icons: the one attribute each step sets and its value per step.
struct DemoUpgrade {
  int id;
  int section;
  std::string icon;
  std::string attribute;
  std::vector<int> values;
};
std::vector<DemoUpgrade> DemoUpgrades();

} // namespace datagen
