// The generated demo sheets load into the tables with every record, row and
// upgrade the game relies on.
#include "content/ContentTestSupport.h"

#include "Content/PlayerProgress.h"
#include "Content/UpgradeTable.h"
#include "Level/DefinitionSheets.h"
#include "Level/EpisodeSetup.h"
#include "Level/TDProtoTable.h"
#include "Level/TDSpellTable.h"
#include "Level/TierChainCost.h"
#include "Level/UnlockTable.h"

#include "files/FileTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace {

using contenttest::ContentTest;
namespace fs = contenttest::fs;
using contenttest::TestHost;

// The data generator writes a full set of demo files into the test's folder, and the tests then
// check that the tables built from them agree with each other and with the art and the sounds.
// SetUp has to run the generator before it loads the definitions, and a failed run ends the test
// there. Lookups go through the shared definition table, while unlocks, spells, episodes and
// upgrades are read by the tests that need them. What is checked is mostly that references
// resolve: ids, picture sets, sound tags and upgrade targets.
class DemoSheetsTest : public ContentTest {
 protected:
  void SetUp() override {
    // The base comes first because the command below uses its mRoot as the output folder.
    ContentTest::SetUp();
    const std::string command = std::string(DATAGEN_EXE) + " " + mRoot.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    table.reset(loadDefinitionSheets(nullptr));
  }
  // Every record with its tiers.
  std::vector<const TDProto*> All() const {
    // The pointers are borrowed from the table and end with it. One level of tiers is enough,
    // since a row that names a tier as its parent is not nested any deeper.
    std::vector<const TDProto*> all;
    for (const auto& r : table->records) {
      all.push_back(r.get());
      for (const auto& t : r->tiers) all.push_back(t.get());
    }
    return all;
  }
  // Whether some picture folder of the generated art has a layer group of
  // that name ("td/<psd>" sets come from groups or folders of that name).
  bool ArtHas(const std::string& psd) const {
    if (fs::exists(mRoot / "td" / psd)) return true;
    for (const auto& entry : fs::recursive_directory_iterator(mRoot / "td")) {
      if (entry.path().filename() != "layers.xml") continue;
      // The opening quote and the slash enclose the whole group name, so a longer name that merely
      // ends in the same letters does not count as a match.
      if (filetest::ReadBytes(entry.path()).find("\"" + psd + "/") != std::string::npos) return true;
    }
    return false;
  }

  std::unique_ptr<TDProtoTable> table;
};

TEST_F(DemoSheetsTest, DefinitionsHoldEveryRecordTheGameUses) {
  const std::vector<const TDProto*> all = All();
  std::set<int> ids;
  // The insertion reports false for an id seen before. Tiers and top-level records share one
  // number space here, as find looks through both and can return just one record for an id.
  for (const TDProto* p : all) EXPECT_TRUE(ids.insert(p->id).second) << "id " << p->id << " twice";

  for (int unit : {0, 11, 39}) EXPECT_NE(table->find(unit), nullptr) << unit;
  // One flyer among the kinds is enough. The null check comes first because a kind may be absent
  // from the sheets.
  auto flies = [&](std::initializer_list<int> kinds) {
    return std::any_of(kinds.begin(), kinds.end(), [&](int k) { return table->find(k) && table->find(k)->air; });
  };
  EXPECT_TRUE(flies({3, 30, 31, 38})) << "a small flyer with its shadow";
  EXPECT_TRUE(flies({10, 32, 33})) << "a big flyer with its shadow";
  for (int hardcore : {36, 37, 38}) EXPECT_NE(table->find(hardcore), nullptr) << hardcore;
  for (int ammo : {2001, 2002, 2003, 3000, 3001, 3002, 3003, 3004}) EXPECT_NE(table->find(ammo), nullptr) << ammo;

  // These are the words allowed in the addons of a tier; a misspelt word in the sheet fails here.
  const std::set<std::string> ringWords = {"dot", "aim", "splash", "fsplash", "stun", "boost",
                                           "gold", "tele", "air", "star1", "star2"};
  for (int family : {10000, 20000, 30000, 40000}) {
    SCOPED_TRACE(family);
    const TDProto* base = table->find(family);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->type, 1);
    EXPECT_EQ(base->parent, -1) << "an empty parent: the sell refund adds nothing";
    std::vector<int> tierIds;
    std::vector<const TDProto*> tiers;
    for (const auto& t : base->tiers) {
      tierIds.push_back(t->id);
      tiers.push_back(t.get());
      EXPECT_EQ(t->parent, family);
    }
    // The order counts as well as the ids: family 10000 must list 10001, 10002, 10100, 10200. The
    // price check that follows picks the first three tiers by index.
    EXPECT_EQ(tierIds, (std::vector<int>{family + 1, family + 2, family + 100, family + 200}));
    // Both branches are reached through the two straight tiers.
    EXPECT_FLOAT_EQ(tierChainCost(0, tiers, table->find(family + 100)),
                    tiers[0]->cost + tiers[1]->cost + tiers[2]->cost);
    for (const TDProto* p : tiers) {
      for (const std::string& word : p->addonList) EXPECT_TRUE(ringWords.count(word)) << p->id << " " << word;
      // An ammoid of 0 stands for no ammo and needs no record; another value must be found.
      EXPECT_TRUE(p->ammoid == 0 || table->find(p->ammoid)) << p->id;
    }
  }
  for (const TDProto* p : all) {
    if (!p->psd.empty()) {
      EXPECT_TRUE(ArtHas(p->psd)) << p->id << " " << p->psd;
    }
  }
}

