// Particle effects through the engine's wrapper: prototypes by name, state
// changes, time, and drawing the library's quads with the system's atlases.
#include "DrawFixture.h"

#include "Ostrane/Core/Base/Math/Box3.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace draw_test {
namespace {

using render::ParticleEmitter;
using render::ParticleSystem;

// Runs particle effects from a small test file through the engine's wrapper and checks their
// state, timing and drawn quads. Every test starts with a fresh load into the shared particle
// system. Emitters are created by name from its prototypes, placed, set playing and updated before
// they are drawn. Because the system is a singleton, its atlases must be released before a test's
// render goes, and settings changed by one test carry over to the next unless they are put back.
std::string ReadFile(const std::string& path) {
  // A file that cannot be opened yields an empty string, which the caller must check for.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ParticleTest : public DrawFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because loading the effects needs its render.
    DrawFixture::SetUp();
    Reload(OSTRANE_TEST_DATA "/data/");
  }
  void TearDown() override { system->ReleaseAtlases(); }
  // Only the picture folder varies, while the effect text always comes from the test data. A
  // folder that does not exist therefore gives valid effects without atlas pictures.
  void Reload(const std::string& folder) {
    system->ReleaseAtlases();
    system->mFolder = folder;
    const std::string text = ReadFile(OSTRANE_TEST_DATA "/data/effects.ptc");
    ASSERT_FALSE(text.empty());
    system->LoadFromMemory(text.data(), text.size(), &render);
  }
  // Playing must be set before Update, because a stopped emitter takes no time. The seconds go in
  // as one single update. An unknown name records a failure and returns null.
  std::unique_ptr<ParticleEmitter> Playing(const char* name, double seconds) {
    std::unique_ptr<ParticleEmitter> e(system->CreateEmitter(name));
    EXPECT_TRUE(e);
    if (!e) return e;
    e->SetPosition(math::Point2(100, 100), particles::MAGIC_POSITION_ALL);
    e->SetState(render::ParticlePlaying);
    e->Update(seconds);
    return e;
  }
  ParticleSystem* system = ParticleSystem::Instance();
};

TEST_F(ParticleTest, CreatesStoppedInstancesOfKnownEffectsOnly) {
  EXPECT_EQ(nullptr, system->CreateEmitter("no such effect"));
  // Looking up an unknown name must not add an entry.
  EXPECT_EQ(2u, system->Emitters().size());
  std::unique_ptr<ParticleEmitter> e(system->CreateEmitter("build"));
  ASSERT_TRUE(e);
  EXPECT_EQ(render::ParticleStopped, e->GetState());
  EXPECT_TRUE(e->HasAtlases());
  // The instance has its own library handle, so moving or playing it leaves the prototype
  // untouched.
  EXPECT_NE(e->GetHandle(), system->Emitters().at("build")->GetHandle());
  EXPECT_EQ(2u, system->AtlasCount());
}

TEST_F(ParticleTest, LoopModeOutsideOneAndTwoPassesZero) {
  std::unique_ptr<ParticleEmitter> e(system->CreateEmitter("active_btn"));
  // A value outside the range is turned into 0, not clamped to the nearest mode.
  e->SetLoopMode(5);
  EXPECT_EQ(0, particles::Magic_GetLoopMode(e->GetHandle()));
  e->SetLoopMode(2);
  EXPECT_EQ(2, particles::Magic_GetLoopMode(e->GetHandle()));
}

TEST_F(ParticleTest, StateChangesAndTheEndOfAOneShotEffect) {
  std::unique_ptr<ParticleEmitter> e(system->CreateEmitter("build"));
  e->Update(1.0);
  EXPECT_FALSE(particles::Magic_InInterval(e->GetHandle())); // stopped: time is not fed
  e->SetState(render::ParticlePlaying);
  EXPECT_TRUE(particles::Magic_InInterval(e->GetHandle()));
  e->SetState(render::ParticleInterrupted);
  EXPECT_TRUE(particles::Magic_IsInterrupt(e->GetHandle()));
  // From interrupted, stopping does not stop the library's emitter.
  e->SetState(render::ParticleStopped);
  EXPECT_TRUE(particles::Magic_InInterval(e->GetHandle()));
  e->SetState(render::ParticlePlaying);
  EXPECT_FALSE(particles::Magic_IsInterrupt(e->GetHandle()));
  // The limit of 200 steps, 10 seconds in all, keeps the test from hanging if the effect never
  // ends.
  for (int i = 0; i < 200 && e->GetState() == render::ParticlePlaying; ++i) e->Update(0.05);
  EXPECT_EQ(render::ParticleStopped, e->GetState());
  EXPECT_FALSE(particles::Magic_InInterval(e->GetHandle()));
}

