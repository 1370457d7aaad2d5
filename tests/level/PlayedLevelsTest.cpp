// Whole demo levels played headless through the level controller: a script
// of player actions at given frames (builds, upgrades, a sale, a bought spot,
// an early wave call, spells, a gem picked up, speed changes) ends the same
// on every run and with every frame drawn; every demo level in every mode is
// lost by a player who builds nothing, and won by a simple builder.
#include "Battle/TDBulletsManager.h"
#include "Battle/TDSpecialList.h"
#include "Battle/TDTower.h"
#include "Battle/TDTowerSpecial.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Battle/TDWaveProto.h"
#include "Content/GamePictures.h"
#include "Content/TDFrameEntry.h"
#include "Hud/HUD.h"
#include "Hud/WaveHints.h"
#include "Level/MapGraph.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDLink.h"
#include "Level/TDMap.h"
#include "Level/TDPoint.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"
#include "Level/UnlockTable.h"
#include "Ostrane/Core/Base/Math/Random.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/Profiles.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "content/ContentFixtures.h"
#include "support/DemoDataTest.h"
#include "support/LevelIntro.h"
#include "support/RoadDistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

class PlayedLevels : public testsupport::DemoDataTest {
 protected:
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "played-levels"); }

  void SetUp() override {
    EnterTree();
    render::RenderInitParam param;
    param.mWidth = 1024;
    param.mHeight = 768;
    ASSERT_EQ(OE_OK, mRender.InitRender(nullptr, param));
    setGamePictureRender(&mRender);
    render::ParticleSystem* particles = render::ParticleSystem::Instance();
    particles->mFolder = "td/fx/";
    particles->Load("fx2.ptc", &mRender);
  }
  void TearDown() override {
    map.reset();
    file::FileManager::Instance()->mMounts.clear();
    render::ParticleSystem::Instance()->ReleaseAtlases();
    setGamePictureRender(nullptr);
    LeaveTree();
  }

  // A new controller on a profile of its own (bought spots are kept in the
  // profile), the shared random seeded before the level starts.
  void Start(int mode, int level, const std::wstring& profile, unsigned seed) {
    map.reset();
    file::Profiles::Instance()->Select(profile);
    map = std::make_unique<TDMap>();
    map->mode = mode;
    map->episode = 0;
    map->level = level;
    math::Random(seed);
    map->startLevel();
    testsupport::acknowledgeLevelIntro(*map);
    ASSERT_EQ(map->gameState, 0);
  }

  void Draw() {
    ASSERT_EQ(OE_OK, mRender.BeginFrame());
    {
      render::Graphics graphics(&mRender);
      map->draw(&graphics);
    }
    ASSERT_EQ(OE_OK, mRender.EndFrame());
    ASSERT_EQ(OE_OK, mRender.Present());
    ASSERT_EQ(OE_OK, mRender.Execute());
  }

  // The centre of a spot frame, where its tower stands.
  static float spotX(const TDFrameEntry* f) { return f->x + f->w / 2.0f; }
  static float spotY(const TDFrameEntry* f) { return f->y + f->h / 2.0f; }

  // How far a spot lies from the nearest point of the road's curves.
  float roadDistance(const TDFrameEntry* frame) const {
    return testsupport::RoadDistance(*map, spotX(frame), spotY(frame));
  }

  // Free, empty spots, nearest the road first.
  std::vector<TDFrameEntry*> freeSpots() const {
    std::vector<std::pair<float, TDFrameEntry*>> spots;
    for (TDFrameEntry* frame : map->spotSprites->spotFrames) {
      const TDSpot* spot = SpotSpriteSet::spotOf(frame);
      if (spot && spot->free && frame->visible) spots.emplace_back(roadDistance(frame), frame);
    }
    std::stable_sort(spots.begin(), spots.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TDFrameEntry*> out;
    for (const auto& s : spots) out.push_back(s.second);
    return out;
  }

  bool available(int id) const {
    return map->unlocks->isAvailableInLevel(id, LevelPlace{map->episode, map->level, map->mode});
  }

  // The fighting families the level offers, strongest (damage per second)
  // first.
  std::vector<const TDProto*> fightingFamilies() const {
    std::vector<const TDProto*> out;
    for (const auto& record : map->protoTable->records) {
      if (record->type == 1 && record->parent == -1 && record->levelid == 0 && record->strength > 0.0f &&
          record->cooldown > 0.0f && available(record->id)) {
        out.push_back(record.get());
      }
    }
    std::stable_sort(out.begin(), out.end(), [](const TDProto* a, const TDProto* b) {
      return a->strength / a->cooldown > b->strength / b->cooldown;
    });
    return out;
  }

  // The strongest next tier of a tower that the level offers; null at the
  // top.
  const TDProto* nextTier(const TDTower& tower) const {
    const TDProto* best = nullptr;
    for (const auto& tier : tower.baseProto->tiers) {
      if (tier->levelid <= tower.tierLevel || tier->require != tower.tierLevel || !available(tier->id)) continue;
      if (!best || tier->strength > best->strength) best = tier.get();
    }
    return best;
  }

  // The builder: empty spots within a tower's reach of the road, nearest
  // first, get the strongest tower the money buys (every other one able to
  // shoot flyers); once they are taken, the cheapest upgrade, then the
  // level-ups inside the tiers. Short money is made up with the gems when
  // they cover it, as the offer lets a player.
  void buildAndUpgrade() {
    const std::vector<const TDProto*> families = fightingFamilies();
    if (families.empty()) return;
    for (;;) {
      const std::vector<TDFrameEntry*> spots = freeSpots();
      if (!spots.empty() && roadDistance(spots.front()) < 130.0f) {
        // Half the towers shoot flyers too.
        const long air = std::count_if(map->towers.begin(), map->towers.end(),
                                       [](const TDTower* t) { return t->tierProto()->air; });
        const bool wantAir = 2 * air < static_cast<long>(map->towers.size());
        const TDProto* choice = nullptr;
        for (const TDProto* family : families) {
          if (wantAir && !family->air) continue;
          if (affordable(map->towerPrice(*family))) {
            choice = family;
            break;
          }
        }
        if (!choice) return;
        if (!map->buildTower(choice, spots.front()) && !acceptOffer()) return;
        continue;
      }
      TDTower* cheapest = nullptr;
      const TDProto* cheapestTier = nullptr;
      float cheapestPrice = std::numeric_limits<float>::max();
      for (TDTower* tower : map->towers) {
        const TDProto* tier = nextTier(*tower);
        const float price = tier ? map->towerPrice(*tier) : std::numeric_limits<float>::max();
        if (tier && price < cheapestPrice) cheapest = tower, cheapestTier = tier, cheapestPrice = price;
      }
      if (!cheapest) {
        for (TDTower* tower : map->towers) {
          if (tower->levelUpInTier()) return;
        }
        return;
      }
      if (!affordable(cheapestPrice)) return;
      const int tier = cheapest->tierLevel;
      cheapest->upgrade(cheapestTier->levelid, cheapestPrice);
      if (cheapest->tierLevel == tier && !acceptOffer()) return;
    }
  }

  bool affordable(float price) const {
    return price <= static_cast<float>(map->purse->money) || gemsForPrice(price) <= map->purse->gems;
  }

  // The gems-for-money offer's "ok" as the dialog answers it; false when no
  // offer was raised.
  bool acceptOffer() {
    if (map->gameState != 21) return false;
    map->acceptGemsOffer();
    map->hud->popWindow();
    map->hud->phase = 0;
    map->gameState = 0;
    map->gameSpeed = 2.0f;
    return true;
  }

  int kills() const {
    int n = 0;
    for (const TDWaveProto* wave : map->waveManager->waves) {
      for (const TDSpawnEntry* entry : wave->entries) n += entry->state == TDSpawnEntry::Killed ? 1 : 0;
    }
    return n;
  }

  // What two runs must agree on: the purse, lives, kills, the clocks, the
  // gems and shots in flight, every tower and every unit.
  std::vector<float> snapshot() const {
    std::vector<float> s = {static_cast<float>(map->purse->money),
                            static_cast<float>(map->purse->gems),
                            static_cast<float>(map->purse->killMoney),
                            static_cast<float>(map->purse->comboBonus),
                            map->lives,
                            static_cast<float>(kills()),
                            static_cast<float>(map->gameState),
                            map->gameSpeed,
                            map->levelClock,
                            map->waveManager->waveClock,
                            static_cast<float>(map->waveManager->nextWaveIndex),
                            static_cast<float>(map->droppedGems ? map->droppedGems->specials.size() : 0u),
                            static_cast<float>(map->bulletManager->bullets.size())};
    for (const TDTower* tower : map->towers) {
      s.insert(s.end(), {tower->x, tower->y, static_cast<float>(tower->tierLevel),
                         static_cast<float>(tower->levelInTier), tower->facing, tower->cooldown,
                         static_cast<float>(tower->state)});
    }
    for (const TDUnit* unit : map->waveManager->units) {
      s.insert(s.end(), {unit->x, unit->y, unit->health, unit->progress, static_cast<float>(unit->state)});
    }
    return s;
  }

  content_test::TestRenderDX9 mRender;
  std::unique_ptr<TDMap> map;
};

