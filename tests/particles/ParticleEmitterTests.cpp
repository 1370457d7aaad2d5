#include "ParticleTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace particles;
using particles_test::Document;
using particles_test::Open;

namespace {

// One effect "fx" from a document; the file stays open for the test.
class Effect {
public:
  explicit Effect(const std::string& text) {
    mFile = Open(text);
    EXPECT_GT(mFile, 0) << Magic_GetLastError();
    mProto = Magic_LoadEmitter(mFile, "fx");
    EXPECT_GT(mProto, 0);
  }
  ~Effect() {
    for (HM_EMITTER e : mMade) Magic_UnloadEmitter(e);
    Magic_UnloadEmitter(mProto);
    Magic_CloseFile(mFile);
  }
  HM_EMITTER Make() {
    HM_EMITTER e = Magic_DuplicateEmitter(mProto);
    mMade.push_back(e);
    return e;
  }
  HM_EMITTER Started(int loopMode = MAGIC_NOLOOP) {
    HM_EMITTER e = Make();
    Magic_SetLoopMode(e, loopMode);
    Magic_EmitterToInterval1(e, 1.0f, nullptr);
    return e;
  }

private:
  HM_FILE mFile = 0;
  HM_EMITTER mProto = 0;
  std::vector<HM_EMITTER> mMade;
};

struct Drawn {
  MAGIC_RENDERING list;
  std::vector<MAGIC_PARTICLE_VERTEXES> quads;
};

std::vector<Drawn> Draw(HM_EMITTER e) {
  std::vector<Drawn> out;
  MAGIC_RENDERING list;
  EXPECT_EQ(MAGIC_SUCCESS, Magic_CreateFirstRenderedParticlesList(e, &list));
  while (list.count != 0) {
    Drawn d{list, {}};
    for (int i = 0; i < list.count; ++i) {
      MAGIC_PARTICLE_VERTEXES v;
      EXPECT_EQ(MAGIC_SUCCESS, Magic_GetNextParticleVertexes(e, &v));
      d.quads.push_back(v);
    }
    out.push_back(d);
    EXPECT_EQ(MAGIC_SUCCESS, Magic_CreateNextRenderedParticlesList(e, &list));
  }
  return out;
}

std::vector<float> Flatten(HM_EMITTER e) {
  std::vector<float> out;
  for (const Drawn& d : Draw(e))
    for (const auto& q : d.quads) {
      for (const auto& v : q.vertex) out.insert(out.end(), {v.x, v.y, v.u, v.v});
      out.push_back(static_cast<float>(q.color));
    }
  return out;
}

// Power-of-two times so that every step and count below is exact:
// 62.5 ms steps, 16 particles a second (one per step), life 1 s (16 steps),
// a 2 s cycle (32 steps) and a burst of 10 at the start of each cycle.
const std::string kTimeline = Document(
    "<effect name='fx' duration='2' step='62.5' loop='1'>"
    "<emitter max='100' burst='10' rate='16' life='1'/></effect>");

} // namespace

TEST(ParticleEmitter, OneShotCountsAtFixedTimesAndEnd) {
  Effect fx(kTimeline);
  HM_EMITTER e = fx.Started(MAGIC_NOLOOP);
  EXPECT_TRUE(Magic_InInterval(e));
  EXPECT_EQ(0, Magic_GetParticleCount(e));
  // Step k: the burst is 10 particles of age k steps; continuous particles
  // j = 1..k have age k - j + 1 steps; age 16 steps (1 s) is dead.
  struct At {
    int step, count;
  } expected[] = {{1, 11}, {8, 18}, {15, 25}, {16, 15}, {32, 15}, {33, 14}, {46, 1}};
  int k = 0;
  for (const At& at : expected) {
    for (; k < at.step; ++k) ASSERT_TRUE(Magic_Update(e, 62.5)) << "step " << k + 1;
    EXPECT_EQ(at.count, Magic_GetParticleCount(e)) << "after step " << at.step;
  }
  // The last particle (born in step 32) dies in step 47: the effect ends.
  EXPECT_FALSE(Magic_Update(e, 62.5));
  EXPECT_FALSE(Magic_InInterval(e));
  EXPECT_EQ(0, Magic_GetParticleCount(e));
  EXPECT_FALSE(Magic_Update(e, 62.5));

  // Starting again replays from the start.
  Magic_EmitterToInterval1(e, 1.0f, nullptr);
  EXPECT_TRUE(Magic_Update(e, 62.5));
  EXPECT_EQ(11, Magic_GetParticleCount(e));
}

