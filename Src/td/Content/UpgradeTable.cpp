/*
 * Parses the upgrade list once, in the constructor, and afterwards only answers questions about
 * it. The three apply methods turn bought levels into numbers: the progress record gives a level,
 * the level is an index into an upgrade's steps, and the step gives percentages by name.
 * applyToProto and applyToTower both go through takenSteps, which filters by level availability
 * and target id, while applyLevelWide walks the table itself. Results go into the caller's
 * objects, so applying twice to the same record adds the bonuses twice.
 */
#include "Content/UpgradeTable.h"

#include "Content/PlayerProgress.h"
#include "Level/NamedValues.h"
#include "Level/TDProto.h"
#include "Level/UnlockTable.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Base/Log.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

using tinyxml2::XMLElement;

namespace {

// The percentage of a value, worked out in double as value x percent / 100:
// a float tenth (0.1f x 150 is a little over 15) would tip the rounding of
// whole results.
double percentOf(float percent, float value) {
  return static_cast<double>(percent) * static_cast<double>(value) / 100.0;
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// NamedValues, and the unique_ptr needs the complete type to delete it.
UpgradeStep::UpgradeStep() = default;
UpgradeStep::~UpgradeStep() = default;

float UpgradeStep::value(const char* name) const { return attributes ? attributes->getFloat(name) : 0.0f; }

// The index comes straight from the progress record, so a negative or too large level has to give
// null; callers read null as nothing bought.
const UpgradeStep* Upgrade::step(int index) const {
  if (index < 0 || index >= static_cast<int>(steps.size())) return nullptr;
  return steps[static_cast<size_t>(index)].get();
}

// One matching target is enough, and an empty target list is never available. Without an unlock
// table only a -1 target can succeed.
bool Upgrade::isAvailable(bool byProgress, const UpgradeQuery& query) const {
  for (int32_t target : targets) {
    if (target == -1) return true;
    if (!query.unlocks) continue;
    if (byProgress) {
      if (query.progress && query.unlocks->isUnlocked(target, *query.progress)) return true;
    } else if (query.unlocks->isAvailableInLevel(target, query.place)) {
      return true;
    }
  }
  return false;
}

UpgradeTable::UpgradeTable(const std::wstring& path) {
  const std::string text = file::ReadTextFile(path);
  tinyxml2::XMLDocument document;
  if (text.empty() || document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
    OE_LOG(L"upgrades: cannot read %s\n", path);
    return;
  }
  const XMLElement* root = document.FirstChildElement("upgrades");
  if (!root) {
    OE_LOG(L"upgrades: no upgrades element in %s\n", path);
    return;
  }
  for (const XMLElement* u = root->FirstChildElement("upgrade"); u; u = u->NextSiblingElement()) {
    auto upgrade = std::make_unique<Upgrade>();
    upgrade->id = u->IntAttribute("id", 0);
    upgrade->section = u->IntAttribute("section", 0);
    const char* icon = u->Attribute("icon");
    upgrade->icon = base::ToWide(icon ? icon : "", base::Utf8);
    if (const XMLElement* unlock = u->FirstChildElement("unlock")) {
      upgrade->unlockEpisode = unlock->IntAttribute("episode", 0);
      upgrade->unlockLevel = unlock->IntAttribute("level", 0);
    }
    if (const XMLElement* targets = u->FirstChildElement("targets")) {
      for (const XMLElement* t = targets->FirstChildElement("target"); t; t = t->NextSiblingElement()) {
        upgrade->targets.push_back(t->IntAttribute("id", 0));
      }
    }
    if (const XMLElement* steps = u->FirstChildElement("steps")) {
      // File order is level order: the first step element becomes index 0, the one a bought level
      // of 0 selects.
      for (const XMLElement* s = steps->FirstChildElement("step"); s; s = s->NextSiblingElement()) {
        auto step = std::make_unique<UpgradeStep>();
        step->cost_g = s->IntAttribute("cost_g", 0);
        step->cost_r = s->IntAttribute("cost_r", 0);
        if (const XMLElement* attributes = s->FirstChildElement("attributes")) {
          step->attributes = std::make_unique<NamedValues>(attributes);
        }
        upgrade->steps.push_back(std::move(step));
      }
    }
    mUpgrades.push_back(std::move(upgrade));
  }
}

UpgradeTable::~UpgradeTable() = default;

// With duplicate ids the first in file order wins. The pointer stays valid as long as the table,
// which is filled only in the constructor.
const Upgrade* UpgradeTable::find(int id) const {
  for (const auto& u : mUpgrades) {
    if (u->id == id) return u.get();
  }
  return nullptr;
}

void UpgradeTable::collectBySection(int section, std::vector<const Upgrade*>& out) const {
  for (const auto& u : mUpgrades) {
    if (u->section == section) out.push_back(u.get());
  }
}

std::vector<int> UpgradeTable::ids() const {
  std::vector<int> out;
  for (const auto& u : mUpgrades) out.push_back(u->id);
  return out;
}

// An upgrade whose only target is -1 passes the availability test but fails the id search, so
// level-wide upgrades do not reach ordinary records here.
std::vector<const UpgradeStep*> UpgradeTable::takenSteps(int recordId, const UpgradeQuery& query) const {
  std::vector<const UpgradeStep*> taken;
  if (!query.progress) return taken;
  for (const auto& u : mUpgrades) {
    if (!u->isAvailable(false, query)) continue;
    if (std::find(u->targets.begin(), u->targets.end(), recordId) == u->targets.end()) continue;
    if (const UpgradeStep* s = u->step(query.progress->getUpgradeLevel(u->id))) taken.push_back(s);
  }
  return taken;
}

// Percentages compound when several steps apply: a radius of 100 with steps of 10 and 20 becomes
// 110, then 132.
void UpgradeTable::applyToProto(TDProto& p, const UpgradeQuery& query) const {
  for (const UpgradeStep* s : takenSteps(p.id, query)) {
    p.r += static_cast<float>(percentOf(s->value("radius"), p.r));
    // Rounding differs by field. Strength 10 with 15 percent gains 1.5, rounded up to 2; cost 75
    // with -10 changes by -7.5, rounded down to -8; income 25 with 10 percent gains 2.5, cut to 2.
    p.strength += static_cast<float>(std::ceil(percentOf(s->value("strength"), p.strength)));
    p.cost += static_cast<float>(std::floor(percentOf(s->value("cost"), p.cost)));
    p.cooldown -= static_cast<float>(percentOf(s->value("cooldown"), p.cooldown));
    p.goldIncome += static_cast<int32_t>(std::trunc(percentOf(s->value("goldIncome"), static_cast<float>(p.goldIncome))));
    p.speed += static_cast<float>(std::floor(percentOf(s->value("speed"), p.speed)));
  }
}

// Each step is measured against the unchanged tier, so bonuses add up instead of compounding:
// radius 100 with steps of 10 and 20 gives a boost of 30.
void UpgradeTable::applyToTower(int towerId, const TDProto& tier, TDProto& boost, const UpgradeQuery& query) const {
  for (const UpgradeStep* s : takenSteps(towerId, query)) {
    boost.r += static_cast<float>(percentOf(s->value("radius"), tier.r));
    boost.strength += static_cast<float>(std::ceil(percentOf(s->value("strength"), tier.strength)));
    // The tower fires every tier cooldown - boost cooldown, so a bought
    // shorter cooldown adds to the boost: the built tower then fires as
    // often as the upgraded record's copy promises.
    boost.cooldown += static_cast<float>(percentOf(s->value("cooldown"), tier.cooldown));
  }
}

void UpgradeTable::applyLevelWide(LevelWideValues& values, const UpgradeQuery& query) const {
  if (!query.progress) return;
  for (const auto& u : mUpgrades) {
    // The first target alone decides whether an upgrade counts as level-wide here.
    if (u->targets.empty() || u->targets.front() != -1) continue;
    const UpgradeStep* s = u->step(query.progress->getUpgradeLevel(u->id));
    if (!s) continue;
    const float maxHP = s->value("maxHP");
    const float enemyCost = s->value("enemyCost");
    const float startBudget = s->value("startBudget");
    // A name the step lacks reads 0 and is passed over, so it does not wipe what an earlier
    // upgrade set. An enemyCost of 50 gives a factor of 0.5.
    if (maxHP > 0) values.extraLives = static_cast<int>(maxHP);
    if (enemyCost > 0) values.enemyCostFactor = enemyCost / 100.0f;
    if (startBudget > 0) values.startBudgetFactor = startBudget / 100.0f;
  }
}
