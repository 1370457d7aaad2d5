/*
 * Turns a definition element into a record and makes changed copies of records. loadFromXML reads
 * each attribute by name through small readers that fall back to a default when the text is absent
 * or does not start with a number, then calls itself once per child to build the tiers.
 * createUpgraded looks a record up in the table, copies it with assign and lets the upgrade table
 * change the copy, so the table's own record stays as loaded.
 */
#include "Level/TDProto.h"

#include "Content/UpgradeTable.h"
#include "Level/TDProtoTable.h"

#include "Ostrane/Core/Base/Tokenizer.h"

#include <tinyxml2.h>

#include <cctype>

namespace {

using tinyxml2::XMLElement;

// Whether text starts with a decimal number as the C conversions read it:
// blanks first, then a sign, then digits.
bool hasLeadingNumber(const char* text, bool allowPoint) {
  while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
  // One sign at most, with the digits right after it: "-5" passes, "- 5" and "--5" do not.
  if (*text == '+' || *text == '-') ++text;
  if (std::isdigit(static_cast<unsigned char>(*text))) return true;
  // A number may begin with its point when a float is read: ".5" passes, a lone "." does not.
  return allowPoint && *text == '.' && std::isdigit(static_cast<unsigned char>(text[1]));
}

// A value that does not parse leaves the default, as the XML library's
// attribute queries do; the numbers themselves are clamped to their range.
int32_t readInt(const XMLElement* e, const char* name, int32_t fallback) { return readIntAttribute(e, name, fallback); }

float readFloat(const XMLElement* e, const char* name, float fallback) {
  const char* v = e->Attribute(name);
  // The check looks at the start of the text and not at the rest, so "12abc" goes on to the parser
  // while "abc", "nan" and an empty text give the fallback.
  if (!v || !hasLeadingNumber(v, true)) return fallback;
  return base::ParseFloat(v);
}

bool readBool(const XMLElement* e, const char* name) {
  const char* v = e->Attribute(name);
  if (!v) return false;
  // A leading number decides before the word is looked at: "0" is false, "2" and "-1" are true.
  // Without a number the text must be exactly "true", so "True" and "yes" read as false.
  if (hasLeadingNumber(v, false)) return base::ParseInt(v) != 0;
  return std::string(v) == "true";
}

std::string readText(const XMLElement* e, const char* name) {
  const char* v = e->Attribute(name);
  // An absent attribute and an empty one both come out as an empty string.
  return v ? v : "";
}

} // namespace

int32_t readIntAttribute(const XMLElement* e, const char* name, int32_t fallback) {
  const char* v = e->Attribute(name);
  // No decimal point is allowed at the start, so ".5" gives the fallback here although readFloat
  // accepts it.
  if (!v || !hasLeadingNumber(v, false)) return fallback;
  return base::ParseInt(v);
}

// Digits are shifted in from the right, so a short text fills the low bytes: "ff8000" becomes
// 0x00FF8000 with a zero alpha byte, and an empty text becomes 0.
uint32_t parseFillColor(const std::string& text) {
  uint32_t value = 0;
  for (char c : text) {
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    value = value * 16u + digit;  // unsigned: keeps the last eight digits
  }
  return value;
}