TEST(ParticleEmitter, OneLongUpdateMatchesManySteps) {
  Effect fx(kTimeline);
  HM_EMITTER a = fx.Started();
  HM_EMITTER b = fx.Started();
  for (int i = 0; i < 8; ++i) Magic_Update(a, 62.5);
  Magic_Update(b, 500.0);
  EXPECT_EQ(18, Magic_GetParticleCount(b));
  EXPECT_EQ(Magic_GetParticleCount(a), Magic_GetParticleCount(b));
}

TEST(ParticleEmitter, LoopModesAndInterrupt) {
  Effect fx(kTimeline);
  // Loop: the cycle restarts after step 32 with a new burst; continuous
  // particles born in steps 19 to 33 live.
  HM_EMITTER loop = fx.Started(MAGIC_LOOP);
  for (int k = 0; k < 33; ++k) ASSERT_TRUE(Magic_Update(loop, 62.5));
  EXPECT_EQ(25, Magic_GetParticleCount(loop));
  for (int k = 0; k < 400; ++k) ASSERT_TRUE(Magic_Update(loop, 62.5));

  // The file says loop='1'; mode 2 follows the file.
  HM_EMITTER file = fx.Started(MAGIC_FILE_LOOP);
  for (int k = 0; k < 100; ++k) ASSERT_TRUE(Magic_Update(file, 62.5));

  // Modes other than 0, 1 and 2 mean 0.
  HM_EMITTER odd = fx.Make();
  Magic_SetLoopMode(odd, 5);
  EXPECT_EQ(MAGIC_NOLOOP, Magic_GetLoopMode(odd));

  // Interrupted after step 8: no new particles; the one born in step 8
  // dies in step 23 and the effect ends, loop or not.
  HM_EMITTER cut = fx.Started(MAGIC_LOOP);
  for (int k = 0; k < 8; ++k) Magic_Update(cut, 62.5);
  Magic_SetInterrupt(cut, true);
  EXPECT_TRUE(Magic_IsInterrupt(cut));
  int living = Magic_GetParticleCount(cut);
  for (int k = 9; k < 23; ++k) {
    ASSERT_TRUE(Magic_Update(cut, 62.5)) << "step " << k;
    ASSERT_LE(Magic_GetParticleCount(cut), living);
    living = Magic_GetParticleCount(cut);
  }
  EXPECT_EQ(1, living);
  EXPECT_FALSE(Magic_Update(cut, 62.5));
  EXPECT_FALSE(Magic_InInterval(cut));

  // Stop clears everything at once.
  HM_EMITTER stopped = fx.Started(MAGIC_LOOP);
  Magic_Update(stopped, 200);
  Magic_Stop(stopped);
  EXPECT_FALSE(Magic_InInterval(stopped));
  EXPECT_EQ(0, Magic_GetParticleCount(stopped));
  MAGIC_RENDERING list;
  Magic_CreateFirstRenderedParticlesList(stopped, &list);
  EXPECT_EQ(0, list.count);
}

TEST(ParticleEmitter, MaxCapsLivingParticles) {
  Effect fx(Document("<effect name='fx' loop='1'><emitter max='5' burst='5' rate='1000' life='10'/></effect>"));
  HM_EMITTER e = fx.Started(MAGIC_LOOP);
  for (int k = 0; k < 30; ++k) Magic_Update(e, 100);
  EXPECT_EQ(5, Magic_GetParticleCount(e));
}

TEST(ParticleEmitter, UpdateTimeIsGuarded) {
  // Grows from 0 to 30 pixels over 30 s, so the quad's width tells its age.
  Effect fx(Document("<effect name='fx' duration='1'><emitter max='1' burst='1' life='30' size='0 30'/></effect>"));
  auto width = [](HM_EMITTER e) {
    auto drawn = Draw(e);
    return drawn.empty() ? -1.0f : drawn[0].quads[0].vertex[1].x - drawn[0].quads[0].vertex[0].x;
  };
  HM_EMITTER e = fx.Started();
  ASSERT_TRUE(Magic_Update(e, 1000));
  EXPECT_NEAR(1.0f, width(e), 1e-3);
  for (double bad : {-50.0, std::nan(""), -double(INFINITY), 0.0}) {
    EXPECT_TRUE(Magic_Update(e, bad));
    EXPECT_NEAR(1.0f, width(e), 1e-3) << bad;
  }
  // At most 10 s per call, however long the pause was.
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Magic_Update(e, 1e12));
  EXPECT_TRUE(Magic_Update(e, INFINITY));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_NEAR(21.0f, width(e), 1e-2);
  EXPECT_FALSE(Magic_Update(e, 1e12)); // past its 30 s life
}

