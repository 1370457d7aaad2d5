// The level controller over the generated demo data: starting, restarting
// and leaving levels, the frame's time steps, unplayable level files, and a
// frame of every demo level drawn through the renderer and the software
// device. OSTRANE_UPDATE_GOLDEN=1 rewrites the level pictures.
#include "Battle/AmbientEmitter.h"
#include "Battle/TDMapBattleHost.h"
#include "Battle/TDParticle.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Content/GamePictures.h"
#include "Content/TDEmitter.h"
#include "Content/TDFrameEntry.h"
#include "Content/PlayerProgress.h"
#include "Content/TDResources.h"
#include "Content/TDSprite.h"
#include "Content/TDSpriteList.h"
#include "Content/UpgradeTable.h"
#include "Hud/HUD.h"
#include "Hud/HUDWindow.h"
#include "Level/LevelFile.h"
#include "Level/LevelPurse.h"
#include "Level/MapGraph.h"
#include "Level/MapView.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDProtoTable.h"
#include "Level/TDMap.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/Packer.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "Ostrane/Core/Render/RenderTarget.h"
#include "content/ContentFixtures.h"
#include "d3d9/GoldenImage.h"
#include "support/DemoLevelTest.h"
#include "support/LevelIntro.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;

struct DemoLevel {
  int mode, episode, level;
  const wchar_t* path;
  const char* golden;
};

const DemoLevel kDemoLevels[] = {
    {0, 0, 0, L"td/levels_normal/level_01_01.xml", "level_normal_01_01"},
    {1, 0, 1, L"td/levels_normal/level_01_02.xml", "level_normal_01_02"},
    {2, 0, 2, L"td/levels_normal/level_01_03.xml", "level_normal_01_03"},
    {3, 0, 0, L"td/levels_hardcore/level_01_01.xml", "level_hardcore_01_01"},
};

// Counts the level time it is given.
class TimeProbe : public TDSprite {
 public:
  explicit TimeProbe(float* total) : mTotal(total) {}
  void update(float dt) override { *mTotal += dt; }

 private:
  float* mTotal;
};

class LevelController : public testsupport::DemoLevelTest {
 protected:
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "level-controller"); }

  void SetUp() override { OpenMap(true); }

  void Start(int mode, int episode, int level) { testsupport::startLevel(*map, mode, episode, level); }
  void AcknowledgeIntro() { testsupport::acknowledgeLevelIntro(*map); }

  // Every wave's route from its spawn point to the goal has a track on each
  // link for each of its entries.
  void ExpectTracksForEveryWave() {
    LevelMap& level = map->levelMap;
    const TDPoint* goal = findLastGoalPoint(level.points);
    ASSERT_NE(goal, nullptr);
    const std::vector<WaveTrackSpec> waves = readWaveTrackSpecs(map->levelFile.waves());
    ASSERT_FALSE(waves.empty());
    for (const WaveTrackSpec& wave : waves) {
      const TDPoint* spawn =
          wave.spawn == -1 ? spawnPoints(level.points).front() : findPointById(level.points, wave.spawn);
      ASSERT_NE(spawn, nullptr) << "spawn " << wave.spawn;
      const Route route = level.findPath(spawn, goal);
      ASSERT_GE(route.size(), 2u) << "spawn " << wave.spawn;
      for (size_t i = 0; i + 1 < route.size(); ++i) {
        const TDLink* link = findLinkByIds(level.links, route[i], route[i + 1]);
        ASSERT_NE(link, nullptr);
        for (float y : wave.entryY) {
          EXPECT_NE(level.pathCache.findTrack(link, trackOffset(y)), nullptr)
              << "spawn " << wave.spawn << " link " << route[i] << "-" << route[i + 1] << " y " << y;
        }
      }
    }
  }
};

