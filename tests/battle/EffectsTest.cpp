// Beams and ambient effects over a particle file held in memory: the beam's
// emitter chain and its growth, a target on the muzzle, deletion through
// the base class, and the episodes' ambient timings.
#include "battle/BattleFixtures.h"

#include "Battle/AmbientEmitter.h"
#include "Battle/EffectRandom.h"
#include "Battle/TDParticle.h"
#include "Battle/TDUnit.h"
#include "Content/TDEmitter.h"

#include "Ostrane/Core/Base/Math/Random.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace battletest {
namespace {

const char kEffects[] = R"(<?xml version="1.0" encoding="utf-8"?>
<particles version="1">
  <atlas file="dots.png"/>
  <effect name="t_line" duration="0.5"><emitter max="8" rate="20" life="0.3"/></effect>
  <effect name="btfly" duration="2"><emitter max="4" rate="2" life="1"/></effect>
  <effect name="bird" duration="2"><emitter max="4" rate="2" life="1"/></effect>
</particles>
)";

class EffectsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { render::ParticleSystem::Instance()->LoadFromMemory(kEffects, std::strlen(kEffects), nullptr); }

  void SetUp() override {
    host.addRoad(400);
    host.loadWaves("<waves><wave spawn='1'><e id='5' upgrade='1'/></wave></waves>");
    TDSpawnEntry* entry = host.waves.waves[0]->addPlayEntry(5, 1, 0.0f);
    unit = host.waves.spawnUnit(*entry, host.map.points[0]);
    ASSERT_NE(unit, nullptr);
  }
  void place(float x, float y) {
    unit->x = x;
    unit->y = y;
  }

  TestHost host;
  TDUnit* unit = nullptr;
};

TEST_F(EffectsTest, ABeamHasOneEmitterPerThirtyPixelsAndShrinksOneAFrame) {
  place(100.0f, 195.0f);
  TDBeamParticle beam("t_line", 100.0f, 100.0f, unit);
  ASSERT_EQ(beam.emitters.size(), 4u); // ceil(95 / 30)
  EXPECT_TRUE(beam.isPlaying());
  place(100.0f, 150.0f);               // within 60: two wanted
  const size_t expected[] = {3, 2, 2};
  for (size_t count : expected) {
    beam.update(1.0f / 60.0f);
    EXPECT_EQ(beam.emitters.size(), count);
  }
  place(100.0f, 300.0f);               // grows back at once
  beam.update(1.0f / 60.0f);
  EXPECT_EQ(beam.emitters.size(), 7u);
  beam.stop();
  EXPECT_FALSE(beam.isPlaying());
}

TEST_F(EffectsTest, ABeamGrowsOutFromTheMuzzleInATenthOfASecond) {
  place(190.0f, 100.0f); // 90 px to the right: three segments
  TDBeamParticle beam("t_line", 100.0f, 100.0f, unit);
  ASSERT_EQ(beam.emitters.size(), 3u);
  EXPECT_NEAR(beam.angle(), 90.0f, 1e-3f);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(beam.emitterOrigin(i).x, 100.0f) << i;
    EXPECT_FLOAT_EQ(beam.emitterOrigin(i).y, 100.0f) << i;
  }
  beam.update(0.05f);
  EXPECT_NEAR(beam.emitterOrigin(1).x, 115.0f, 1e-3f);
  beam.update(0.05f);
  beam.update(0.05f);
  EXPECT_FLOAT_EQ(beam.extension, 1.0f);
  // 0, 30 and the last one segment short of the target, so it ends there.
  const float along[] = {0.0f, 30.0f, 60.0f};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(beam.emitterOrigin(i).x, 100.0f + along[i], 1e-3f) << i;
    EXPECT_NEAR(beam.emitterOrigin(i).y, 100.0f, 1e-3f) << i;
  }
}

TEST_F(EffectsTest, ATargetOnTheMuzzleGivesNoEmittersAndFiniteNumbers) {
  place(100.0f, 100.0f);
  TDBeamParticle beam("t_line", 100.0f, 100.0f, unit);
  EXPECT_TRUE(beam.emitters.empty());
  EXPECT_FALSE(beam.isPlaying()); // the level's list drops it next frame
  beam.update(0.1f);
  EXPECT_TRUE(beam.emitters.empty());
  EXPECT_TRUE(std::isfinite(beam.angle()));
  EXPECT_TRUE(std::isfinite(beam.emitterOrigin(0).x) && std::isfinite(beam.emitterOrigin(0).y));
}