TEST(ParticleEmitter, QuadOfAKnownParticle) {
  // One particle at rest: 500 ms into a 1 s life, frame 5 of the 4 x 2 grid
  // (column 1, row 1), red fading to blue, opaque fading to clear.
  Effect fx(Document(
      "<effect name='fx' step='500'>"
      "<emitter atlas='0' frame='5' max='1' burst='1' life='1' size='10 30'>"
      "<color t='0' value='#FF0000'/><color t='1' value='#0000FF'/>"
      "<alpha t='0' value='1'/><alpha t='1' value='0'/></emitter>"
      "<emitter atlas='0' frame='5' max='1' burst='1' life='1' size='20' rotation='90'/>"
      "<emitter atlas='0' frame='5' max='1' burst='1' life='1' size='20' speed='100' direction='0'/>"
      "</effect>"));
  HM_EMITTER e = fx.Make();
  MAGIC_POSITION at{100, 50};
  Magic_SetEmitterPosition(e, &at);
  Magic_EmitterToInterval1(e, 1.0f, nullptr);
  ASSERT_TRUE(Magic_Update(e, 500));

  auto drawn = Draw(e);
  ASSERT_EQ(1u, drawn.size());
  EXPECT_EQ(3, drawn[0].list.count);
  EXPECT_EQ(0, drawn[0].list.texture_id);
  EXPECT_EQ(0, drawn[0].list.intense);
  struct Corner {
    float x, y, u, v;
  };
  auto expectQuad = [](const MAGIC_PARTICLE_VERTEXES& q, const Corner (&c)[4]) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(c[i].x, q.vertex[i].x, 1e-3) << "corner " << i;
      EXPECT_NEAR(c[i].y, q.vertex[i].y, 1e-3) << "corner " << i;
      EXPECT_FLOAT_EQ(c[i].u, q.vertex[i].u) << "corner " << i;
      EXPECT_FLOAT_EQ(c[i].v, q.vertex[i].v) << "corner " << i;
    }
  };
  // Halfway: size 20, colour and alpha at the table entry 127 of 255.
  expectQuad(drawn[0].quads[0], {{90, 40, 0.25f, 0.5f}, {110, 40, 0.5f, 0.5f}, {110, 60, 0.5f, 1}, {90, 60, 0.25f, 1}});
  EXPECT_EQ(0x8080007Fu, drawn[0].quads[0].color);
  // Turned 90 degrees clockwise: the picture's top-left corner is at the top right.
  expectQuad(drawn[0].quads[1], {{110, 40, 0.25f, 0.5f}, {110, 60, 0.5f, 0.5f}, {90, 60, 0.5f, 1}, {90, 40, 0.25f, 1}});
  EXPECT_EQ(0xFFFFFFFFu, drawn[0].quads[1].color);
  // Moving right at 100 pixels a second.
  expectQuad(drawn[0].quads[2], {{140, 40, 0.25f, 0.5f}, {160, 40, 0.5f, 0.5f}, {160, 60, 0.5f, 1}, {140, 60, 0.25f, 1}});

  // Asking past the list's count fails with an empty record.
  MAGIC_PARTICLE_VERTEXES extra;
  Magic_CreateFirstRenderedParticlesList(e, &drawn[0].list);
  for (int i = 0; i < 3; ++i) Magic_GetNextParticleVertexes(e, &extra);
  EXPECT_EQ(MAGIC_ERROR, Magic_GetNextParticleVertexes(e, &extra));
  EXPECT_EQ(0u, extra.color);
}