TEST_F(LevelController, EveryDemoLevelPlaysFromLooseFilesAndFromTheArchive) {
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "data.dat" : "loose files");
    if (packed) {
      ASSERT_EQ(file::PackFolder(L"td/", L"data.dat"), OE_OK);
      fs::rename(sRoot / "td" / "levels_normal", sRoot / "levels_normal_loose");
      fs::rename(sRoot / "td" / "levels_hardcore", sRoot / "levels_hardcore_loose");
      file::FileManager::Instance()->mMounts[L"td/"] = L"data.dat";
    }
    for (const DemoLevel& demo : kDemoLevels) {
      SCOPED_TRACE(std::string(demo.golden));
      Start(demo.mode, demo.episode, demo.level);
      ASSERT_EQ(map->gameState, 0);
      EXPECT_EQ(map->levelPath, demo.path);
      EXPECT_EQ(map->gameSpeed, 1.0f);
      EXPECT_EQ(map->lives, demo.mode == 3 ? 1.0f : 25.0f);
      EXPECT_EQ(map->maxLives, map->lives);
      EXPECT_GT(map->levelBudget, 0);
      EXPECT_EQ(map->purse->money, map->levelBudget);
      EXPECT_EQ(map->purse->shownMoney, map->purse->money);
      EXPECT_FALSE(map->spots.empty());
      ASSERT_NE(map->spotSprites, nullptr);
      EXPECT_EQ(map->spotSprites->spotFrames.size(), map->spots.size());
      ExpectTracksForEveryWave();
    }
  }
  file::FileManager::Instance()->mMounts.clear();
  fs::rename(sRoot / "levels_normal_loose", sRoot / "td" / "levels_normal");
  fs::rename(sRoot / "levels_hardcore_loose", sRoot / "td" / "levels_hardcore");
  fs::remove(sRoot / "data.dat");
}

TEST_F(LevelController, RestartKeepsOnlyTheGems) {
  Start(0, 0, 0);
  ASSERT_EQ(map->gameState, 0);
  const int startMoney = map->purse->money;
  map->purse->addGems(7);
  const int gems = map->purse->gems;
  map->purse->addMoney(500);
  map->purse->killMoney = 40;
  map->purse->comboBonus = 12;
  map->purse->comboCount = 3;
  map->lives = 4.0f;
  map->gameSpeed = 2.0f;

  map->hud->pushWindow(new HUDWindow());
  map->update(0.1f);
  map->hud->pushWindow(new HUDWindow());
  ASSERT_EQ(map->hud->windows().size(), 1u);

  map->restartLevel();
  EXPECT_TRUE(map->hud->windows().empty());
  // The one window about to open is the level's own unlock message: the
  // one pushed before went too.
  EXPECT_EQ(map->hud->pendingWindows().size(), 1u) << "a window about to open went too";
  AcknowledgeIntro();
  EXPECT_EQ(map->gameState, 0);
  EXPECT_EQ(map->gameSpeed, 1.0f);
  EXPECT_EQ(map->purse->money, startMoney);
  EXPECT_EQ(map->purse->gems, gems);
  EXPECT_EQ(map->progress->getGems(), gems);
  EXPECT_EQ(map->purse->killMoney, 0);
  EXPECT_EQ(map->purse->comboBonus, 0);
  EXPECT_EQ(map->purse->comboCount, 0);
  EXPECT_EQ(map->lives, 25.0f);
  ExpectTracksForEveryWave();
  // The level is still in play when the controller goes.
}

TEST_F(LevelController, HardcoreHasOneLifeWhateverUpgradesWereBought) {
  int maxHpUpgrade = -1;
  for (const auto& upgrade : map->upgrades->all()) {
    const bool levelWide = !upgrade->targets.empty() && upgrade->targets.front() == -1;
    if (levelWide && upgrade->step(0) && upgrade->step(0)->value("maxHP") > 0) maxHpUpgrade = upgrade->id;
  }
  ASSERT_NE(maxHpUpgrade, -1) << "the demo upgrades sell extra lives";
  ASSERT_EQ(map->progress->setUpgradeLevel(maxHpUpgrade, 1), OE_OK);

  Start(0, 0, 0);
  ASSERT_EQ(map->gameState, 0);
  EXPECT_GT(map->extraLives, 0);
  EXPECT_EQ(map->lives, 25.0f + map->extraLives);

  Start(3, 0, 0);
  ASSERT_EQ(map->gameState, 0);
  EXPECT_EQ(map->extraLives, 0);
  EXPECT_EQ(map->lives, 1.0f);
  EXPECT_EQ(map->maxLives, 1.0f);
}

