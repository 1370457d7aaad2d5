#include "SheetsGenerator.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace datagen {

namespace {

// A record is written as "name=value" pairs split at blanks; the sheet's
// header is every name in the order first met, and a name a record lacks
// is an empty field.
using Record = std::vector<std::pair<std::string, std::string>>;

Record Parse(const char* text) {
  Record record;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) throw std::runtime_error("sheet record without '=': " + word);
    record.emplace_back(word.substr(0, eq), word.substr(eq + 1));
  }
  return record;
}

std::string Text(const std::vector<const char*>& records) {
  std::vector<std::string> header;
  std::vector<Record> parsed;
  for (const char* text : records) {
    parsed.push_back(Parse(text));
    for (const auto& field : parsed.back()) {
      if (std::find(header.begin(), header.end(), field.first) == header.end()) header.push_back(field.first);
    }
  }
  auto join = [](const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i ? ";" : "") + fields[i];
    return line + "\n";
  };
  std::string text = join(header);
  for (const Record& record : parsed) {
    std::vector<std::string> row(header.size());
    for (const auto& field : record) {
      row[static_cast<size_t>(std::find(header.begin(), header.end(), field.first) - header.begin())] = field.second;
    }
    text += join(row);
  }
  return text;
}

// Unit kinds. Art sets are "td/<psd>" from the unit folders; "r" and
// "cooldown" belong to the kinds with an area ability. Kind 11 is what a
// carrier releases, 39 what a raiser raises; the flyers use the ids whose
// shadows the game draws (small: 3, 30; big: 10).
const std::vector<const char*> kUnits = {
    "id=0 psd=goblin health=25 speed=42 strength=1 cost=5 dropChance=4 fps=10",
    "id=1 psd=brute health=70 speed=30 strength=2 cost=10 dropChance=6 fps=8",
    "id=2 psd=wolf health=20 speed=78 strength=1 cost=6 dropChance=4 fps=14 r=60 cooldown=5 haste_buff=1",
    "id=3 psd=wyvern health=30 speed=52 strength=1 cost=9 air=1 dropChance=6 fps=10",
    "id=4 psd=beetle health=60 speed=34 strength=2 cost=9 dropChance=6 fps=8 carrier=1",
    "id=11 psd=hatchling health=10 speed=60 strength=1 cost=2 dropChance=0 fps=12",
    "id=20 psd=knight health=130 speed=34 strength=2 cost=16 dropChance=8 fps=8",
    "id=21 psd=troll health=190 speed=26 strength=3 cost=24 dropChance=10 fps=7 cooldown=3 regen=1",
    "id=30 psd=imp health=50 speed=64 strength=1 cost=12 air=1 dropChance=8 fps=12",
    "id=10 psd=dragon health=380 speed=28 strength=5 cost=60 air=1 dropChance=30 fps=8 explodeStr=60 explodeRadius=120",
    "id=22 psd=necromancer health=105 speed=30 strength=2 cost=22 dropChance=12 fps=8 r=140 cooldown=6 raiseDead=1",
    "id=39 psd=skeleton health=30 speed=38 strength=1 cost=2 dropChance=0 fps=10",
    "id=23 psd=shaman health=80 speed=32 strength=2 cost=18 dropChance=10 fps=8 r=120 cooldown=4 healer=1",
    "id=24 psd=golem health=280 speed=22 strength=3 cost=35 dropChance=15 fps=6 stone=1 fire_dmg_only=1",
};

