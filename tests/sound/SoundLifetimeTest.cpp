// The sound system as a singleton: created on first use, destroyed at exit
// before the resource manager its sounds hold resources of.
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "sound/SoundTestSupport.h"

#include "Platform/bass/BassNullDevice.h"

#include <algorithm>
#include <cstdlib>

namespace {

using soundtest::SoundTest;

long IndexIn(const std::vector<base::SingletoneBase*>& list, const base::SingletoneBase* item) {
  const auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? -1 : long(it - list.begin());
}

// The children run the program afresh: a forked child would lack the
// audio library's device thread, which its exit waits for.
class SoundLifetimeTest : public SoundTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SoundTest::SetUp();
  }
};

TEST_F(SoundLifetimeTest, DestroyedBeforeTheResourceManager) {
  EXPECT_EQ(Sounds()->GetDependencies(),
            (std::vector<base::SingletoneBase*>{resource::ResourceManager::Instance()}));
  Write("td/data/sound/tick.wav", soundtest::WavLevel(0.2, 100));
  Write("td/data/music/track.ogg", soundtest::OggTone(2.0, 0.3f));
  // In a child: the exit-time teardown runs there with sounds and music
  // still alive, and the sanitizers fail it on any use after free.
  EXPECT_EXIT(
      {
        base::SingletoneRegistry& registry = base::SingletoneRegistry::Main();
        registry.Sort();
        const long sound = IndexIn(registry.Instances(), SoundSystem::Instance());
        const long resources = IndexIn(registry.Instances(), resource::ResourceManager::Instance());
        if (sound < 0 || resources < 0 || sound > resources) std::exit(3);
        // Held past the registry's teardown, as the game's sound tags may be.
        static std::unique_ptr<Sound> late = SoundSystem::Instance()->CreateSound("td/data/sound/tick");
        late->Play();
        SoundSystem::Instance()->PlayPlaylist({"td/data/music/track.ogg"});
        SoundSystem::Instance()->PlayMusic("td/data/music/track.ogg");
        if (!SoundSystem::Instance()->MusicStream()) std::exit(4);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The teardown frees the music with a fade under way and a report queued.
TEST_F(SoundLifetimeTest, DestructionDuringAFade) {
  Write("td/data/music/a.ogg", soundtest::OggTone(2.0, 0.3f));
  Write("td/data/music/b.ogg", soundtest::OggTone(2.0, 0.3f));
  EXPECT_EXIT(
      {
        SoundSystem* sounds = SoundSystem::Instance();
        sounds->PlayMusic("td/data/music/a.ogg");
        sounds->PlayMusic("td/data/music/b.ogg");
        bass::Test_AdvanceNullDevice(bass::DWORD(1.1 * soundtest::kRate));
        base::SingletoneRegistry::Main().DestroyAll();
        // The output stays open; the queued report reaches no one.
        if (SoundSystem::HasInstance() || !bass::Test_IsNullDevice()) std::exit(5);
        bass::Test_AdvanceNullDevice(bass::DWORD(1.0 * soundtest::kRate));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