TEST_F(DemoSheetsTest, EveryRecordHasItsNumberedSoundTags) {
  const std::string sounds = filetest::ReadBytes(mRoot / "td/sounds_sheet.csv");
  // The newline and the semicolon pin the tag to a whole first field, so "enemy1die" is not found
  // inside a longer tag. A tag on the very first line of the sheet would not match, as no newline
  // precedes it.
  auto has = [&](const std::string& tag) { return sounds.find("\n" + tag + ";") != std::string::npos; };
  for (const TDProto* p : All()) {
    const std::string id = std::to_string(p->id);
    if (p->type == 1) {
      EXPECT_TRUE(has("tower" + id + "shot")) << id;
    }
    if (!p->onHit.empty()) {
      EXPECT_TRUE(has("ammo" + id + "hit")) << id;
    }
  }
  for (const auto& r : table->records) {
    // The ammo ids start at 2001, so the limit keeps those records from being asked for enemy
    // sounds.
    if (r->type == 0 && r->id < 2000) {
      EXPECT_TRUE(has("enemy" + std::to_string(r->id) + "die")) << r->id;
      EXPECT_TRUE(has("enemy" + std::to_string(r->id) + "hit")) << r->id;
    }
  }
}

TEST_F(DemoSheetsTest, EpisodesUnlocksAndSpells) {
  EpisodeSetupMap setup;
  readEpisodeSetup(L"td/setup_sheet.csv", setup);
  // Searching backwards from position 0 can match just at the start, so this asks whether the file
  // begins with the "-1;" line.
  EXPECT_EQ(filetest::ReadBytes(mRoot / "td/setup_sheet.csv").rfind("-1;", 0), 0u);
  EXPECT_EQ(episodeLevelCount(setup, 0), 3);
  EXPECT_GE(episodeHardcoreLevelCount(setup, 0), 1);
  EXPECT_TRUE(isEpisodeAvailable(setup, 0, 0));
  // Three stars for each normal and hardcore level of episode 0: with 3 normal levels and 1
  // hardcore level that is 12. Episode 1 must ask for more than this sum.
  const int allStars = 3 * (episodeLevelCount(setup, 0) + episodeHardcoreLevelCount(setup, 0));
  EXPECT_FALSE(isEpisodeAvailable(setup, 1, allStars)) << "kept locked by stars";
  EXPECT_GT(episodeLevelCount(setup, 1), 0);
  EXPECT_EQ(setup.count(2), 0u) << "left out, so it shows as coming";

  const UnlockTable unlocks(L"td/unlocks.csv");
  for (int spell : {3000, 3001, 3002, 3003, 3004}) {
    EXPECT_TRUE(unlocks.isAvailableInLevel(spell, LevelPlace{0, 0, 1})) << spell;
  }
  for (int level = 0; level < 3; ++level) {
    // newAt gives what the level itself adds, not the running list, so each of the three levels
    // must bring a tower of its own.
    const std::vector<int>& fresh = unlocks.newAt(0, level);
    EXPECT_TRUE(std::any_of(fresh.begin(), fresh.end(), [&](int id) {
      return table->find(id) && table->find(id)->type == 1;
    })) << "level " << level << " introduces a tower";
  }
  EXPECT_TRUE(unlocks.isAvailableInLevel(10000, LevelPlace{0, 2, 1})) << "cumulative";
  for (const auto& r : table->records) {
    if (r->type != 1) continue;
    EXPECT_TRUE(unlocks.isAvailableInLevel(r->id, LevelPlace{0, 2, 1})) << r->id;
    for (const auto& t : r->tiers) EXPECT_TRUE(unlocks.isAvailableInLevel(t->id, LevelPlace{0, 2, 1})) << t->id;
  }

  // The pictures play no part here, so the loader returns null and the paths alone are checked.
  const TDSpellTable spells(L"td/spells_sheet.csv", [](const std::wstring&) { return nullptr; });
  ASSERT_EQ(spells.entries().size(), 5u);
  for (int id = 0; id < 5; ++id) {
    const TDSpellEntry* e = spells.find(id);
    ASSERT_TRUE(e) << id;
    EXPECT_NE(table->find(e->protoId), nullptr) << e->protoId;
    // Dropping three characters removes the leading "td/", which ArtHas adds itself. An icon may
    // also be a single picture file instead of a layer group.
    EXPECT_TRUE(ArtHas(e->iconPath.substr(3)) || fs::exists(mRoot / (e->iconPath + ".png"))) << e->iconPath;
  }
  for (const char* sheet : {"td/towers_sheet.csv", "td/units_sheet.csv", "td/ammo_sheet.csv", "td/setup_sheet.csv",
                            "td/unlocks.csv", "td/spells_sheet.csv", "td/upgrades.xml"}) {
    // The table readers accept CRLF as well, so a stray carriage return would load unnoticed; it
    // is looked for in the raw bytes.
    EXPECT_EQ(filetest::ReadBytes(mRoot / sheet).find('\r'), std::string::npos) << sheet;
  }
}