// With interpolation on, an update covers the time given; with it off, one
// fixed step of the effect whatever the time.
TEST_F(ParticleTest, InterpolationDecidesHowMuchTimeAnUpdateCovers) {
  std::unique_ptr<ParticleEmitter> on = Playing("build", 10.0);
  // One update of 10 seconds runs past the end of the effect, which stops it.
  EXPECT_EQ(render::ParticleStopped, on->GetState());
  system->mInterpolation = 2;
  Reload(OSTRANE_TEST_DATA "/data/");
  // The reload has already taken the value up, so it can be set back at once for later tests. The
  // emitter created next still has interpolation off.
  system->mInterpolation = 1;
  std::unique_ptr<ParticleEmitter> off = Playing("build", 10.0);
  // The same 10 seconds moved the effect by only one step, so it has not ended.
  EXPECT_EQ(render::ParticlePlaying, off->GetState());
  EXPECT_FALSE(particles::Magic_IsInterpolationMode(off->GetHandle()));
}

TEST_F(ParticleTest, DrawsQuadsAndPutsTheBlendModeBack) {
  std::unique_ptr<ParticleEmitter> e = Playing("build", 0.1);
  int32_t count = 0;
  math::Box3 before, after;
  // A mode the effect does not end on, so the check after the draw can tell that it was restored.
  graphics->SetBlendMode(render::BlendOpaque);
  {
    auto param = graphics->DrawParticles(e.get()).Transform([] {
      math::Transform2D t;
      t.Translate(1000, 0);
      return t;
    }());
    // The three results are written when param is destroyed, so they are valid only after this
    // block.
    param->mOutCount = &count;
    param->mOutBoundsBefore = &before;
    param->mOutBoundsAfter = &after;
  }
  EXPECT_EQ(render::BlendOpaque, graphics->GetBlendMode());
  EXPECT_GT(count, 0);
  EXPECT_FLOAT_EQ(before.min.x + 1000.0f, after.min.x);
  const std::vector<std::string> calls = EndAndReplay();
  EXPECT_FALSE(calls.empty());
  // Each particle is one quad made of two triangles.
  EXPECT_EQ(static_cast<size_t>(count) * 2, render.mPrimitives.size());
  bool additive = false;
  for (const std::string& line : render.CallText()) additive |= line == "SetBlendMode 2";
  EXPECT_TRUE(additive); // the sparks are intense
}

TEST_F(ParticleTest, ContextColourScalesParticleColour) {
  std::unique_ptr<ParticleEmitter> e = Playing("active_btn", 0.0);
  graphics->DrawParticles(e.get());
  EndAndReplay();
  std::vector<render::SVertex2D> full = DrawnVertices<render::SVertex2D>();
  ASSERT_FALSE(full.empty());
  // EndAndReplay closed the frame, so the second draw needs a new one. No update comes between the
  // two draws, so both show the same particles.
  ASSERT_EQ(OE_OK, render.BeginFrame());
  graphics->SetColor(1.0f, 1.0f, 1.0f, 0.5f);
  graphics->DrawParticles(e.get());
  EndAndReplay();
  std::vector<render::SVertex2D> half = DrawnVertices<render::SVertex2D>();
  ASSERT_EQ(full.size(), half.size());
  for (size_t i = 0; i < full.size(); ++i) {
    const uint32_t a = full[i].diffuse >> 24, b = half[i].diffuse >> 24;
    // Alpha is the top byte and is truncated when packed: 255 halves to 127.5 but is stored as
    // 127, hence the tolerance of 1.
    EXPECT_NEAR(a * 0.5, b, 1.0) << i;
    EXPECT_EQ(0xFFFFFFFFu, half[i].specular);
  }
}

// A list whose atlas picture failed to load is skipped, not drawn with
// whatever texture was bound before.
TEST_F(ParticleTest, ListsWithoutAtlasPicturesAreSkipped) {
  Reload("missing/");
  // The atlas slots remain even though no picture loaded, so the indices used by the effects still
  // count the same atlases.
  EXPECT_EQ(2u, system->AtlasCount());
  EXPECT_EQ(nullptr, system->GetAtlas(0));
  EXPECT_EQ(nullptr, system->GetAtlas(-1));
  // With two atlases the valid indices are 0 and 1. Both -1 and the count itself must give null.
  EXPECT_EQ(nullptr, system->GetAtlas(2));
  std::unique_ptr<ParticleEmitter> e = Playing("build", 0.1);
  // Starts at -1 so that a final 0 proves the draw wrote it.
  int32_t count = -1;
  {
    auto param = graphics->DrawParticles(e.get());
    param->mOutCount = &count;
  }
  EXPECT_EQ(0, count);
  EXPECT_TRUE(EndAndReplay().empty());
}

TEST_F(ParticleTest, DamagedFilesLoadNothing) {
  // Covers text cut off inside a tag, bytes that are not markup, and no data at all.
  for (const std::string& text : {std::string("<particles><effect name=\"x\""), std::string("\x01\x02"),
                                  std::string()}) {
    ParticleSystem& s = *system;
    const size_t before = s.Emitters().size();
    s.LoadFromMemory(text.data(), text.size(), &render);
    // A failed load also leaves the effects loaded by SetUp in place.
    EXPECT_EQ(before, s.Emitters().size());
  }
}

} // namespace
} // namespace draw_test
