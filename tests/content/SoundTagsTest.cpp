// Sound tags: the sheet's rows, which row a tag plays, the player's
// volumes, and the music helper.
#include "content/ContentTestSupport.h"

#include "Content/PlayerProgress.h"
#include "Content/SoundTags.h"

#include "Ostrane/Core/Base/Singletone.h"

#include <algorithm>
#include <cstdlib>

namespace {

using contenttest::ContentTest;
using soundtest::OggTone;
using soundtest::WavLevel;

class SoundTagsTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    Write("td/data/sound/boom.wav", WavLevel(0.2, 3000));
    Write("td/data/sound/click.wav", WavLevel(0.2, 1000));
    Write("td/data/sound/blank.wav", WavLevel(0.2, 2000));
    WriteText("td/sounds_sheet.csv",
              "# tag;file;volume;group;extra\n"
              "boom;;1;0;0\n"
              "boom; boom.wav ;1;2;0\n"
              "\n"
              ";blank.wav;1;0;0\r\n"
              "click;click;0.5;1;7\r\n");
    Tags()->setProgress(nullptr);
    Tags()->load(L"td/sounds_sheet.csv");
  }
  void TearDown() override {
    Tags()->setProgress(nullptr);
    Tags()->load(L"td/none.csv");
    ContentTest::TearDown();
  }
  static qz::SoundTags* Tags() { return qz::SoundTags::Instance(); }
  const qz::SoundTagEntry& Entry(size_t i) const { return *Tags()->entries().at(i); }
};

TEST_F(SoundTagsTest, RowsMakeEntriesCommentsDoNot) {
  ASSERT_EQ(Tags()->entries().size(), 4u);
  EXPECT_EQ(Entry(0).tag, L"boom");
  EXPECT_EQ(Entry(0).file, L"");
  EXPECT_EQ(Entry(0).sound, nullptr);
  EXPECT_EQ(Entry(1).file, L"boom.wav");
  EXPECT_EQ(Entry(1).group, 2);
  EXPECT_EQ(Entry(2).tag, L"");
  // No carriage return reaches the last field of a CRLF row, nor the file.
  EXPECT_EQ(Entry(3).file, L"click");
  EXPECT_EQ(Entry(3).group, 1);
  ASSERT_NE(Entry(3).sound, nullptr);
  EXPECT_NE(Entry(3).sound->Resource()->Sample(), 0u);
}

TEST_F(SoundTagsTest, ATagWhoseFirstRowHasNoFilePlaysTheNextRow) {
  EXPECT_TRUE(Tags()->play(L"boom"));
  EXPECT_TRUE(Entry(1).sound->IsPlaying());
  EXPECT_EQ(Run(0.01).front(), 3000);
  // An empty tag is a tag like any other; an unknown one plays nothing.
  EXPECT_TRUE(Tags()->play(L""));
  EXPECT_FALSE(Tags()->play(L"Boom"));
  EXPECT_FALSE(Tags()->play(L"nothing"));
}

TEST_F(SoundTagsTest, PlayingAgainRestartsTheOneChannel) {
  Tags()->play(L"click");
  Run(0.15);
  Tags()->play(L"click");
  const std::vector<int16_t> out = Run(0.3);
  EXPECT_EQ(Peak(out, 0, 0.19), 1000);  // one layer, from the start again
  EXPECT_EQ(Peak(out, 0.21, 0.3), 0);
}

TEST_F(SoundTagsTest, ThePlayersEffectVolumeIsReadAtEveryPlay) {
  PlayerProgress progress;
  Tags()->setProgress(&progress);
  ASSERT_EQ(progress.setSoundVolume(0.5f), OE_OK);
  Tags()->play(L"boom");
  EXPECT_NEAR(Run(0.01).front(), 1500, 2);
  ASSERT_EQ(progress.setSoundVolume(0.25f), OE_OK);
  Tags()->play(L"boom");
  EXPECT_NEAR(Run(0.01).front(), 750, 2);
}

TEST_F(SoundTagsTest, AMissingSheetLeavesNoEntries) {
  Tags()->load(L"td/none.csv");
  EXPECT_TRUE(Tags()->entries().empty());
  EXPECT_FALSE(Tags()->play(L"boom"));
}

TEST_F(SoundTagsTest, GameMusicPlaysAtThePlayersMusicVolume) {
  Write("td/data/music/ingame.ogg", OggTone(2.0, 0.5f));
  PlayerProgress progress;
  Tags()->setProgress(&progress);
  ASSERT_EQ(progress.setMusicVolume(0.25f), OE_OK);
  playGameMusic(L"td/data/music/ingame.ogg");
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/ingame.ogg");
  EXPECT_NE(Sounds()->MusicStream(), 0u);
  EXPECT_FLOAT_EQ(Sounds()->MusicVolume(), 0.25f);
}

// The registry's sounds are freed before the sound system at exit, even
// when the sound system was made first.
TEST_F(SoundTagsTest, SoundsGoBeforeTheSoundSystemAtExit) {
  base::SingletoneRegistry& registry = base::SingletoneRegistry::Main();
  registry.Sort();
  const auto& all = registry.Instances();
  const auto tags = std::find(all.begin(), all.end(), static_cast<base::SingletoneBase*>(Tags()));
  const auto sounds = std::find(all.begin(), all.end(), static_cast<base::SingletoneBase*>(Sounds()));
  ASSERT_NE(tags, all.end());
  ASSERT_NE(sounds, all.end());
  EXPECT_LT(tags, sounds);
}

} // namespace

namespace {

class GeneratedSoundSheetTest : public SoundTagsTest {};

// The generated sheet through the game's reader: every fixed tag plays, and
// the tag whose first row has no file plays its second row.
TEST_F(GeneratedSoundSheetTest, EveryFixedTagPlays) {
  const std::string command = std::string(DATAGEN_EXE) + " " + mRoot.string() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  Tags()->load(L"td/sounds_sheet.csv");
  ASSERT_FALSE(Tags()->entries().empty());
  EXPECT_EQ(Entry(0).tag, L"simple");
  EXPECT_EQ(Entry(0).file, L"");
  for (const wchar_t* tag : {L"simple", L"context_in", L"context_out", L"buildTower", L"upgradeTower", L"sellTower",
                             L"buySpot", L"winSound", L"loseSound", L"teleportEnemy", L"tower10000shot", L"enemy11hit",
                             L"enemy39die", L"ammo2001hit", L"spell0", L"spell4"}) {
    EXPECT_TRUE(Tags()->play(tag)) << tag;
  }
  EXPECT_TRUE(Entry(1).sound->IsPlaying());
  EXPECT_GT(Peak(Run(0.02), 0, 0.02), 1000);
  EXPECT_EQ(soundtest::LogCapture::Text(), L"");
}

} // namespace