TEST_F(DemoSheetsTest, UpgradesAFreshProfileCanSee) {
  const UpgradeTable upgrades(L"td/upgrades.xml");
  const UnlockTable unlocks(L"td/unlocks.csv");
  TestHost host;
  // The host describes one open episode with 3 normal levels and 1 hardcore level, and it knows
  // the ids of the upgrades just read.
  host.normalLevels = {3};
  host.hardcoreLevels = {1};
  host.available = {true};
  host.upgrades = upgrades.ids();
  PlayerProgress progress(&host);
  // The query holds the addresses of progress and unlocks, so both must outlive its use below.
  const UpgradeQuery query{&progress, &unlocks, LevelPlace{0, 0, 1}};
  size_t largest = 0;
  for (int section = 0; section <= 2; ++section) {
    std::vector<const Upgrade*> tab;
    upgrades.collectBySection(section, tab);
    largest = std::max(largest, tab.size());
    // Each of the three sections needs at least one upgrade that is available at the first level,
    // or its tab would have nothing to offer a new player.
    EXPECT_TRUE(std::any_of(tab.begin(), tab.end(), [&](const Upgrade* u) { return u->isAvailable(true, query); }))
        << "section " << section;
  }
  EXPECT_GE(largest, 5u);
  std::set<std::string> levelWide;
  for (const auto& u : upgrades.all()) {
    EXPECT_LE(u->steps.size(), 5u) << u->id;
    EXPECT_FALSE(u->steps.empty()) << u->id;
    // The target -1 stands for the level as a whole and has no record; other targets must exist in
    // the definitions.
    for (int target : u->targets) EXPECT_TRUE(target == -1 || table->find(target)) << u->id << " " << target;
    if (u->targets.empty() || u->targets.front() != -1) continue;
    // A name counts when the first step of some level-wide upgrade gives it a positive value. The
    // three may be spread over several upgrades, but together they must all turn up.
    for (const char* name : {"maxHP", "enemyCost", "startBudget"}) {
      if (u->step(0)->value(name) > 0) levelWide.insert(name);
    }
  }
  EXPECT_EQ(levelWide, (std::set<std::string>{"maxHP", "enemyCost", "startBudget"}));
}

} // namespace