// One action of the player, due at a frame, or at the first frame after it
// where it is ready.
struct ScriptStep {
  int frame;
  const char* what;
  std::function<void()> act;
  std::function<bool()> ready = nullptr;
};

class ScriptedPlay : public PlayedLevels {
 protected:
  TDFrameEntry* nthFreeSpot(size_t n) const {
    const std::vector<TDFrameEntry*> spots = freeSpots();
    return n < spots.size() ? spots[n] : nullptr;
  }
  TDFrameEntry* lockedGoldSpot() const {
    for (TDFrameEntry* frame : map->spotSprites->spotFrames) {
      const TDSpot* spot = SpotSpriteSet::spotOf(frame);
      if (spot && !spot->free && spot->cost_gold > 0 && spot->cost_real == 0) return frame;
    }
    return nullptr;
  }
  TDTowerSpecial* waitingGem() const {
    for (TDTowerSpecial* gem : map->droppedGems->specials) {
      if (gem->state == TDTowerSpecial::Waiting) return gem;
    }
    return nullptr;
  }
  const TDUnit* walkingUnit() const {
    for (const TDUnit* unit : map->waveManager->units) {
      if (unit->state == TDUnit::Walking && unit->x > 0.0f && unit->y > 0.0f) return unit;
    }
    return nullptr;
  }
  void build(int id, TDFrameEntry* spot) {
    ASSERT_NE(spot, nullptr);
    ASSERT_NE(map->buildTower(map->protoTable->find(id), spot), nullptr) << id;
  }