// The kinds whose abilities and immunities the battle would otherwise not
// meet in the demo: a summoner (its "ammoid" names the portal record
// below), a self-hiding and a hiding-others kind, an ice kind (no damage
// over time, no stun), a poison-proof kind (no hold) and a straight
// walker that charges at the goal off the roads.
const std::vector<const char*> kAbilityUnits = {
    "id=25 psd=summoner health=95 speed=30 strength=2 cost=20 dropChance=10 fps=8 cooldown=6 summon=1 ammoid=2100",
    "id=26 psd=wraith health=45 speed=46 strength=1 cost=12 dropChance=8 fps=10 cooldown=3 invisible=1",
    "id=27 psd=veilcaster health=65 speed=34 strength=2 cost=15 dropChance=8 fps=8 r=130 cooldown=2 invisibleArea=1",
    "id=28 psd=frostling health=55 speed=40 strength=1 cost=11 dropChance=6 fps=10 ice=1",
    "id=29 psd=slime health=50 speed=36 strength=1 cost=10 dropChance=6 fps=8 poisonImmun=1",
    "id=34 psd=charger health=50 speed=58 strength=2 cost=12 dropChance=6 fps=12 straight=1",
};

// The summoner's portal: it stays open "cooldown" seconds, lets a goblin
// out every "speed" seconds and shows its "onFire" effect meanwhile.
const std::vector<const char*> kSummonRecords = {
    "id=2100 cooldown=3 speed=1 onFire=portal_1",
};

