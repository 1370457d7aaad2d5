// One straight link, one wave, a fixed step: the level's money, lives, kills
// and end, and the same run played twice headless and once with every
// frame drawn through the software device.
#include "battle/BattleFixtures.h"

#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"
#include "Content/AnimSet.h"
#include "Content/GamePictures.h"
#include "Ostrane/Core/Base/Math/Random.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"
#include "content/ContentFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace battletest {
namespace {

// A spawn point at the left, the goal 400 pixels to the right, one link.
void goldenMap(TestHost& host) {
  host.addRoad(400);
  // The budget that the money sums in the tests below start from.
  host.purse.addMoney(100);
}

// Three units 0.1 s apart, a fourth 4 s later.
const char* const kGoldenWaves =
    "<waves><wave spawn='1' timeout='1' wipeAward='20'>"
    "<e id='5' x='0'/><e id='5' x='4.5'/><e id='5' x='9'/><e id='5' x='180'/></wave></waves>";

// An instant tower's stand-in: a unit past x 200 takes a killing hit.
void shoot(TestHost& host) {
  for (TDUnit* unit : host.waves.units) {
    // The health check leaves out units already killed but still listed, so none is hit again. The
    // loop needs damage() to leave the list itself unchanged.
    if (unit->drawX >= 200.0f && unit->health > 0.0f) unit->damage(150.0f);
  }
}

// Plays frames in a fixed order until the level is won or lost, with `frames` as the upper bound.
// The shots fall between the units' movement and the waves' update, so a kill is seen by the waves
// in the same frame. There are no real towers or bullets here, and the purse is updated by hand.
void play(TestHost& host, float dt, int frames, bool withTower) {
  for (int i = 0; i < frames && host.wonCount == 0 && host.lostCount == 0; ++i) {
    host.purse.update(dt);
    host.waves.updateUnitModifiers(dt);
    host.waves.updateUnits(dt);
    if (withTower) shoot(host);
    host.waves.update(dt);
    host.waves.endFrame();
  }
}

TEST(GoldenLevelTest, AWonLevelPaysRewardsComboAndTheWipeAward) {
  TestHost host;
  goldenMap(host);
  host.loadWaves(kGoldenWaves);
  play(host, 1.0f / 60.0f, 60 * 20, true);
  EXPECT_EQ(host.wonCount, 1);
  EXPECT_EQ(host.lostCount, 0);
  EXPECT_EQ(host.purse.killMoney, 40);
  // A chain of three kills pays 4.
  EXPECT_EQ(host.purse.comboBonus, 4);
  // 164 in all: the budget, four kills of 10, the combo and the wave's wipe award. The fourth unit
  // comes 4 s later and adds nothing to the chain.
  EXPECT_EQ(host.purse.money, 100 + 40 + 4 + 20);
  EXPECT_EQ(host.lives, 25.0f);
  EXPECT_EQ(host.gems, 0);
  EXPECT_TRUE(host.waves.units.empty());
}

TEST(GoldenLevelTest, UnitsAtTheGoalLoseTheLevelOnce) {
  TestHost host;
  goldenMap(host);
  // Fewer lives than the four units that will arrive, so some arrive when none are left.
  host.lives = 2.0f;
  host.loadWaves(kGoldenWaves);
  play(host, 1.0f / 60.0f, 60 * 20, false);
  EXPECT_EQ(host.lostCount, 1);
  EXPECT_EQ(host.wonCount, 0);
  EXPECT_EQ(host.lives, 0.0f);
  // Neither a kill reward nor the wipe award is paid when the units walk through.
  EXPECT_EQ(host.purse.money, 100);
  // Further arrivals change nothing.
  for (int i = 0; i < 600; ++i) {
    // The managers are called directly because play() would return at once on a level already
    // lost.
    host.waves.updateUnits(1.0f / 60.0f);
    host.waves.update(1.0f / 60.0f);
  }
  EXPECT_EQ(host.lostCount, 1);
  EXPECT_EQ(host.lives, 0.0f);
}

// The golden level with a real tower: an instant one 50 px off the link's
// middle, bought from the budget of 100.
struct TowerRun {
  int price;
  // Health taken by one shot. A unit has 100, so 150 kills at once and 20 needs five hits.
  float strength;
  float lives;
};

// Sets up the golden level with one instant tower and plays it through step(), for at most 30 s of
// level time. The records must exist before the tower is built from them.
void playWithTower(TestHost& host, const TowerRun& run) {
  goldenMap(host);
  host.lives = run.lives;
  TDProto& tier = host.addRecord(100);
  tier.type = 1;
  // A range of 200. From 50 px off the road this covers about 194 px to each side, so nearly the
  // whole way from x = 6 to x = 394.
  tier.r = 400.0f;
  tier.speed = -1.0f;
  tier.strength = run.strength;
  tier.cooldown = 0.5f;
  tier.ammoid = 2001;
  // A radius of 0 gives no splash, so a shot hurts its target alone.
  host.addRecord(2001).r = 0.0f;
  host.loadWaves(kGoldenWaves);
  TDTower* tower = host.buildTower(tier, 200.0f, 150.0f, run.price);
  // A failed ASSERT leaves this helper only; the calling test goes on and then fails on its own
  // counts.
  ASSERT_NE(tower, nullptr);
  for (int i = 0; i < 60 * 30 && host.wonCount == 0 && host.lostCount == 0; ++i) step(host, 1.0f / 60.0f);
}

TEST(GoldenLevelTest, AnInstantTowerWinsTheLevel) {
  TestHost host;
  playWithTower(host, {60, 150.0f, 25.0f});
  EXPECT_EQ(host.wonCount, 1);
  EXPECT_EQ(host.lostCount, 0);
  EXPECT_EQ(host.purse.killMoney, 40) << "four kills of 10";
  // The combo depends on how the tower's shots fall in time, so it is taken from the purse rather
  // than written as a number.
  EXPECT_EQ(host.purse.money, 100 - 60 + 40 + host.purse.comboBonus + 20);
  EXPECT_EQ(host.lives, 25.0f);
  EXPECT_EQ(host.gems, 0);
  EXPECT_TRUE(host.waves.units.empty());
}

TEST(GoldenLevelTest, ATooWeakTowerLosesTheLevel) {
  TestHost host;
  // With a cooldown of 0.5 s the tower deals about 40 health a second, too little to stop the
  // group of three before two lives are gone.
  playWithTower(host, {60, 20.0f, 2.0f});
  EXPECT_EQ(host.lostCount, 1);
  EXPECT_EQ(host.wonCount, 0);
  EXPECT_EQ(host.lives, 0.0f);
  // Whatever was killed on the way is paid, but a lost level brings no wipe award.
  EXPECT_EQ(host.purse.money, 100 - 60 + host.purse.killMoney + host.purse.comboBonus);
}

// Everything a run leaves, to compare runs exactly.
std::vector<float> snapshot(const TestHost& host) {
  std::vector<float> s = {static_cast<float>(host.purse.money), static_cast<float>(host.purse.killMoney),
                          static_cast<float>(host.gems), host.lives, static_cast<float>(host.wonCount)};
  // Seven values for each unit, in list order, so a difference in the number or the order of units
  // shows up as well.
  for (const TDUnit* unit : host.waves.units) {
    s.insert(s.end(), {unit->x, unit->y, unit->health, unit->progress, unit->animTime,
                       static_cast<float>(unit->state), static_cast<float>(unit->pathIndex)});
  }
  return s;
}

// Plays one busy level several times and compares the frames' snapshots. The picture and the
// animation set are shared by the runs, while each run makes its own host.
class DeterminismTest : public content_test::ContentTest {
 protected:
  void SetUp() override {
    content_test::ContentTest::SetUp();
    content_test::WritePictureFolder("td/art", {{"frame", 0, 0, 16, 24, 0xFF80C040u, 0}});
    picture.reset(loadGamePicture(L"td/art/frame", nullptr));
    ASSERT_TRUE(picture);
    // Makes a frame entry that borrows the fixture's one picture; all the frames of the set point
    // to the same image.
    auto frame = [&](float x, float y) {
      auto f = std::make_unique<TDFrameEntry>();
      f->x = x, f->y = y, f->w = 16, f->h = 24;
      f->picture = picture.get();
      return f;
    };
    set.states[""].push_back(frame(0, 0));
    for (const char* state : {"walk", "death", "special"}) {
      for (int i = 0; i < 4; ++i) set.states[state].push_back(frame(static_cast<float>(i), 2));
    }
  }
  void TearDown() override {
    // The set would free its frames' pictures: this one is the fixture's.
    for (auto& state : set.states) {
      for (auto& frame : state.second) frame->picture = nullptr;
    }
    // Undoes SetUp in reverse: the picture was loaded after the base was set up, so it is released
    // before the base is torn down. The set itself dies later, with the fixture, and by then its
    // frames must no longer point to the picture.
    picture.reset();
    content_test::ContentTest::TearDown();
  }

