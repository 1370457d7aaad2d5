// Music: one streamed track, the fade between tracks and the playlist.
#include "sound/SoundTestSupport.h"

#include "Platform/bass/BassNullDevice.h"

#include <thread>

namespace {

using soundtest::OggTone;
using soundtest::SoundTest;

// Quiet and loud tracks, told apart by the peak of the mix.
constexpr float kQuiet = 0.15f;
constexpr float kLoud = 0.6f;
constexpr int kQuietPeak = int(kQuiet * 32767);
constexpr int kLoudPeak = int(kLoud * 32767);

bool IsQuiet(int peak) { return peak > kQuietPeak / 2 && peak < (kQuietPeak + kLoudPeak) / 2; }
bool IsLoud(int peak) { return peak > (kQuietPeak + kLoudPeak) / 2; }

class MusicTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    Write("td/data/music/a.ogg", OggTone(3.0, kQuiet));
    Write("td/data/music/b.ogg", OggTone(3.0, kLoud));
  }
};

TEST_F(MusicTest, StartsAtTheMusicVolumeAndTheSameNameChangesNothing) {
  Sounds()->SetMusicVolume(0.5f);
  Sounds()->PlayMusic("td/data/music/b.ogg");
  const bass::HSTREAM stream = Sounds()->MusicStream();
  ASSERT_NE(stream, 0u);
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/b.ogg");
  EXPECT_FLOAT_EQ(MusicAttribute(), 0.5f);
  const int half = Peak(Run(0.2), 0, 0.2);
  EXPECT_NEAR(half, kLoudPeak / 2, kLoudPeak / 10);

  Sounds()->SetMusicVolume(1.0f);  // applied at once
  EXPECT_FLOAT_EQ(MusicAttribute(), 1.0f);
  Sounds()->PlayMusic("td/data/music/b.ogg");
  EXPECT_EQ(Sounds()->MusicStream(), stream);
  EXPECT_TRUE(IsLoud(Peak(Run(0.2), 0, 0.2)));
}

TEST_F(MusicTest, DifferentTrackFadesOutOverOneSecondThenStarts) {
  Sounds()->PlayMusic("td/data/music/a.ogg");
  Run(0.1);
  const bass::HSTREAM first = Sounds()->MusicStream();
  Sounds()->PlayMusic("td/data/music/b.ogg");
  // Until the fade ends the old track is the current one.
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/a.ogg");
  EXPECT_EQ(Sounds()->NextMusicName(), "td/data/music/b.ogg");
  EXPECT_EQ(Sounds()->MusicStream(), first);

  const auto fade = Run(0.5);
  EXPECT_NEAR(MusicAttribute(), 0.5f, 0.02f);
  EXPECT_TRUE(IsQuiet(Peak(fade, 0, 0.05)));
  EXPECT_NEAR(Peak(fade, 0.45, 0.5), kQuietPeak / 2, kQuietPeak / 8);
  const auto rest = Run(0.6);
  // No overlap: the new track starts once the old one is silent.
  EXPECT_LT(Peak(rest, 0.45, 0.5), kQuietPeak / 8);
  EXPECT_TRUE(IsLoud(Peak(rest, 0.52, 0.6)));
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/b.ogg");
  EXPECT_NE(Sounds()->MusicStream(), first);
  EXPECT_FLOAT_EQ(MusicAttribute(), 1.0f);
  // The faded stream is gone.
  EXPECT_EQ(bass::BASS_ChannelIsActive(first), 0u);
  EXPECT_EQ(bass::BASS_ErrorGetCode(), bass::BASS_ERROR_HANDLE);
}

// The options screen may change the music volume while a fade runs; the
// fade still ends on time and the next track takes the new volume.
TEST_F(MusicTest, VolumeChangeOrPauseDuringTheFade) {
  Sounds()->PlayMusic("td/data/music/a.ogg");
  Sounds()->PlayMusic("td/data/music/b.ogg");
  Run(0.3);
  Sounds()->Pause();
  Run(2.0);  // the clock stands still
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/a.ogg");
  Sounds()->Resume();
  Sounds()->SetMusicVolume(0.5f);
  Run(0.75);
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/b.ogg");
  EXPECT_FLOAT_EQ(MusicAttribute(), 0.5f);
}

