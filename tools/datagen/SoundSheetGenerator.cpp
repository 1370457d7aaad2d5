#include "SoundSheetGenerator.h"

#include "SheetsGenerator.h"

#include <string>
#include <vector>

namespace datagen {

namespace {

constexpr int kSpellCount = 5;

struct Row {
  std::string tag;
  // Under "td/data/sound/"; the extension may be left out. Empty: the row
  // plays nothing and the next row of the tag is used.
  std::string file;
  int group;
};

// Groups: 0 interface, 1 building and towers, 2 units, 3 spells.
std::vector<Row> FixedRows() {
  return {
      {"simple", "", 0},  // the first row of a tag may have no file
      {"simple", "click", 0},
      {"context_in", "context_in.wav", 0},
      {"context_out", "context_out.wav", 0},
      {"buildTower", "build.wav", 1},
      {"upgradeTower", "upgrade.wav", 1},
      {"sellTower", "sell.wav", 1},
      {"buySpot", "buy_spot.wav", 1},
      {"winSound", "win.wav", 0},
      {"loseSound", "lose.wav", 0},
      {"teleportEnemy", "teleport.wav", 2},
  };
}

} // namespace

void WriteSoundSheet(const DataTree& tree) {
  std::vector<Row> rows = FixedRows();
  // The numbered tags are made for the demo sheets' tower tiers, unit kinds
  // and ammunition.
  for (int id : DemoTowerIds()) rows.push_back({"tower" + std::to_string(id) + "shot", "shot.wav", 1});
  for (int id : DemoUnitIds()) {
    rows.push_back({"enemy" + std::to_string(id) + "hit", "hit.wav", 2});
    rows.push_back({"enemy" + std::to_string(id) + "die", "die.wav", 2});
  }
  for (int id : DemoAmmoIds()) rows.push_back({"ammo" + std::to_string(id) + "hit", "hit.wav", 1});
  for (int n = 0; n < kSpellCount; ++n) rows.push_back({"spell" + std::to_string(n), "spell.wav", 3});

  // Columns: tag; file; volume (unused by the game); group; a further number.
  std::string sheet = "# tag;file;volume;group;extra\n";
  for (const Row& row : rows) sheet += row.tag + ";" + row.file + ";1.0;" + std::to_string(row.group) + ";0\n";
  tree.WriteText("td/sounds_sheet.csv", sheet);
}

} // namespace datagen