TEST(ParticleEmitter, ListsSplitByAtlasAndBlend) {
  Effect fx(Document(
      "<effect name='fx'>"
      "<emitter atlas='0' burst='2' max='2'/>"
      "<emitter atlas='0' burst='3' max='3'/>"
      "<emitter atlas='1' blend='add' burst='4' max='4'/>"
      "<emitter atlas='1' blend='alpha' burst='1' max='1'/>"
      "<emitter atlas='0' burst='0' max='1'/>"
      "<emitter atlas='1' burst='2' max='2'/>"
      "</effect>"));
  HM_EMITTER e = fx.Started();
  ASSERT_TRUE(Magic_Update(e, 16));
  auto drawn = Draw(e);
  ASSERT_EQ(3u, drawn.size());
  int expected[3][3] = {{5, 0, 0}, {4, 1, 1}, {3, 1, 0}}; // the empty emitter joins neighbours
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(expected[i][0], drawn[i].list.count);
    EXPECT_EQ(expected[i][1], drawn[i].list.texture_id);
    EXPECT_EQ(expected[i][2], drawn[i].list.intense);
    EXPECT_EQ(static_cast<size_t>(expected[i][0]), drawn[i].quads.size());
  }
}

TEST(ParticleEmitter, FramesOverLifeAndAtRandom) {
  Effect fx(Document(
      "<effect name='fx' step='250'>"
      "<emitter atlas='0' frame='4 7' frameMode='life' max='1' burst='1' life='1'/>"
      "<emitter atlas='0' frame='0 3' frameMode='random' max='200' burst='200' life='10'/>"
      "</effect>"));
  HM_EMITTER e = fx.Started();
  // Life mode: frame 4 + floor(t * 4) with t = 0.25, 0.5, 0.75.
  for (int f = 5; f <= 7; ++f) {
    ASSERT_TRUE(Magic_Update(e, 250));
    auto drawn = Draw(e);
    ASSERT_EQ(1u, drawn.size());
    EXPECT_FLOAT_EQ((f % 4) / 4.0f, drawn[0].quads[0].vertex[0].u);
    EXPECT_FLOAT_EQ(0.5f, drawn[0].quads[0].vertex[0].v);
  }
  // Random mode: every frame of the range is used, none outside it.
  bool seen[4] = {};
  auto drawn = Draw(e);
  for (size_t i = 1; i < drawn[0].quads.size(); ++i) {
    float u = drawn[0].quads[i].vertex[0].u;
    EXPECT_FLOAT_EQ(0.0f, drawn[0].quads[i].vertex[0].v);
    int frame = static_cast<int>(u * 4 + 0.5f);
    ASSERT_TRUE(frame >= 0 && frame < 4);
    seen[frame] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

TEST(ParticleEmitter, DeterministicPerSeed) {
  const std::string text = Document(
      "<effect name='fx' loop='1' seed='99'>"
      "<emitter atlas='0' frame='0 7' frameMode='random' max='300' burst='20' rate='150' life='0.5 1.5' radius='30'"
      " speed='10 200' spread='360' gravity='0 90' rotation='0 360' spin='-180 180' size='4 16'/></effect>");
  auto run = [](HM_EMITTER e) {
    std::vector<float> all;
    Magic_SetLoopMode(e, MAGIC_LOOP);
    Magic_EmitterToInterval1(e, 1.0f, nullptr);
    for (int i = 0; i < 90; ++i) {
      Magic_Update(e, 13.0 + (i % 7));
      if (i % 10 == 0) {
        std::vector<float> frame = Flatten(e);
        all.insert(all.end(), frame.begin(), frame.end());
      }
    }
    return all;
  };
  // Two openings of the same file: same prototypes, same duplicates.
  Effect first(text), second(text);
  HM_EMITTER a1 = first.Make(), a2 = first.Make();
  HM_EMITTER b1 = second.Make(), b2 = second.Make();
  std::vector<float> ra1 = run(a1), rb1 = run(b1), ra2 = run(a2), rb2 = run(b2);
  ASSERT_FALSE(ra1.empty());
  EXPECT_EQ(ra1, rb1);
  EXPECT_EQ(ra2, rb2);
  // Sister instances are not copies of each other.
  EXPECT_NE(ra1, ra2);

  // A different seed in the file gives different particles.
  std::string other = text;
  other.replace(other.find("seed='99'"), 9, "seed='98'");
  Effect third(other);
  EXPECT_NE(ra1, run(third.Make()));
}

TEST(ParticleEmitter, PositionModesAndDirection) {
  Effect fx(Document(
      "<effect name='fx' step='100'>"
      "<emitter max='1' burst='1' life='10' speed='100' direction='0' offset='10 0'/></effect>"));
  auto centre = [](HM_EMITTER e) {
    auto q = Draw(e).at(0).quads.at(0);
    return MAGIC_POSITION{(q.vertex[0].x + q.vertex[2].x) / 2, (q.vertex[0].y + q.vertex[2].y) / 2};
  };
  MAGIC_POSITION origin{0, 0}, moved{50, 70}, got;

  HM_EMITTER stay = fx.Started();
  Magic_Update(stay, 100);
  Magic_SetEmitterPositionMode(stay, MAGIC_POSITION_EMISSION);
  Magic_SetEmitterPosition(stay, &moved);
  Magic_GetEmitterPosition(stay, &got);
  EXPECT_FLOAT_EQ(50, got.x);
  EXPECT_FLOAT_EQ(70, got.y);
  EXPECT_NEAR(20, centre(stay).x, 1e-3); // offset 10 + 100 px/s x 0.1 s
  EXPECT_NEAR(0, centre(stay).y, 1e-3);

  HM_EMITTER along = fx.Started();
  Magic_SetEmitterPositionMode(along, MAGIC_POSITION_ALL);
  Magic_SetEmitterPosition(along, &origin);
  Magic_Update(along, 100);
  Magic_SetEmitterPosition(along, &moved);
  EXPECT_NEAR(70, centre(along).x, 1e-3);
  EXPECT_NEAR(70, centre(along).y, 1e-3);

  // Direction 90 degrees turns the emission (and the offset) to point down.
  HM_EMITTER down = fx.Make();
  float angle = 90;
  Magic_SetEmitterDirection(down, &angle);
  Magic_EmitterToInterval1(down, 1.0f, nullptr);
  Magic_Update(down, 100);
  EXPECT_NEAR(0, centre(down).x, 1e-3);
  EXPECT_NEAR(20, centre(down).y, 1e-3);
  // Duplicates take the settings of their source.
  HM_EMITTER copy = Magic_DuplicateEmitter(down);
  float copied = 0;
  Magic_GetEmitterDirection(copy, &copied);
  EXPECT_FLOAT_EQ(90, copied);
  EXPECT_FALSE(Magic_InInterval(copy));
  Magic_UnloadEmitter(copy);
}

TEST(ParticleEmitter, PrerunFillsTheEffectAtStart) {
  HM_FILE file = Open(particles_test::ReadFixture("example.ptc"));
  ASSERT_GT(file, 0);
  HM_EMITTER proto = Magic_LoadEmitter(file, "active_btn");
  HM_EMITTER e = Magic_DuplicateEmitter(proto);
  Magic_SetLoopMode(e, MAGIC_LOOP);
  Magic_EmitterToInterval1(e, 1.0f, nullptr);
  // 30 a second for 1 s of pre-run, life 1 s: about 30 alive at once.
  EXPECT_GE(Magic_GetParticleCount(e), 28);
  EXPECT_LE(Magic_GetParticleCount(e), 31);
  // A coarser pre-run gives about the same fill.
  Magic_EmitterToInterval1(e, 4.0f, nullptr);
  EXPECT_GE(Magic_GetParticleCount(e), 24);
  // Factors that make no sense fall back to 1 or to the step bounds.
  for (float factor : {0.0f, -1.0f, std::nanf(""), 1e-30f}) {
    Magic_EmitterToInterval1(e, factor, nullptr);
    EXPECT_GE(Magic_GetParticleCount(e), 24) << factor;
    EXPECT_LE(Magic_GetParticleCount(e), 40) << factor;
  }
  // A huge factor is one step of the whole pre-run: its 1 s particles are
  // born and die in it.
  Magic_EmitterToInterval1(e, 1e30f, nullptr);
  EXPECT_EQ(0, Magic_GetParticleCount(e));
  EXPECT_TRUE(Magic_InInterval(e));
  Magic_UnloadEmitter(e);
  Magic_UnloadEmitter(proto);
  Magic_CloseFile(file);
}

namespace {

// Unloads its emitter from a static destructor, as a process-wide owner does.
struct LateOwner {
  HM_EMITTER emitter = 0;
  ~LateOwner() {
    if (emitter > 0 && Magic_UnloadEmitter(emitter) != MAGIC_SUCCESS) std::abort();
  }
};

} // namespace

TEST(ParticleEmitter, UnloadDuringStaticDestruction) {
  static LateOwner owner; // constructed before the library's tables are touched
  HM_FILE file = Open(Document("<effect name='fx'><emitter max='4' burst='4'/></effect>"));
  ASSERT_GT(file, 0);
  owner.emitter = Magic_LoadEmitter(file, "fx");
  ASSERT_GT(owner.emitter, 0);
  Magic_CloseFile(file);
}