std::vector<const char*> Joined(std::vector<const char*> a, const std::vector<const char*>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Towers: four families of a base record (level 0) and four tiers, ids as
// the ring menu keys its icons: X0000 base, X0001 and X0002 the straight
// tiers, X0100 and X0200 the two branches of one or two stars. "r" is the
// diameter of the range; "addons" are the words the ring shows as icons.
// Every shot kind has a tier: instant ("speed" -1: 20200, and the teleport
// beam of 30100, whose art has "s_point" and "base_point"), homing
// ("aimed"), straight with a splash (2001) and lobbed (2003, 30200).
// 36-38 announce the three first families on the hardcore intro; they are
// no building (type 2), so the ring never offers them.
const std::vector<const char*> kTowers = {
    "id=10000 type=1 levelid=0 require=0 psd=tower1_1 cost=90 tierCost=40 tierUpdates=1 tierK=0.15 strength=20 cooldown=2.2 r=300 speed=260 ammoid=2001 fps=10 splash=1 addons=splash",
    "id=10001 parent=10000 type=1 levelid=1 require=0 psd=tower1_2 cost=110 strength=30 cooldown=2.1 r=310 speed=270 ammoid=2001 fps=10 splash=1 addons=splash",
    "id=10002 parent=10000 type=1 levelid=2 require=1 psd=tower1_3 cost=160 strength=44 cooldown=2.0 r=330 speed=280 ammoid=2001 fps=10 splash=1 addons=splash",
    "id=10100 parent=10000 type=1 levelid=3 require=2 stars=1 psd=tower1_3 cost=240 strength=58 cooldown=1.9 r=340 speed=290 ammoid=2001 fps=10 splash=1 firesplash=1 fillColor=ffffc890 addons=splash/fsplash/star1",
    "id=10200 parent=10000 type=1 levelid=4 require=2 stars=2 psd=tower1_3 cost=260 strength=72 cooldown=2.4 r=360 speed=290 ammoid=2001 fps=10 splash=1 stun=1 fillColor=ffc8d8ff addons=splash/stun/star2",
    "id=20000 type=1 levelid=0 require=0 psd=tower2_1 cost=70 tierCost=30 tierUpdates=1 tierK=0.15 strength=8 cooldown=0.55 r=340 speed=520 ammoid=2004 fps=12 air=1 aimed=1 addons=air/aim",
    "id=20001 parent=20000 type=1 levelid=1 require=0 psd=tower2_2 cost=90 strength=11 cooldown=0.5 r=350 speed=540 ammoid=2004 fps=12 air=1 aimed=1 addons=air/aim",
    "id=20002 parent=20000 type=1 levelid=2 require=1 psd=tower2_3 cost=130 strength=15 cooldown=0.45 r=370 speed=560 ammoid=2004 fps=12 air=1 aimed=1 addons=air/aim",
    "id=20100 parent=20000 type=1 levelid=3 require=2 stars=1 psd=tower2_3 cost=200 strength=14 cooldown=0.45 r=380 speed=560 ammoid=2006 fps=12 air=1 aimed=1 dot=1 fillColor=ffb0ffb0 addons=air/dot/star1",
    "id=20200 parent=20000 type=1 levelid=4 require=2 stars=2 psd=tower2_3 cost=220 strength=24 cooldown=0.5 r=400 speed=-1 ammoid=2002 fps=12 air=1 aimed=1 fillColor=ffffb0a0 addons=air/aim/star2",
    "id=30000 type=1 levelid=0 require=0 psd=tower3_1 cost=120 tierCost=50 tierUpdates=1 tierK=0.15 strength=32 cooldown=1.3 r=280 speed=420 ammoid=2005 fps=16 aimed=1 rotating=1 addons=aim",
    "id=30001 parent=30000 type=1 levelid=1 require=0 psd=tower3_2 cost=140 strength=46 cooldown=1.2 r=290 speed=440 ammoid=2005 fps=16 aimed=1 rotating=1 addons=aim",
    "id=30002 parent=30000 type=1 levelid=2 require=1 psd=tower3_3 cost=190 strength=64 cooldown=1.1 r=300 speed=460 ammoid=2005 fps=16 aimed=1 rotating=1 addons=aim",
    "id=30100 parent=30000 type=1 levelid=3 require=2 stars=1 psd=tower3_3 cost=260 strength=60 cooldown=1.2 r=300 speed=-1 ammoid=2005 fps=16 aimed=1 rotating=1 teleportEnemy=1 fillColor=ffd0b0ff addons=aim/tele/star1",
    "id=30200 parent=30000 type=1 levelid=4 require=2 stars=2 psd=tower3_3 cost=300 strength=96 cooldown=1.1 r=320 speed=480 ammoid=2003 fps=16 aimed=1 rotating=1 splash=1 fillColor=ffffa080 addons=aim/splash/star2",
    "id=40000 type=1 levelid=0 require=0 psd=tower4_1 cost=100 tierCost=40 tierUpdates=1 tierK=0.15 strength=-1 r=300 speed=20 fps=10 boostTower=1 addons=boost",
    "id=40001 parent=40000 type=1 levelid=1 require=0 psd=tower4_2 cost=120 strength=-1 r=320 speed=28 fps=10 boostTower=1 addons=boost",
    "id=40002 parent=40000 type=1 levelid=2 require=1 psd=tower4_3 cost=160 strength=-1 r=340 speed=36 fps=10 boostTower=1 showInvisible=1 addons=boost",
    "id=40100 parent=40000 type=1 levelid=3 require=2 stars=1 psd=tower4_3 cost=180 strength=-1 cooldown=6 r=340 fps=10 showInvisible=1 goldIncome=15 health=20 fillColor=ffffe080 addons=gold/star1",
    "id=40200 parent=40000 type=1 levelid=4 require=2 stars=2 psd=tower4_3 cost=240 strength=-1 cooldown=0 r=380 speed=50 fps=10 boostTower=1 showInvisible=1 fillColor=ffa0e0ff addons=boost/star2",
    "id=36 type=2 levelid=0 require=0 psd=tower1_1 cost=90",
    "id=37 type=2 levelid=0 require=0 psd=tower2_1 cost=70",
    "id=38 type=2 levelid=0 require=0 psd=tower3_1 cost=120",
};

// Ammunition (2001-2003 burn, so only they hurt "fire_dmg_only" units) and
// the spells' records 3000-3004 (fire, ice, poison, stone, boost): for a
// spell "strength" is its damage or boost percentage, "speed" its duration,
// "r" its radius and "cooldown" its recharge.
const std::vector<const char*> kAmmo = {
    "id=2001 psd=ammo/shell r=60 aoe=1 fps=8 onAmmo=onFire onHit=explosion",
    "id=2002 psd=ammo/arrow fps=8 onAmmo=onFire onHit=lava_3",
    "id=2003 psd=ammo/ball r=50 aoe=1 fps=8 onAmmo=onFire onHit=explosion",
    "id=2004 psd=ammo/arrow fps=8 onHit=blow_bub",
    "id=2005 psd=ammo/ball fps=8 onHit=explosion",
    "id=2006 psd=ammo/bolt fps=8 onAmmo=onPoison onHit=blow_bub",
    "id=3000 psd=spell_fire r=90 fps=10 onAmmo=lava_3 strength=15 speed=4 cooldown=25 firesplash=1",
    "id=3001 psd=spell_ice r=110 fps=10 onAmmo=mg_00 strength=50 speed=5 cooldown=30 stun=1",
    "id=3002 psd=spell_poison r=90 fps=10 onAmmo=blow_bub strength=10 speed=5 cooldown=25 dot=1",
    "id=3003 psd=spell_stone r=80 fps=10 onAmmo=tr1 strength=30 speed=3 cooldown=35 splash=1 hold=1",
    "id=3004 psd=spell_boost fps=10 onAmmo=hammer strength=50 speed=8 cooldown=45 boostTower=1",
};

// Episode 0 is the demo; episode 1 stays locked by stars it can never
// reach in the demo; episode 2 is left out, so the select shows it coming.
const char* const kSetup =
    "-1;levels;hardcoreLevels;starsRequired;unused\n"
    "0;3;1;0;0\n"
    "1;3;1;30;0\n";

// Cumulative in play order: every row introduces towers (with their tiers,
// which the tower menu checks one by one); the first row also lists the
// spells' records.
const char* const kUnlocks =
    "0;0;10000,10001,10002,20000,20001,20002,3000,3001,3002,3003,3004\n"
    "0;1;30000,30001,30002,10100,20100\n"
    "0;2;40000,40001,40002,10200,20200,30100,30200,40100,40200\n";

// comment; record; face; cooldown curtain; spell id (boost last: it is cast
// at once).
const char* const kSpells =
    "#;record;face;curtain;spell\n"
    "fire;3000;td/data/spells/fire;td/data/spells/fire_cd;0\n"
    "ice;3001;td/data/spells/ice;td/data/spells/ice_cd;1\n"
    "poison;3002;td/data/spells/poison;td/data/spells/poison_cd;2\n"
    "stone;3003;td/data/spells/stone;td/data/spells/stone_cd;3\n"
    "boost;3004;td/data/spells/boost;td/data/spells/boost_cd;4\n";

// Shop upgrades: section 0 towers, 1 spells, 2 the level. A step's values
// are totals at that level; "cost_r" is its price in gems.
struct UpgradeRow {
  int id;
  int section;
  const char* icon;
  int unlockLevel;
  std::vector<int> targets;
  const char* attribute;
  std::vector<int> values;
  std::vector<int> gems;
};

const std::vector<int> kArtillery = {10000, 10001, 10002, 10100, 10200};
const std::vector<int> kDart = {20000, 20001, 20002, 20100, 20200};
const std::vector<int> kCannon = {30000, 30001, 30002, 30100, 30200};
const std::vector<int> kSupport = {40000, 40001, 40002, 40100, 40200};

const std::vector<UpgradeRow> kUpgrades = {
    // id sec icon               unlock targets      attribute       values                 gems
    {1, 0, "upgrades/arrows", 0, kDart, "strength", {10, 20, 30, 40, 50}, {2, 4, 6, 9, 12}},
    {2, 0, "upgrades/shells", 0, kArtillery, "strength", {10, 20, 30, 40, 50}, {2, 4, 6, 9, 12}},
    {3, 0, "upgrades/masonry", 0, kArtillery, "cost", {-5, -10, -15}, {3, 5, 8}},
    {4, 0, "upgrades/longbow", 0, kDart, "radius", {5, 10, 15}, {3, 5, 8}},
    {7, 0, "upgrades/quickhands", 0, kArtillery, "cooldown", {10, 20}, {4, 8}},
    {5, 0, "upgrades/gunpowder", 1, kCannon, "strength", {10, 20, 30}, {4, 7, 10}},
    {6, 0, "upgrades/crystals", 2, kSupport, "radius", {10, 20}, {5, 9}},
    {10, 1, "upgrades/fire", 0, {3000}, "strength", {20, 40, 60}, {3, 6, 9}},
    {11, 1, "upgrades/frost", 0, {3001}, "speed", {20, 40}, {3, 6}},
    {12, 1, "upgrades/warcry", 0, {3004}, "cooldown", {10, 20}, {4, 8}},
    {20, 2, "upgrades/walls", 0, {-1}, "maxHP", {2, 4, 6, 8, 10}, {2, 4, 6, 8, 10}},
    {21, 2, "upgrades/bounty", 0, {-1}, "enemyCost", {10, 20, 30}, {4, 8, 12}},
    {22, 2, "upgrades/chest", 0, {-1}, "startBudget", {10, 15, 20, 25}, {3, 6, 9, 12}},
};

std::string UpgradesXml() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<upgrades>\n";
  for (const UpgradeRow& u : kUpgrades) {
    xml += "  <upgrade id=\"" + std::to_string(u.id) + "\" section=\"" + std::to_string(u.section) + "\" icon=\"" +
           u.icon + "\">\n";
    xml += "    <unlock episode=\"0\" level=\"" + std::to_string(u.unlockLevel) + "\"/>\n    <targets>";
    for (int t : u.targets) xml += "<target id=\"" + std::to_string(t) + "\"/>";
    xml += "</targets>\n    <steps>\n";
    for (size_t k = 0; k < u.values.size(); ++k) {
      xml += "      <step cost_g=\"0\" cost_r=\"" + std::to_string(u.gems[k]) + "\"><attributes><value name=\"" +
             u.attribute + "\" value=\"" + std::to_string(u.values[k]) + "\"/></attributes></step>\n";
    }
    xml += "    </steps>\n  </upgrade>\n";
  }
  return xml + "</upgrades>\n";
}

} // namespace