// The element must not be null. Attributes are looked up by name, so their order in the element
// does not matter, and the record returned belongs to the caller.
std::unique_ptr<TDProto> TDProto::loadFromXML(const XMLElement* e, bool withTiers, const AnimSetResolver& resolveSet) {
  auto p = std::make_unique<TDProto>();
  // An empty or unreadable "parent" is a top-level row, as the sheet reader
  // files it; reading it as 0 would make the sell refund add the cost of
  // whatever record has id 0.
  p->parent = readInt(e, "parent", -1);
  p->type = readInt(e, "type", 0);
  p->id = readInt(e, "id", 0);
  p->strength = readFloat(e, "strength", 0);
  p->cooldown = readFloat(e, "cooldown", 0);
  p->health = readFloat(e, "health", 0);
  p->speed = readFloat(e, "speed", 0);
  p->r = readFloat(e, "r", 0);
  p->special = readText(e, "special");
  p->psd = readText(e, "psd");
  p->haste_buff = readBool(e, "haste_buff");
  p->fire_dmg_only = readBool(e, "fire_dmg_only");
  p->explodeStr = readFloat(e, "explodeStr", 0);
  p->explodeRadius = readFloat(e, "explodeRadius", 0);
  // Read as a number and not with readBool: "0.3" sets the flag, while "true" does not start with
  // a number and leaves it false.
  p->debufftower = readFloat(e, "debufftower", 0) != 0.0f;
  p->poisonImmun = readBool(e, "poisonImmun");
  p->regen = readBool(e, "regen");
  p->raiseDead = readBool(e, "raiseDead");
  p->invisible = readBool(e, "invisible");
  p->invisibleArea = readBool(e, "invisibleArea");
  p->blocktower = readBool(e, "blocktower");
  p->healer = readBool(e, "healer");
  p->commander = readBool(e, "commander");
  p->summon = readBool(e, "summon");
  p->carrier = readBool(e, "carrier");
  p->straight = readBool(e, "straight");
  p->ice = readBool(e, "ice");
  p->stone = readBool(e, "stone");
  p->pierce = readBool(e, "pierce");
  p->splash = readBool(e, "splash");
  p->firesplash = readBool(e, "firesplash");
  p->dot = readBool(e, "dot");
  p->aoe = readBool(e, "aoe");
  p->hold = readBool(e, "hold");
  p->stun = readBool(e, "stun");
  p->boostTower = readBool(e, "boostTower");
  p->showInvisible = readBool(e, "showInvisible");
  // The integer reading decides: "true" and "2" are no flyers.
  p->air = readInt(e, "air", 0) == 1;
  p->aimed = readBool(e, "aimed");
  p->rotating = readBool(e, "rotating");
  p->ammoid = readInt(e, "ammoid", 0);
  p->tierUpdates = readInt(e, "tierUpdates", 0);
  p->tierK = readFloat(e, "tierK", 0);
  p->cost = readFloat(e, "cost", 0);
  p->tierCost = readFloat(e, "tierCost", 0);
  p->require = readInt(e, "require", 0);
  p->levelid = readInt(e, "levelid", 0);
  p->level = readInt(e, "level", 0);
  p->fps = readFloat(e, "fps", 0);
  p->timeout = readFloat(e, "timeout", 0);
  p->teleportEnemy = readBool(e, "teleportEnemy");
  p->goldIncome = readInt(e, "goldIncome", 0);
  p->stars = readInt(e, "stars", 0);
  p->dropChance = readInt(e, "dropChance", 0);
  const char* color = e->Attribute("fillColor");
  // White stands in for an absent attribute; one that is present but empty goes to parseFillColor
  // as it is and gives 0.
  p->fillColor = parseFillColor(color ? color : "ffffffff");
  p->onFire = readText(e, "onFire");
  p->onAmmo = readText(e, "onAmmo");
  p->onHit = readText(e, "onHit");
  p->addons = readText(e, "addons");
  // The whole text stays in addons, and its parts go to addonList in their order: "a/b" gives "a"
  // and "b".
  base::Tokenizer words(p->addons, '/', true);
  std::string word;
  while (words.Next(word)) p->addonList.push_back(word);
  // Without a resolver the animation set stays null. Tiers are given the same resolver and so look
  // up sets of their own.
  if (resolveSet) p->animSet = resolveSet(e);
  if (withTiers) {
    for (const XMLElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
      // Passing false ends the recursion after one level: children of a tier element are not read.
      p->tiers.push_back(loadFromXML(child, false, resolveSet));
    }
  }
  return p;
}

// Copies member by member, since the tiers are held by unique_ptr and rule out a plain copy. A
// member added to the class must be added here too, or the records from createUpgraded will carry
// its default value. The target keeps the tiers it had.
void TDProto::assign(const TDProto& o) {
  std::vector<std::unique_ptr<TDProto>> ownTiers;
  ownTiers.swap(tiers);
  parent = o.parent;
  type = o.type;
  id = o.id;
  strength = o.strength;
  cooldown = o.cooldown;
  health = o.health;
  speed = o.speed;
  r = o.r;
  special = o.special;
  psd = o.psd;
  haste_buff = o.haste_buff;
  fire_dmg_only = o.fire_dmg_only;
  explodeStr = o.explodeStr;
  explodeRadius = o.explodeRadius;
  debufftower = o.debufftower;
  poisonImmun = o.poisonImmun;
  regen = o.regen;
  raiseDead = o.raiseDead;
  invisible = o.invisible;
  invisibleArea = o.invisibleArea;
  blocktower = o.blocktower;
  healer = o.healer;
  commander = o.commander;
  summon = o.summon;
  carrier = o.carrier;
  straight = o.straight;
  ice = o.ice;
  stone = o.stone;
  pierce = o.pierce;
  splash = o.splash;
  firesplash = o.firesplash;
  dot = o.dot;
  aoe = o.aoe;
  hold = o.hold;
  stun = o.stun;
  boostTower = o.boostTower;
  showInvisible = o.showInvisible;
  air = o.air;
  aimed = o.aimed;
  rotating = o.rotating;
  ammoid = o.ammoid;
  tierUpdates = o.tierUpdates;
  tierK = o.tierK;
  cost = o.cost;
  tierCost = o.tierCost;
  require = o.require;
  levelid = o.levelid;
  level = o.level;
  fps = o.fps;
  timeout = o.timeout;
  teleportEnemy = o.teleportEnemy;
  goldIncome = o.goldIncome;
  stars = o.stars;
  dropChance = o.dropChance;
  fillColor = o.fillColor;
  onFire = o.onFire;
  onAmmo = o.onAmmo;
  onHit = o.onHit;
  addons = o.addons;
  addonList = o.addonList;
  // Just the pointer is copied. The destructor does not delete the set, so several records can
  // point to the same one.
  animSet = o.animSet;
  tiers.swap(ownTiers);
}

std::unique_ptr<TDProto> TDProto::createUpgraded(int id, const TDProtoTable& table, const UpgradeTable* upgrades,
                                                 const UpgradeQuery& query) {
  // The lookup also goes through tiers, so the id may be that of a tier as well as of a top-level
  // record.
  const TDProto* source = table.find(id);
  if (!source) return nullptr;
  // The new record starts with no tiers and assign brings none, so whoever needs the tiers must
  // take them from the table's record.
  auto copy = std::make_unique<TDProto>();
  copy->assign(*source);
  // With no upgrade table the caller still gets a copy of its own, with the numbers of the sheet.
  if (upgrades) upgrades->applyToProto(*copy, query);
  return copy;
}