  // A busier level: a carrier, gems by chance, held units, two waves.
  std::vector<std::vector<float>> run(bool drawn) {
    TestHost host;
    goldenMap(host);
    host.bar = picture.get();
    // The first record is the walking unit's, added by addRoad inside goldenMap, so this line has
    // to follow that call.
    TDProto& kind = *host.table.records[0];
    kind.animSet = &set;
    kind.dropChance = 50;
    kind.carrier = true;
    host.addRecord(11).animSet = &set;
    host.loadWaves("<waves><wave spawn='1' timeout='1'><e id='5' x='0' y='-40'/><e id='5' x='20' y='-90'/>"
                   "<e id='11' x='30'/></wave><wave spawn='1' timeout='2'><e id='11' x='0'/><e id='5' x='10'/></wave>"
                   "</waves>");
    // A tower that looks around while nothing is in reach, turns and
    // shoots slow straight shots.
    TDProto& tier = host.addRecord(100);
    tier.type = 1;
    tier.r = 200.0f;
    tier.speed = 150.0f;
    tier.strength = 5.0f;
    tier.cooldown = 0.7f;
    tier.ammoid = 2001;
    tier.animSet = &set;
    host.addRecord(2001).r = 40.0f;
    TDTower* tower = host.buildTower(tier, 160.0f, 130.0f);
    // Seeds the shared random sequence right before the first frame, so that each run draws the
    // same numbers for its gem drops and the tower's looking around.
    math::Random(4242u);
    std::vector<std::vector<float>> frames;
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 60 * 20 && host.wonCount == 0; ++i) {
      // The real frame time is fixed too; a measured one would differ from run to run.
      host.frameTime = dt;
      tower->update(dt);
      host.waves.updateUnitModifiers(dt);
      host.waves.updateUnits(dt);
      for (TDUnit* unit : host.waves.units) {
        // During the first 300 frames, walkers between x 120 and 130 are held, which brings the
        // held state into the comparison.
        if (i < 300 && unit->drawX > 120.0f && unit->drawX < 130.0f && unit->state == TDUnit::Walking) {
          unit->state = TDUnit::Held;
        }
        // A unit of 100 health takes 60 in each frame past x = 240 and so dies on the second.
        if (unit->drawX >= 240.0f && unit->health > 0.0f) unit->damage(60.0f);
      }
      // Held units go back to the start at frames 0, 90, 180, 270 and 360. The last of these comes
      // after the holding has ended at frame 300, so no unit stays held and the level can be won.
      if (i % 90 == 0 && i <= 360) {
        for (TDUnit* unit : host.waves.units) {
          if (unit->state == TDUnit::Held) unit->teleportToStart();
        }
      }
      host.bullets.update(dt);
      host.waves.update(dt);
      host.waves.endFrame();
      if (drawn) draw(host);
      // Taken after the drawing, so a change that drawing made to the level would already show in
      // this frame.
      frames.push_back(snapshot(host));
      frames.back().insert(frames.back().end(), {tower->facing, tower->targetFacing, tower->cooldown,
                                                 static_cast<float>(tower->state),
                                                 static_cast<float>(tower->directionIndex),
                                                 static_cast<float>(host.bullets.bullets.size())});
    }
    EXPECT_EQ(host.wonCount, 1);
    // Shows that the tower really fired, so the bullets take part in the comparison.
    EXPECT_TRUE(host.hasSound(L"tower100shot"));
    return frames;
  }