// What one update of 0.25 s advances: the level clock and the sprites on
// the level time, the purse's combo timer on the real time but only in
// play, the HUD always.
TEST_F(LevelController, TheFrameRunsOnLevelTimeAndRealTime) {
  struct Case {
    const char* name;
    int gameState;
    float gameSpeed;
    float levelTime, purseTime;
  };
  const Case cases[] = {
      {"play", 0, 1.0f, 0.25f, 0.25f},
      {"fast", 0, 2.0f, 0.5f, 0.25f},
      {"speed 0 freezes the battle, not the purse", 0, 0.0f, 0.0f, 0.25f},
      {"pause menu freezes the purse too", 4, 0.0f, 0.0f, 0.0f},
      // The clock still runs behind a screen; nothing of the level moves.
      {"level won", 1, 1.0f, 0.25f, 0.0f},
  };
  Start(0, 0, 0);
  ASSERT_EQ(map->gameState, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float spriteTime = 0.0f;
    map->sprites->add(new TimeProbe(&spriteTime));
    map->gameState = c.gameState;
    map->gameSpeed = c.gameSpeed;
    map->purse->comboWindow = 100.0f;
    map->purse->comboTimer = 0.0f;
    const float clock = map->levelClock;
    const float hudTime = map->hud->time;
    map->update(0.25f);
    EXPECT_FLOAT_EQ(map->levelClock - clock, c.levelTime);
    EXPECT_FLOAT_EQ(spriteTime, c.gameState == 0 ? c.levelTime : 0.0f);
    EXPECT_FLOAT_EQ(map->purse->comboTimer, c.purseTime);
    EXPECT_FLOAT_EQ(map->hud->time - hudTime, 0.25f);
    for (TDSprite* sprite : map->sprites->sprites) delete sprite;
    map->sprites->sprites.clear();
  }
}

TEST_F(LevelController, NothingRunsOrDrawsBeforeTheArtIsReady) {
  Start(0, 0, 0);
  map->artReady = false;
  const float hudTime = map->hud->time;
  map->update(0.5f);
  EXPECT_EQ(map->levelClock, 0.0f);
  EXPECT_EQ(map->hud->time, hudTime);
}