TEST_F(MusicTest, EmptyNameStopsAtOnce) {
  Sounds()->PlayMusic("td/data/music/a.ogg");
  Run(0.1);
  const bass::HSTREAM stream = Sounds()->MusicStream();
  Sounds()->ChangeMusic("");
  EXPECT_EQ(Sounds()->MusicStream(), 0u);
  EXPECT_EQ(Sounds()->CurrentMusicName(), "");
  EXPECT_EQ(bass::BASS_ChannelIsActive(stream), 0u);
  EXPECT_EQ(Peak(Run(0.05), 0, 0.05), 0);
}

TEST_F(MusicTest, OneTrackPlaylistLoops) {
  Write("td/data/music/short.ogg", OggTone(0.3, kLoud));
  Sounds()->PlayPlaylist({"td/data/music/short.ogg"});
  EXPECT_EQ(Sounds()->NextMusicName(), "td/data/music/short.ogg");
  const bass::HSTREAM first = Sounds()->MusicStream();
  const auto out = Run(1.0);
  for (double at : {0.0, 0.3, 0.6}) EXPECT_TRUE(IsLoud(Peak(out, at + 0.05, at + 0.25))) << at;
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/short.ogg");
  EXPECT_NE(Sounds()->MusicStream(), first);
}

TEST_F(MusicTest, PlaylistMovesOnAtEachEndAndWraps) {
  Write("td/data/music/1.ogg", OggTone(0.3, kQuiet));
  Write("td/data/music/2.ogg", OggTone(0.3, kLoud));
  Sounds()->PlayPlaylist({"td/data/music/1.ogg", "td/data/music/2.ogg"});
  EXPECT_EQ(Sounds()->NextMusicName(), "td/data/music/2.ogg");
  const auto out = Run(0.45);
  EXPECT_TRUE(IsQuiet(Peak(out, 0.05, 0.25)));
  EXPECT_TRUE(IsLoud(Peak(out, 0.35, 0.45)));
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/2.ogg");
  EXPECT_EQ(Sounds()->NextMusicName(), "td/data/music/1.ogg");
  Run(0.25);
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/1.ogg");

  // PlayMusic empties the playlist: the track ends and stays ended.
  Sounds()->PlayMusic("td/data/music/2.ogg");
  Run(1.5);
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/2.ogg");
  EXPECT_EQ(bass::BASS_ChannelIsActive(Sounds()->MusicStream()), 0u);
  EXPECT_EQ(Peak(Run(0.2), 0, 0.2), 0);
  // The same name whose track has ended plays again from the start.
  Sounds()->PlayMusic("td/data/music/2.ogg");
  EXPECT_TRUE(IsLoud(Peak(Run(0.2), 0.05, 0.2)));
}

TEST_F(MusicTest, MissingTrackLeavesSilenceAndIsRetried) {
  Sounds()->PlayMusic("td/data/music/later.ogg");
  EXPECT_EQ(Sounds()->MusicStream(), 0u);
  EXPECT_EQ(Sounds()->CurrentMusicName(), "");

  // A missing track after one that ended: still silent, the old name stays.
  Write("td/data/music/short.ogg", OggTone(0.2, kQuiet));
  Sounds()->PlayMusic("td/data/music/short.ogg");
  Run(0.4);
  Sounds()->PlayMusic("td/data/music/later.ogg");
  EXPECT_EQ(Sounds()->MusicStream(), 0u);
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/short.ogg");
  // The old name still plays when asked for again, though its stream is gone.
  Sounds()->PlayMusic("td/data/music/short.ogg");
  EXPECT_NE(Sounds()->MusicStream(), 0u);
  EXPECT_TRUE(IsQuiet(Peak(Run(0.15), 0.05, 0.15)));

  Write("td/data/music/later.ogg", OggTone(1.0, kLoud));
  Sounds()->ChangeMusic("");
  Sounds()->PlayMusic("td/data/music/later.ogg");
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/later.ogg");
  EXPECT_TRUE(IsLoud(Peak(Run(0.2), 0.05, 0.2)));
}

