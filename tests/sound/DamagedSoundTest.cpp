// Damaged sound files: refused or played as far as they go, logged, never
// a crash or a read past the data.
#include "sound/SoundTestSupport.h"

#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/FileContainer.h"

#include <filesystem>

namespace {

using soundtest::Bytes;
using soundtest::LogCapture;
using soundtest::OggTone;
using soundtest::SoundTest;

struct Damage {
  const char* name;
  bool refused;  // the header itself is broken
  Bytes (*make)(const Bytes& good);
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

Bytes Cut(const Bytes& good, size_t size) { return Bytes(good.begin(), good.begin() + std::min(size, good.size())); }

const Damage kDamages[] = {
    {"empty", true, [](const Bytes&) { return Bytes(); }},
    {"signature_only", true, [](const Bytes& good) { return Cut(good, 4); }},
    {"cut_in_headers", true, [](const Bytes& good) { return Cut(good, 60); }},
    {"not_ogg", true, [](const Bytes& good) { return Bytes(good.size(), 0x5A); }},
    {"cut_in_audio", false, [](const Bytes& good) { return Cut(good, good.size() / 2); }},
    {"audio_overwritten",
     false,
     [](const Bytes& good) {
       Bytes bad = good;
       for (size_t i = bad.size() / 3; i < bad.size(); i += 7) bad[i] ^= 0xA5;
       return bad;
     }},
};

class DamagedOggTest : public SoundTest, public ::testing::WithParamInterface<Damage> {
 protected:
  Bytes Good() { return OggTone(1.0, 0.5f); }
};

TEST_P(DamagedOggTest, MusicFailsCleanly) {
  const Damage& damage = GetParam();
  Write("td/data/music/bad.ogg", damage.make(Good()));
  Sounds()->PlayPlaylist({"td/data/music/bad.ogg"});
  if (damage.refused) {
    EXPECT_EQ(Sounds()->MusicStream(), 0u);
    EXPECT_NE(LogCapture::Text().find(L"Music 'td/data/music/bad.ogg' cannot be played"), std::wstring::npos)
        << LogCapture::Text();
  }
  // A one-track playlist over a damaged track neither spins nor crashes.
  Run(1.5);
  Sounds()->PlayMusic("");
  EXPECT_EQ(Sounds()->MusicStream(), 0u);
  // The music goes on with a good track afterwards.
  Write("td/data/music/good.ogg", Good());
  Sounds()->PlayMusic("td/data/music/good.ogg");
  EXPECT_GT(Peak(Run(0.2), 0.05, 0.2), 10000);
}

TEST_P(DamagedOggTest, EffectFailsCleanly) {
  const Damage& damage = GetParam();
  Write("td/data/sound/bad.ogg", damage.make(Good()));
  std::unique_ptr<Sound> sound = Sounds()->CreateSound("td/data/sound/bad");
  ASSERT_TRUE(sound);
  EXPECT_TRUE(sound->Resource()->IsLoaded());  // loaded, maybe with no sample
  if (damage.refused) {
    EXPECT_EQ(sound->Resource()->Sample(), 0u);
    EXPECT_NE(LogCapture::Text().find(L"'td/data/sound/bad.ogg' was refused"), std::wstring::npos)
        << LogCapture::Text();
  }
  sound->Play();
  Run(1.2);
  EXPECT_FALSE(sound->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedOggTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Archive entries that deliver fewer bytes than their size (the archives
// were cut after they were mounted): only the bytes that came reach the
// library.
TEST_F(SoundTest, ShortArchiveEntries) {
  const std::wstring effects = filetest::FreshArchiveName();
  const std::wstring music = filetest::FreshArchiveName();
  filetest::WriteBytes(effects,
                       filetest::BuildArchive({{u"cut.wav", soundtest::AsString(soundtest::WavLevel(0.5, 800))}}));
  filetest::WriteBytes(music, filetest::BuildArchive({{u"cut.ogg", soundtest::AsString(OggTone(1.0, 0.5f))}}));
  auto* files = file::FileManager::Instance();
  files->mMounts[L"td/"] = effects;
  files->mMounts[L"tm/"] = music;
  // The archives' headers are read now, while they are whole.
  ASSERT_TRUE(files->Open(L"td/cut.wav"));
  ASSERT_TRUE(files->Open(L"tm/cut.ogg"));
  for (const std::wstring& archive : {effects, music}) {
    const auto path = filetest::Utf8Path(archive);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
  }

  std::unique_ptr<Sound> sound = Sounds()->CreateSound("td/cut.wav");
  EXPECT_NE(LogCapture::Text().find(L"'td/cut.wav' is short"), std::wstring::npos) << LogCapture::Text();
  sound->Play();
  Run(0.6);
  EXPECT_FALSE(sound->IsPlaying());

  // The music is refused, or plays to the end of what is there and stops.
  Sounds()->PlayMusic("tm/cut.ogg");
  if (!Sounds()->MusicStream()) {
    EXPECT_NE(LogCapture::Text().find(L"'tm/cut.ogg' cannot be played"), std::wstring::npos) << LogCapture::Text();
  }
  Run(1.2);
  EXPECT_EQ(bass::BASS_ChannelIsActive(Sounds()->MusicStream()), 0u);
}

} // namespace