// A level that cannot be played would be won at its first frame: the
// player goes back to the level select instead.
TEST_F(LevelController, AnUnplayableLevelFileLeadsBackToTheLevelSelect) {
  fs::create_directories(sRoot / "td/levels_normal");
  std::ofstream(sRoot / "td/levels_normal/level_09_09.xml") << "<map><li>C:/x/td/data/levels/l1/g.png</li><budget>";
  std::ofstream(sRoot / "td/levels_normal/level_09_08.xml")
      << "<map><li>C:/x/td/data/levels/l1/g.png</li><budget>100</budget><points>"
         "<point id=\"1\" x=\"0\" y=\"0\"><value name=\"spawn\" value=\"1\"/></point></points>"
         "<links><link sid=\"1\" eid=\"7\" ax=\"0\" ay=\"0\"/></links><spots/><waves/></map>";
  struct Case {
    const char* name;
    int mode, episode, level;
    const wchar_t* path;
  };
  const Case cases[] = {
      {"missing file", 3, 0, 9, L"td/levels_hardcore/level_01_10.xml"},
      {"broken XML", 0, 8, 8, L"td/levels_normal/level_09_09.xml"},
      {"link to a missing point", 0, 8, 7, L"td/levels_normal/level_09_08.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(0, 0, 0);
    ASSERT_EQ(map->gameState, 0);
    Start(c.mode, c.episode, c.level);
    EXPECT_EQ(map->levelPath, c.path);
    EXPECT_EQ(map->gameState, 6);
    EXPECT_EQ(map->purse->money, 0);
    EXPECT_EQ(map->spotSprites, nullptr);
    EXPECT_TRUE(map->spots.empty());
    map->update(0.1f);
    EXPECT_EQ(map->gameState, 6);
  }
  fs::remove(sRoot / "td/levels_normal/level_09_09.xml");
  fs::remove(sRoot / "td/levels_normal/level_09_08.xml");
}

TEST_F(LevelController, PauseOnlyWhilePlaying) {
  map->gameState = 7;
  map->pauseIfPlaying();
  EXPECT_EQ(map->gameState, 7);
  Start(0, 0, 0);
  map->pauseIfPlaying();
  EXPECT_EQ(map->gameState, 4);
  EXPECT_EQ(map->gameSpeed, 0.0f);
}

TEST_F(LevelController, HardcoreOpensAtThreeStarsPerNormalLevel) {
  ASSERT_GT(map->levelCount(0, false), 0);
  EXPECT_FALSE(map->isHardcoreUnlocked(0)) << "a fresh profile has no stars";
  EXPECT_TRUE(map->isHardcoreUnlocked(40)) << "an episode the setup lacks counts -1 levels";
}

// The painter's list: plain pictures first in the reverse of their draw
// order (so the spot frames, at -1, lie on the ground), the path overlay
// only while a spell is aimed, "$" pictures and spot icons by depth, "^"
// pictures last.
TEST_F(LevelController, TheLevelIsQueuedInLayers) {
  Start(0, 0, 0);
  ASSERT_EQ(map->gameState, 0);
  ASSERT_NE(map->pathLayer, nullptr);
  int token = 0;
  for (bool aiming : {false, true}) {
    SCOPED_TRACE(aiming ? "a spell aimed" : "no spell");
    map->selectedSpell = aiming ? reinterpret_cast<HUDSpellButton*>(&token) : nullptr;
    map->queueLevelFrames();
    const std::vector<TDFrameEntry*>& list = map->drawListFront;
    ASSERT_FALSE(list.empty());
    size_t i = 0;
    int lastOrder = 1 << 30;
    int spotFrames = 0;
    for (; i < list.size() && list[i]->name[0] != L'$' && list[i]->name[0] != L'^' && list[i]->name != L"##" &&
           list[i]->picture != &map->pathLayer->mImage;
         ++i) {
      EXPECT_LE(list[i]->drawOrder, lastOrder) << "plain frames in reverse draw order";
      lastOrder = list[i]->drawOrder;
      if (list[i]->name[0] == L'#') {
        ++spotFrames;
        EXPECT_EQ(list[i]->drawOrder, -1);
      }
    }
    EXPECT_EQ(spotFrames, static_cast<int>(map->spots.size()));
    EXPECT_NE(list.front()->name[0], L'#');
    EXPECT_EQ(list.front()->w, 1024.0f) << "the ground at the very bottom";
    ASSERT_LT(i, list.size());
    if (aiming) {
      const TDFrameEntry* overlay = list[i++];
      ASSERT_EQ(overlay->picture, &map->pathLayer->mImage);
      EXPECT_TRUE(overlay->additive);
      EXPECT_FLOAT_EQ(overlay->tint[0], 0.804f);
      EXPECT_FLOAT_EQ(overlay->tint[1], 0.75f);
      EXPECT_FLOAT_EQ(overlay->tint[2], 0.171f);
      EXPECT_GE(overlay->tint[3], 0.2f);
      EXPECT_LE(overlay->tint[3], 0.4f);
    }
    float lastDepth = -1e9f;
    int props = 0, crowns = 0;
    for (; i < list.size() && list[i]->name[0] != L'^'; ++i) {
      EXPECT_TRUE(list[i]->name[0] == L'$' || list[i]->name == L"##");
      EXPECT_NE(list[i]->picture, &map->pathLayer->mImage);
      EXPECT_GE(list[i]->depth, lastDepth) << "sorted by depth";
      lastDepth = list[i]->depth;
      ++props;
    }
    for (; i < list.size(); ++i, ++crowns) EXPECT_EQ(list[i]->name[0], L'^');
    EXPECT_GE(props, 10);
    EXPECT_GE(crowns, 1);
    // Each copy stands at its frame's centre.
    const TDFrameEntry* top = list.back();
    EXPECT_FLOAT_EQ(top->transform.Matrix()[2], top->x + top->w / 2.0f);
    EXPECT_FLOAT_EQ(top->transform.Matrix()[5], top->y + top->h / 2.0f);
    for (TDFrameEntry* entry : map->drawListFront) delete entry;
    map->drawListFront.clear();
  }
  map->selectedSpell = nullptr;
}

// Ground, road, spots and props of each level, in the level's own draw.
TEST_F(LevelController, EveryDemoLevelDrawsItsGroundRoadSpotsAndProps) {
  for (const DemoLevel& demo : kDemoLevels) {
    SCOPED_TRACE(std::string(demo.golden));
    Start(demo.mode, demo.episode, demo.level);
    ASSERT_EQ(map->gameState, 0);
    std::vector<uint32_t> half;
    ASSERT_NO_FATAL_FAILURE(DrawHalfFrame(half));
    EXPECT_EQ("", testimg::CompareGolden(demo.golden, half.data(), kWidth / 2, kHeight / 2, kWidth / 2));
  }
}

TEST_F(LevelController, TheFxPointsOfTheLevelPicturePlayTheEpisodesEffect) {
  Start(0, 0, 0);
  ASSERT_EQ(map->gameState, 0);
  // The generated first level has three "fx" points; a restart reads them
  // again instead of adding to them.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(map->ambient.size(), 3u);
    for (const AmbientEmitter* point : map->ambient) {
      EXPECT_EQ(point->effectName, L"btfly");
      EXPECT_TRUE(point->looping);
      EXPECT_FALSE(point->started);
    }
    const size_t before = map->topEffects.size();
    // The first level's tutorial pauses it: the effects run on level time.
    map->gameSpeed = 1.0f;
    for (int i = 0; i < 81; ++i) map->update(0.1f);
    size_t butterflies = 0;
    for (const TDEmitter* effect : map->topEffects) {
      if (effect->emitter && effect->emitter->GetState() == render::ParticlePlaying) ++butterflies;
    }
    EXPECT_GE(butterflies, before + 3);
    map->restartLevel();
    AcknowledgeIntro();
  }
}