// The library reports fades and ends from its own thread; the music state
// belongs to the application thread and changes only there.
TEST_F(MusicTest, ReportsFromTheMixingThreadWaitForTheApplicationThread) {
  Sounds()->PlayMusic("td/data/music/a.ogg");
  Sounds()->PlayMusic("td/data/music/b.ogg");
  const bass::HSTREAM first = Sounds()->MusicStream();
  std::thread mixer([] { bass::Test_AdvanceNullDevice(bass::DWORD(1.2 * soundtest::kRate)); });
  mixer.join();
  EXPECT_EQ(Sounds()->MusicStream(), first);
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/a.ogg");
  Sounds()->Update();
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/b.ogg");
  EXPECT_NE(Sounds()->MusicStream(), first);
}

// A track of a playlist that reaches its end while it fades is reported
// twice, once for the end and once for the fade; only the first report
// moves the music on.
TEST_F(MusicTest, EndAndFadeOfOneTrackMoveOnOnce) {
  Write("td/data/music/short.ogg", OggTone(0.4, kQuiet));
  Sounds()->PlayPlaylist({"td/data/music/short.ogg", "td/data/music/a.ogg"});
  Run(0.1);
  Sounds()->ChangeMusic("td/data/music/b.ogg");
  Run(1.2, false);  // both reports arrive before the application looks
  Sounds()->Update();
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/b.ogg");
  EXPECT_TRUE(IsLoud(Peak(Run(0.2), 0.05, 0.2)));
  EXPECT_EQ(Sounds()->NextMusicName(), "td/data/music/short.ogg");

  // A second change during a fade re-aims it; several fades of one stream
  // are reported several times, and still move on once.
  Sounds()->ChangeMusic("td/data/music/a.ogg");
  Run(0.5, false);
  Sounds()->ChangeMusic("td/data/music/short.ogg");
  Run(1.5, false);
  Sounds()->Update();
  EXPECT_EQ(Sounds()->CurrentMusicName(), "td/data/music/short.ogg");
  EXPECT_EQ(Sounds()->NextMusicName(), "td/data/music/a.ogg");
  EXPECT_TRUE(IsQuiet(Peak(Run(0.2), 0.05, 0.2)));
}

// Tracks read from a data archive mounted over "td/", as the game ships.
TEST_F(MusicTest, TracksAndEffectsFromAPackedArchive) {
  const std::wstring archive = filetest::FreshArchiveName();
  filetest::WriteBytes(archive, filetest::BuildArchive({
                                    {u"data/music/packed.ogg", soundtest::AsString(OggTone(0.5, kLoud))},
                                    {u"data/sound/hit.wav", soundtest::AsString(soundtest::WavLevel(0.1, 900))},
                                }));
  file::FileManager::Instance()->mMounts[L"td/"] = archive;
  Sounds()->PlayPlaylist({"td/data/music/packed.ogg"});
  ASSERT_NE(Sounds()->MusicStream(), 0u);
  const auto out = Run(0.9);
  EXPECT_TRUE(IsLoud(Peak(out, 0.05, 0.45)));
  EXPECT_TRUE(IsLoud(Peak(out, 0.55, 0.9)));  // looped through a second read of the entry
  std::unique_ptr<Sound> hit = Sounds()->CreateSound("td/data/sound/hit");
  hit->Play();
  EXPECT_TRUE(hit->IsPlaying());
  Sounds()->PlayMusic("");
  EXPECT_EQ(Run(0.01).front(), 900);
}

} // namespace