  // The script over the third demo level at a fixed step; the frames the
  // steps name are in 1/20 s.
  std::vector<std::vector<float>> run(bool drawn) {
    Start(1, 2, drawn ? L"drawn" : L"headless" + std::to_wstring(++mRuns), 20261219u);
    const std::vector<ScriptStep> script = {
        {0, "money for the script", [this] { map->purse->money = 2000; }},
        {0, "double speed", [this] { map->gameSpeed = 2.0f; }},
        {0, "every kill drops a gem", [this] { map->dropChanceOverride = 1.0f; }},
        {1, "build an archer", [this] { build(20000, nthFreeSpot(0)); }},
        {2, "build a cannon", [this] { build(30000, nthFreeSpot(0)); }},
        {3, "build artillery", [this] { build(10000, nthFreeSpot(1)); }},
        {4, "buy a locked spot",
         [this] {
           TDFrameEntry* spot = lockedGoldSpot();
           ASSERT_NE(spot, nullptr);
           ASSERT_TRUE(map->buySpot(spot));
           build(20000, spot);
         }},
        {5, "call the first wave early",
         [this] {
           ASSERT_FALSE(map->waveHints->empty());
           float x = 0.0f, y = 0.0f;
           WaveHints::pictureCentre(*map->waveHints->hints.front(), x, y);
           const int money = map->purse->money;
           map->onMouseDown(static_cast<int>(x * map->mapScale + map->mapOffset.x),
                           static_cast<int>(y * map->mapScale + map->mapOffset.y));
           EXPECT_GT(map->purse->money, money) << "the seconds saved pay";
           EXPECT_TRUE(map->waveHints->empty());
         }},
        {300, "upgrade the archer",
         [this] {
           TDTower* archer = map->towers[0];
           archer->upgrade(1, map->towerPrice(*archer->tierProto(1)));
           ASSERT_EQ(archer->tierLevel, 1);
         }},
        {320, "level up the cannon inside its tier", [this] { ASSERT_TRUE(map->towers[1]->levelUpInTier()); }},
        {330, "cast fire on a walking unit",
         [this] {
           const TDUnit* unit = walkingUnit();
           ASSERT_TRUE(map->castSpell(0, unit->x * map->mapScale + map->mapOffset.x,
                                      unit->y * map->mapScale + map->mapOffset.y, false));
         },
         [this] { return walkingUnit() != nullptr; }},
        {340, "pick up a gem",
         [this] {
           const int gems = map->purse->gems;
           TDTowerSpecial* gem = waitingGem();
           ASSERT_TRUE(map->collectGemAt(gem->x, gem->y));
           EXPECT_EQ(map->purse->gems, gems + 1);
         },
         [this] { return waitingGem() != nullptr; }},
        {350, "cast the towers' boost", [this] { ASSERT_TRUE(map->castSpell(4, 0.0f, 0.0f, true)); }},
        {400, "normal speed", [this] { map->gameSpeed = 1.0f; }},
        {450, "sell the artillery", [this] { map->sellTower(map->towers[2]); }},
        {460, "build a cannon where it stood", [this] { build(30000, nthFreeSpot(0)); }},
        {500, "pause", [this] { map->gameSpeed = 0.0f; }},
        {520, "double speed again", [this] { map->gameSpeed = 2.0f; }},
    };
    std::vector<std::vector<float>> frames;
    const float dt = 1.0f / 20.0f;
    size_t next = 0;
    for (int frame = 0; frame < 900 && map->gameState == 0; ++frame) {
      for (; next < script.size() && script[next].frame <= frame; ++next) {
        if (script[next].ready && !script[next].ready()) break;
        SCOPED_TRACE(script[next].what);
        script[next].act();
      }
      map->update(dt);
      if (drawn) Draw();
      if (frame % 10 == 0) frames.push_back(snapshot());
    }
    EXPECT_EQ(next, script.size());
    frames.push_back(snapshot());
    EXPECT_GT(kills(), 0);
    return frames;
  }

