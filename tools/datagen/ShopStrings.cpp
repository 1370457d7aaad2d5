/*
 * Turns the upgrade rows from DemoUpgrades into shop strings, so the texts quote the same numbers
 * as the upgrade sheet. Each row gets a name looked up by id, a line per step worded by Effect,
 * and a completion text that repeats the last step. An id or attribute without wording throws, so
 * a new upgrade needs its entry here as well.
 */
#include "ShopStrings.h"

#include "SheetsGenerator.h"

#include <map>
#include <stdexcept>

namespace datagen {

namespace {

// The name shown on each upgrade's plate, by upgrade id.
const std::map<int, std::string> kNames = {
    {1, "Sharp Arrows"}, {2, "Heavy Shells"},  {3, "Masonry"},     {4, "Longbows"},
    {5, "Black Powder"}, {6, "Crystal Focus"}, {7, "Quick Hands"}, {10, "Firestorm"},  {11, "Deep Frost"},
    {12, "War Cry"},     {20, "Stone Walls"},  {21, "Bounty"},     {22, "War Chest"},
};

// What one step's value does, by the attribute it sets.
std::string Effect(const std::string& attribute, int value) {
  // The sign is split off because its wording depends on the attribute; zero counts as positive.
  const std::string number = std::to_string(value < 0 ? -value : value);
  const std::string sign = value < 0 ? "-" : "+";
  if (attribute == "strength") return "Damage " + sign + number + "%";
  if (attribute == "radius") return "Range " + sign + number + "%";
  if (attribute == "cost") return "Build price " + sign + number + "%";
  // The sign is turned round here: a positive value is worded as a shorter reload, so 10 gives
  // "Reload time -10%".
  if (attribute == "cooldown") return "Reload time " + (value < 0 ? std::string("+") : "-") + number + "%";
  if (attribute == "speed") return "Speed " + sign + number + "%";
  if (attribute == "goldIncome") return "Income " + sign + number + "%";
  if (attribute == "maxHP") return sign + number + " lives in every level";
  if (attribute == "enemyCost") return "Gold per kill " + sign + number + "%";
  if (attribute == "startBudget") return "Starting gold " + sign + number + "%";
  throw std::runtime_error("no shop text for the upgrade attribute " + attribute);
}

} // namespace

std::vector<std::pair<std::string, std::string>> UpgradeTexts() {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const DemoUpgrade& upgrade : DemoUpgrades()) {
    const auto name = kNames.find(upgrade.id);
    if (name == kNames.end()) throw std::runtime_error("no shop name for upgrade " + std::to_string(upgrade.id));
    const std::string key = "upgrade_" + std::to_string(upgrade.id) + "_";
    texts.emplace_back(key + "name", name->second);
    for (size_t k = 0; k < upgrade.values.size(); ++k) {
      texts.emplace_back(key + "step" + std::to_string(k), Effect(upgrade.attribute, upgrade.values[k]));
    }
    // A step's value is a total, so the last one describes the whole upgrade: 10 to 50 strength
    // ends as "Fully upgraded: Damage +50%".
    const std::string last =
        upgrade.values.empty() ? std::string() : ": " + Effect(upgrade.attribute, upgrade.values.back());
    texts.emplace_back(key + "complete", "Fully upgraded" + last);
  }
  return texts;
}

} // namespace datagen