TEST_F(EffectsTest, ABeamLetsGoOfADeletedUnitAndIsDeletedThroughItsBase) {
  place(100.0f, 200.0f);
  TDParticle* particle = new TDBeamParticle("t_line", 100.0f, 100.0f, unit);
  auto* beam = static_cast<TDBeamParticle*>(particle);
  beam->forgetTarget(unit);
  EXPECT_EQ(beam->target, nullptr);
  host.waves.clearUnits(); // the unit is gone; the beam keeps its last end
  beam->update(0.1f);
  EXPECT_FLOAT_EQ(beam->targetY, 200.0f);
  EXPECT_EQ(beam->emitters.size(), 4u);
  // The sanitizers report a mismatched or leaking delete here.
  delete particle;
}

TEST_F(EffectsTest, AnUnknownEffectGivesABeamWithoutEmitters) {
  place(100.0f, 200.0f);
  TDBeamParticle beam("no_such_effect", 100.0f, 100.0f, unit);
  EXPECT_TRUE(beam.emitters.empty());
  EXPECT_FALSE(beam.isPlaying());
}

// Starts of each ambient emitter of an episode over `seconds` of level time.
struct AmbientRun {
  std::vector<float> startTimes;
  size_t effects = 0;
};
AmbientRun runAmbient(int episode, float seconds) {
  AmbientEmitter emitter(ambientEffectOf(episode), 10.0f, 20.0f);
  std::vector<TDEmitter*> effects;
  AmbientRun run;
  const float dt = 0.05f;
  for (float t = dt; t <= seconds; t += dt) {
    const size_t before = effects.size();
    emitter.update(dt, effects);
    if (effects.size() > before || (emitter.started && run.startTimes.empty())) run.startTimes.push_back(t);
    // A looping effect never draws a wait from [20, 0).
    if (emitter.looping) {
      EXPECT_EQ(emitter.wait, 0.0f);
    }
  }
  run.effects = effects.size();
  for (TDEmitter* effect : effects) {
    if (episode <= 3) {
      EXPECT_NE(effect->emitter, nullptr);
      if (effect->emitter) {
        EXPECT_EQ(effect->emitter->GetPosition().x, 10.0f);
        EXPECT_EQ(effect->emitter->GetPosition().y, 20.0f);
      }
    }
    effect->destroy();
    delete effect;
  }
  return run;
}

TEST_F(EffectsTest, AmbientEffectsFollowTheirEpisode) {
  struct Case {
    int episode;
    const wchar_t* name;
    bool looping;
  };
  const Case cases[] = {{0, L"btfly", true},  {1, L"sh_snow", true}, {2, L"tr1", false}, {3, L"bird", false},
                        {4, L"lava_3", false}, {5, L"fire_fly_2", true}, {6, L"", false}, {-1, L"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.episode);
    const AmbientEffect effect = ambientEffectOf(c.episode);
    EXPECT_EQ(effect.name, c.name);
    if (*c.name) {
      EXPECT_EQ(effect.interval == 0.0f, c.looping);
    }
  }
  for (int seed = 1; seed <= 20; ++seed) {
    seedEffectRandom(static_cast<uint32_t>(seed));
    // Episode 0: one looping start after 3 to 8 seconds, then nothing.
    const AmbientRun butterflies = runAmbient(0, 120.0f);
    ASSERT_EQ(butterflies.startTimes.size(), 1u);
    EXPECT_GT(butterflies.startTimes[0], 3.0f);
    EXPECT_LE(butterflies.startTimes[0], 8.05f);
    // Episode 3: first after 3 to 8 seconds, then every 20 to 30.
    const AmbientRun birds = runAmbient(3, 200.0f);
    ASSERT_GE(birds.startTimes.size(), 2u);
    EXPECT_GT(birds.startTimes[0], 3.0f);
    EXPECT_LE(birds.startTimes[0], 8.05f);
    for (size_t i = 1; i < birds.startTimes.size(); ++i) {
      const float gap = birds.startTimes[i] - birds.startTimes[i - 1];
      EXPECT_GE(gap, 20.0f - 1e-3f);
      EXPECT_LE(gap, 30.05f);
    }
    // Past the table: the point counts as started and shows nothing.
    EXPECT_EQ(runAmbient(6, 60.0f).effects, 0u);
  }
}

TEST_F(EffectsTest, EffectsNeverDrawFromTheSharedRandomSequence) {
  place(100.0f, 300.0f);
  math::Random(12345);
  const float expected = math::Random(0);
  math::Random(12345);
  {
    TDBeamParticle beam("t_line", 100.0f, 100.0f, unit);
    beam.update(0.1f);
    AmbientRun run = runAmbient(3, 60.0f);
    (void)run;
  }
  EXPECT_EQ(math::Random(0), expected);
}

} // namespace
} // namespace battletest