TEST_F(LevelController, ABeamFollowsItsUnitUntilStoppedAndNeverReadsItAfterItsDeletion) {
  Start(0, 0, 0);
  ASSERT_EQ(map->gameState, 0);
  TDWaveManager& waves = *map->waveManager;
  ASSERT_FALSE(waves.waves.empty());
  TDSpawnEntry* entry = waves.waves[0]->addPlayEntry(0, 1, 0.0f);
  TDUnit* unit = waves.spawnUnit(*entry, waves.spawnPointOf(*waves.waves[0]));
  ASSERT_NE(unit, nullptr);
  auto* beam = new TDBeamParticle("t_line", unit->x, unit->y - 95.0f, unit);
  map->addBeam(beam);
  ASSERT_EQ(beam->emitters.size(), 4u);
  // The beams update before the units walk: the beam ends where the unit
  // stood at the frame's start.
  unit->x += 7.0f;
  const float reached = unit->x;
  map->update(0.05f);
  ASSERT_EQ(map->beams.size(), 1u);
  EXPECT_FLOAT_EQ(beam->targetX, reached);
  // The unit's deletion reaches the beam through the battle's host.
  map->battleHost->forgetUnit(*unit);
  EXPECT_EQ(beam->target, nullptr);
  ASSERT_EQ(OE_OK, mRender.BeginFrame());
  {
    render::Graphics graphics(&mRender);
    map->draw(&graphics);
  }
  ASSERT_EQ(OE_OK, mRender.EndFrame());
  beam->stop();
  map->update(0.05f);
  EXPECT_TRUE(map->beams.empty());
  // A removed beam is deleted (the sanitizers see a leak otherwise).
  beam = new TDBeamParticle("t_line", 10.0f, 10.0f, nullptr);
  map->addBeam(beam);
  map->removeBeam(beam);
  EXPECT_TRUE(map->beams.empty());
}