  int mRuns = 0;
};

TEST_F(ScriptedPlay, TheSameScriptEndsTheSameHeadlessTwiceAndDrawn) {
  const auto first = run(false);
  const auto second = run(false);
  const auto drawn = run(true);
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(first.size(), second.size());
  ASSERT_EQ(first.size(), drawn.size());
  for (size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(first[i], second[i]) << "snapshot " << i;
    ASSERT_EQ(first[i], drawn[i]) << "snapshot " << i << " drawn";
  }
}

struct DemoLevel {
  int mode, level;
  const char* name;
};

// Every level the generator writes in every mode it can be played in: each
// is lost by building nothing and won by the builder with the generated
// money and waves.
const DemoLevel kDemoLevels[] = {
    {0, 0, "normal_01_01_mode_0"}, {1, 0, "normal_01_01_mode_1"}, {2, 0, "normal_01_01_mode_2"},
    {0, 1, "normal_01_02_mode_0"}, {1, 1, "normal_01_02_mode_1"}, {2, 1, "normal_01_02_mode_2"},
    {0, 2, "normal_01_03_mode_0"}, {1, 2, "normal_01_03_mode_1"}, {2, 2, "normal_01_03_mode_2"},
    {3, 0, "hardcore_01_01"},
};

class EveryDemoLevel : public PlayedLevels, public ::testing::WithParamInterface<DemoLevel> {
 protected:
  // Plays at double speed in frames of 1/60 s (a level step of 1/30 s:
  // longer steps let units slip past the towers) until the level ends; the
  // builder looks at its money every 4 frames.
  void play(bool build) {
    const DemoLevel& demo = GetParam();
    Start(demo.mode, demo.level, build ? L"builder" : L"idle", 7u);
    map->gameSpeed = 2.0f;
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < 60 * 60 * 10 && map->gameState == 0; ++frame) {
      if (build && frame % 4 == 0) buildAndUpgrade();
      // The tutorial may stop the level's time: the player starts it again.
      if (map->gameSpeed == 0.0f) map->gameSpeed = 2.0f;
      map->update(dt);
    }
  }
  // Each tower's family and tier, for the failure message.
  std::string towersText() const {
    std::string t;
    for (const TDTower* tower : map->towers) {
      t += " " + std::to_string(tower->baseProto->id) + "/" + std::to_string(tower->tierLevel);
    }
    return t;
  }
  std::string numbers() const {
    return "money " + std::to_string(map->purse->money) + ", lives " + std::to_string(map->lives) + ", kills " +
           std::to_string(kills()) + ", towers " + std::to_string(map->towers.size()) + ", waves started " +
           std::to_string(map->waveManager->nextWaveIndex) + " of " +
           std::to_string(map->waveManager->waves.size()) + ", clock " + std::to_string(map->levelClock) + ", towers" + towersText();
  }
};

class WonDemoLevel : public EveryDemoLevel {};

TEST_P(WonDemoLevel, IsWonByBuildingAndUpgradingNearTheRoad) {
  play(true);
  EXPECT_EQ(map->gameState, 1) << numbers();
  EXPECT_GT(map->lives, 0.0f) << numbers();
}

TEST_P(EveryDemoLevel, IsLostWithoutBuilding) {
  play(false);
  EXPECT_EQ(map->gameState, 2) << numbers();
  EXPECT_LE(map->lives, 0.0f) << numbers();
}

std::string levelName(const ::testing::TestParamInfo<DemoLevel>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Demo, EveryDemoLevel, ::testing::ValuesIn(kDemoLevels), levelName);
INSTANTIATE_TEST_SUITE_P(Demo, WonDemoLevel, ::testing::ValuesIn(kDemoLevels), levelName);

} // namespace