namespace {
std::vector<int> IdsOf(const std::vector<const char*>& records, int below) {
  std::vector<int> ids;
  for (const char* text : records) {
    for (const auto& field : Parse(text)) {
      if (field.first == "id" && std::stoi(field.second) < below) ids.push_back(std::stoi(field.second));
    }
  }
  return ids;
}
} // namespace

std::vector<DemoUpgrade> DemoUpgrades() {
  std::vector<DemoUpgrade> upgrades;
  for (const UpgradeRow& u : kUpgrades) upgrades.push_back({u.id, u.section, u.icon, u.attribute, u.values});
  return upgrades;
}

std::vector<int> DemoTowerIds() { return IdsOf(kTowers, 1 << 30); }
std::vector<int> DemoUnitIds() { return IdsOf(Joined(kUnits, kAbilityUnits), 1 << 30); }
std::vector<int> DemoAmmoIds() { return IdsOf(kAmmo, 3000); }

std::vector<int> DemoIntroducedIds() {
  // The third field of every unlock row, then the hardcore intro's three.
  std::vector<int> ids;
  std::istringstream rows(kUnlocks);
  std::string row;
  while (std::getline(rows, row)) {
    const size_t at = row.find(';', row.find(';') + 1);
    if (at == std::string::npos) continue;
    std::istringstream list(row.substr(at + 1));
    std::string id;
    while (std::getline(list, id, ',')) {
      if (!id.empty()) ids.push_back(std::stoi(id));
    }
  }
  for (int id : {36, 37, 38}) ids.push_back(id);
  return ids;
}

void WriteLevelSheets(const DataTree& tree) {
  tree.WriteText("td/units_sheet.csv", Text(Joined(kUnits, kAbilityUnits)));
  tree.WriteText("td/towers_sheet.csv", Text(kTowers));
  tree.WriteText("td/ammo_sheet.csv", Text(Joined(kAmmo, kSummonRecords)));
  tree.WriteText("td/setup_sheet.csv", kSetup);
  tree.WriteText("td/unlocks.csv", kUnlocks);
  tree.WriteText("td/spells_sheet.csv", kSpells);
  tree.WriteText("td/upgrades.xml", UpgradesXml());
}

} // namespace datagen
