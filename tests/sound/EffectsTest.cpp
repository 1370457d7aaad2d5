// Effects: sample resources and the channels made from them.
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "sound/SoundTestSupport.h"

#include "Platform/bass/BassNullDevice.h"

namespace {

using soundtest::LogCapture;
using soundtest::SoundTest;
using soundtest::WavLevel;

size_t CachedSamples() { return resource::ResourceManager::Instance()->GetMap<resource::ResourceSound>().size(); }

float VolumeOf(const Sound& sound) {
  float value = -1.0f;
  bass::BASS_ChannelGetAttribute(sound.Channel(), bass::BASS_ATTRIB_VOL, &value);
  return value;
}

class EffectsTest : public SoundTest {};

TEST_F(EffectsTest, PlaysFromTheStartAndStopsAtItsEnd) {
  Write("td/data/sound/click.wav", WavLevel(0.1, 4000));
  std::unique_ptr<Sound> sound = Sounds()->CreateSound("td/data/sound/click.wav");
  ASSERT_TRUE(sound);
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_EQ(Peak(Run(0.05), 0, 0.05), 0);  // made, not played

  sound->Play();
  EXPECT_TRUE(sound->IsPlaying());
  const auto first = Run(0.05);
  EXPECT_EQ(first.front(), 4000);
  // Playing again restarts the one channel instead of layering a second.
  sound->Play();
  const auto second = Run(0.2);
  EXPECT_EQ(Peak(second, 0, 0.09), 4000);
  EXPECT_EQ(Peak(second, 0.11, 0.2), 0);
  EXPECT_FALSE(sound->IsPlaying());
}

// The bare name first, then ".ogg", then ".wav"; the first that exists wins.
// Each candidate holds a different level, so the mix tells which was loaded.
TEST_F(EffectsTest, NameWithoutExtensionTriesBareThenOggThenWav) {
  struct Case {
    bool bare, ogg, wav;
    int16_t expected;
  };
  const Case cases[] = {
      {true, true, true, 1000}, {false, true, true, 2000}, {false, false, true, 3000}, {true, false, true, 1000}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "td/data/sound/s" + std::to_string(n++);
    if (c.bare) Write(name, WavLevel(0.05, 1000));
    if (c.ogg) Write(name + ".ogg", WavLevel(0.05, 2000));
    if (c.wav) Write(name + ".wav", WavLevel(0.05, 3000));
    std::unique_ptr<Sound> sound = Sounds()->CreateSound(name);
    sound->Play();
    EXPECT_EQ(Run(0.01).front(), c.expected) << name;
  }
  // An extension given is still tried bare first.
  Write("td/data/sound/x.wav", WavLevel(0.05, 500));
  Write("td/data/sound/x.wav.ogg", WavLevel(0.05, 600));
  std::unique_ptr<Sound> sound = Sounds()->CreateSound("td/data/sound/x.wav");
  sound->Play();
  EXPECT_EQ(Run(0.01).front(), 500);
}

TEST_F(EffectsTest, SoundsOfOneNameShareTheSampleUntilTheLastGoes) {
  Write("td/data/sound/boom.wav", WavLevel(0.2, 2500));
  std::unique_ptr<Sound> a = Sounds()->CreateSound("td/data/sound/boom");
  std::unique_ptr<Sound> b = Sounds()->CreateSound("td/data/sound/boom");
  ASSERT_NE(a->Resource().Get(), nullptr);
  EXPECT_EQ(a->Resource().Get(), b->Resource().Get());
  EXPECT_EQ(a->Resource().Count(), 2);
  EXPECT_NE(a->Channel(), b->Channel());
  const bass::HSAMPLE sample = a->Resource()->Sample();
  EXPECT_NE(sample, 0u);
  EXPECT_EQ(CachedSamples(), 1u);

  // Two channels layer: each plays on its own.
  a->Play();
  b->Play();
  EXPECT_EQ(Run(0.01).front(), 5000);

  // Deleting a playing sound silences just its channel.
  a.reset();
  EXPECT_EQ(Run(0.01).front(), 2500);
  EXPECT_TRUE(b->IsPlaying());
  EXPECT_EQ(CachedSamples(), 1u);
  b.reset();
  EXPECT_EQ(CachedSamples(), 0u);
  // The sample went with the last sound.
  EXPECT_EQ(bass::BASS_SampleGetChannel(sample, 1), 0u);
  EXPECT_EQ(bass::BASS_ErrorGetCode(), bass::BASS_ERROR_HANDLE);
  EXPECT_EQ(Peak(Run(0.02), 0, 0.02), 0);
}

TEST_F(EffectsTest, VolumeIsSetAtOnceOrSlid) {
  Write("td/data/sound/hum.wav", WavLevel(2.0, 10000));
  std::unique_ptr<Sound> sound = Sounds()->CreateSound("td/data/sound/hum.wav");
  sound->Play();
  sound->SetVolume(0.5f, 0.0f);
  EXPECT_FLOAT_EQ(VolumeOf(*sound), 0.5f);
  EXPECT_EQ(Run(0.01).front(), 5000);

  sound->SetVolume(1.0f, 0.25f);  // 250 ms
  const auto slide = Run(0.3);
  EXPECT_NEAR(slide[size_t(0.125 * soundtest::kRate)], 7500, 30);
  EXPECT_NEAR(slide[size_t(0.245 * soundtest::kRate)], 9900, 30);
  EXPECT_EQ(slide[size_t(0.26 * soundtest::kRate)], 10000);
  EXPECT_FLOAT_EQ(VolumeOf(*sound), 1.0f);

  // The stored effects volume is for the live list only.
  Sounds()->SetSoundVolume(0.25f);
  EXPECT_FLOAT_EQ(Sounds()->SoundVolume(), 0.25f);
  EXPECT_FLOAT_EQ(VolumeOf(*sound), 1.0f);
}

TEST_F(EffectsTest, MissingFileGivesASoundThatPlaysNothing) {
  std::unique_ptr<Sound> sound = Sounds()->CreateSound("td/data/sound/nothing");
  ASSERT_TRUE(sound);
  EXPECT_NE(LogCapture::Text().find(L"'td/data/sound/nothing' not found"), std::wstring::npos) << LogCapture::Text();
  EXPECT_FALSE(sound->Resource()->IsLoaded());
  EXPECT_EQ(sound->Channel(), 0u);
  sound->Play();
  sound->SetVolume(0.5f, 1.0f);
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_EQ(Peak(Run(0.02), 0, 0.02), 0);

  // The next sound of that name tries the files again.
  Write("td/data/sound/nothing.wav", WavLevel(0.1, 700));
  std::unique_ptr<Sound> again = Sounds()->CreateSound("td/data/sound/nothing");
  again->Play();
  EXPECT_EQ(Run(0.01).front(), 700);
}

// The application pauses output when its window loses activation; sounds
// and their positions hold until it resumes.
TEST_F(EffectsTest, PauseHoldsEveryChannelWhereItIs) {
  Write("td/data/sound/long.wav", WavLevel(0.1, 1200));
  std::unique_ptr<Sound> sound = Sounds()->CreateSound("td/data/sound/long.wav");
  sound->Play();
  Run(0.05);
  Sounds()->Pause();
  EXPECT_EQ(Peak(Run(0.5), 0, 0.5), 0);
  EXPECT_TRUE(sound->IsPlaying());
  Sounds()->Resume();
  const auto rest = Run(0.1);
  EXPECT_EQ(Peak(rest, 0, 0.045), 1200);
  EXPECT_EQ(Peak(rest, 0.055, 0.1), 0);
}

} // namespace