  // Draws one frame: the front list, then the upper one, then the overlays on top. The queued
  // entries belong to this method, which deletes each of them, also those without a picture.
  void draw(TestHost& host) {
    EXPECT_EQ(OE_OK, render.BeginFrame());
    {
      // The inner block ends the Graphics object before EndFrame is called.
      render::Graphics g(&render);
      std::vector<TDFrameEntry*> front, upper;
      host.waves.queueFrames(&g, front, upper);
      for (const TDTower* tower : host.towers) tower->draw(front);
      for (std::vector<TDFrameEntry*>* list : {&front, &upper}) {
        for (TDFrameEntry* entry : *list) {
          if (entry->picture) {
            g.SetColor(entry->tint[0], entry->tint[1], entry->tint[2], entry->tint[3]);
            auto param = g.DrawImage(entry->picture).Transform(entry->transform);
            param->mAlignX = 2;
            param->mAlignY = 2;
            param->mFlipX = entry->mirrored;
          }
          delete entry;
        }
      }
      host.waves.drawOverlays(g);
    }
    EXPECT_EQ(OE_OK, render.EndFrame());
    EXPECT_EQ(OE_OK, render.Present());
    EXPECT_EQ(OE_OK, render.Execute());
  }

  std::unique_ptr<render::Image> picture;
  AnimSet set;
};

TEST_F(DeterminismTest, TheSameSeedPlaysTheSameDrawnOrHeadless) {
  const auto first = run(false);
  const auto second = run(false);
  const auto drawn = run(true);
  // Two empty runs would compare equal, so this makes sure that frames were played.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  ASSERT_EQ(first.size(), drawn.size());
  // Compared frame by frame so that a failure names the first frame where drawing changed the
  // course of the level.
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], drawn[i]) << "frame " << i;
}

} // namespace
} // namespace battletest