TEST_F(LevelController, ATeleportingTowersBeamIsDeletedWhenItLeavesTheList) {
  Start(0, 0, 0);
  ASSERT_EQ(map->gameState, 0);
  map->purse->money = 1000000;
  // A teleporting tower on every spot; a sturdy unit walks past them.
  for (TDFrameEntry* spot : map->spotSprites->spotFrames) {
    if (TDTower* built = map->buildTower(map->protoTable->find(30000), spot)) built->upgrade(3, 0.0f);
  }
  ASSERT_FALSE(map->towers.empty());
  ASSERT_TRUE(map->towers[0]->tierProto()->teleportEnemy);
  TDWaveManager& waves = *map->waveManager;
  TDSpawnEntry* entry = waves.waves[0]->addPlayEntry(20, 1, 0.0f);
  TDUnit* unit = waves.spawnUnit(*entry, waves.spawnPointOf(*waves.waves[0]));
  ASSERT_NE(unit, nullptr);
  TDTower* tower = nullptr;
  for (int i = 0; i < 3600 && !tower; ++i) {
    map->update(1.0f / 60.0f);
    for (TDTower* t : map->towers) {
      if (t->beam) tower = t;
    }
  }
  const bool seized = tower != nullptr;
  ASSERT_TRUE(seized);
  ASSERT_EQ(map->beams.size(), 1u);
  EXPECT_EQ(map->beams[0], tower->beam);
  EXPECT_EQ(unit->state, TDUnit::Held);
  // The teleport wait (a tier that does not turn ends its shot there) takes
  // the beam out after 0.2 s: out of the list and deleted (the sanitizers
  // would see the leak), and forgotten by the tower.
  tower->state = TDTower::TeleportWait;
  tower->animTime = 0.0f;
  for (int i = 0; i < 15; ++i) map->update(1.0f / 60.0f);
  EXPECT_TRUE(map->beams.empty());
  EXPECT_EQ(tower->beam, nullptr);

  // A beam the list drops (stopped here) is forgotten by its tower too.
  auto* beam = new TDBeamParticle("t_line", tower->x, tower->y, unit);
  map->addBeam(beam);
  tower->beam = beam;
  beam->stop();
  map->update(1.0f / 60.0f);
  EXPECT_TRUE(map->beams.empty());
  EXPECT_EQ(tower->beam, nullptr);
}

TEST_F(LevelController, TheMapViewScalesThenOffsetsOverTheContextsTransformAndGivesItBack) {
  render::Graphics graphics(&mRender);
  math::Transform3D outer;
  outer.Translate(100.0f, 0.0f, 0.0f);
  graphics.mTransform = &outer;
  {
    const MapView identity(graphics, 1.0f, math::Point2(0.0f, 0.0f));
    EXPECT_EQ(graphics.mTransform, &outer);
  }
  {
    const MapView view(graphics, 2.0f, math::Point2(5.0f, 6.0f));
    ASSERT_NE(graphics.mTransform, &outer);
    {
      const MapView inner(graphics, 0.5f, math::Point2(0.0f, 0.0f));
      math::Point3 p(10.0f, 20.0f, 0.0f);
      graphics.mTransform->Matrix().TransformPoint(p);
      EXPECT_FLOAT_EQ(p.x, 115.0f);
      EXPECT_FLOAT_EQ(p.y, 26.0f);
    }
    math::Point3 p(10.0f, 20.0f, 0.0f);
    graphics.mTransform->Matrix().TransformPoint(p);
    EXPECT_FLOAT_EQ(p.x, 125.0f);
    EXPECT_FLOAT_EQ(p.y, 46.0f);
  }
  EXPECT_EQ(graphics.mTransform, &outer);
  graphics.mTransform = nullptr;
}

} // namespace
