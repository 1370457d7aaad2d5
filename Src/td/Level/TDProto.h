#pragma once
// One definition record: a tower (with its tiers as child records), a unit
// kind, an ammunition or a spell, as read from the definition sheets. The
// table keeps the records and nobody changes them; code that needs changed
// numbers (shop upgrades) takes a copy with createUpgraded and owns it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class AnimSet;
class TDProtoTable;
class UpgradeTable;
struct UpgradeQuery;

// Finds or makes the animation set of a record's element ("psd"/"img");
// the level controller passes the resource registry's lookup.
using AnimSetResolver = std::function<AnimSet*(const tinyxml2::XMLElement*)>;

class TDProto {
 public:
  TDProto() = default;
  TDProto(const TDProto&) = delete;
  TDProto& operator=(const TDProto&) = delete;
  TDProto(TDProto&&) = default;
  TDProto& operator=(TDProto&&) = default;
  ~TDProto() = default;

  // The record of an element's attributes; with tiers, every child element
  // becomes a tier record (read without tiers of its own).
  static std::unique_ptr<TDProto> loadFromXML(const tinyxml2::XMLElement* element, bool withTiers,
                                              const AnimSetResolver& resolveSet = nullptr);
  // Every member but the tiers; the animation set is shared.
  void assign(const TDProto& other);
  // A copy of the record of that id with the player's bought upgrades
  // applied, or null when no record has the id.
  static std::unique_ptr<TDProto> createUpgraded(int id, const TDProtoTable& table, const UpgradeTable* upgrades,
                                                 const UpgradeQuery& query);

  // Sheet rows only: the top-level row this row is a tier of; -1 (also for
  // an empty or unreadable field) for a top-level row.
  int32_t parent = -1;
  int32_t type = 0;
  int32_t id = 0;
  float strength = 0;
  float cooldown = 0;
  float health = 0;
  float speed = 0;
  float r = 0;
  std::string special;
  std::string psd;
  bool haste_buff = false;
  bool fire_dmg_only = false;
  float explodeStr = 0;
  float explodeRadius = 0;
  bool debufftower = false;
  bool poisonImmun = false;
  bool regen = false;
  bool raiseDead = false;
  bool invisible = false;
  bool invisibleArea = false;
  bool blocktower = false;
  bool healer = false;
  bool commander = false;
  bool summon = false;
  bool carrier = false;
  bool straight = false;
  bool ice = false;
  bool stone = false;
  bool pierce = false;
  bool splash = false;
  bool firesplash = false;
  bool dot = false;
  bool aoe = false;
  bool hold = false;
  bool stun = false;
  bool boostTower = false;
  bool showInvisible = false;
  // Only the integer 1 makes a flyer (or an anti-air tier).
  bool air = false;
  bool aimed = false;
  bool rotating = false;
  int32_t ammoid = 0;
  int32_t tierUpdates = 0;
  float tierK = 0;
  float cost = 0;
  float tierCost = 0;
  int32_t require = 0;
  int32_t levelid = 0;
  int32_t level = 0;
  float fps = 0;
  float timeout = 0;
  bool teleportEnemy = false;
  int32_t goldIncome = 0;
  int32_t stars = 0;
  int32_t dropChance = 0;
  // 0xAARRGGBB; opaque white when absent.
  uint32_t fillColor = 0xFFFFFFFFu;
  std::string onFire;
  std::string onAmmo;
  std::string onHit;
  std::string addons;
  std::vector<std::string> addonList;
  std::vector<std::unique_ptr<TDProto>> tiers;
  AnimSet* animSet = nullptr;

  // A unit kind that blocks or weakens the towers near it.
  bool affectsTowers() const { return blocktower || debufftower; }
};

// An integer attribute as the XML library's query reads it ("%d": only a
// leading number counts); absent or unreadable gives the fallback.
int32_t readIntAttribute(const tinyxml2::XMLElement* element, const char* name, int32_t fallback);

// "ffffffff" style text as a colour: every character is a hexadecimal digit
// (anything else counts 0); of more than eight digits the last eight count.
uint32_t parseFillColor(const std::string& text);
