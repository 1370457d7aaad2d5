// The demo sounds and music play through the sound system as the game asks
// for them.
#include "sound/SoundTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using soundtest::LogCapture;
using soundtest::SoundTest;

class SoundDataTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    const std::string command = std::string(DATAGEN_EXE) + " " + mRoot.string() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
};

TEST_F(SoundDataTest, EverySheetRowPlaysAndEveryTrackStreams) {
  std::ifstream sheet(mRoot / "td" / "sounds_sheet.csv");
  ASSERT_TRUE(sheet);
  std::string line;
  int rows = 0;
  while (std::getline(sheet, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string tag, file;
    std::getline(fields, tag, ';');
    std::getline(fields, file, ';');
    if (file.empty()) continue;  // a row that plays nothing hands over to the next of its tag
    SCOPED_TRACE(tag);
    std::unique_ptr<Sound> sound = Sounds()->CreateSound("td/data/sound/" + file);
    ASSERT_NE(sound->Resource()->Sample(), 0u);
    sound->Play();
    EXPECT_GT(Peak(Run(0.05), 0, 0.05), 1000);
    ++rows;
  }
  EXPECT_GE(rows, 10);
  EXPECT_EQ(LogCapture::Text(), L"");

  for (const char* track : {"main_menu", "ingame", "ingame2", "ingame3"}) {
    SCOPED_TRACE(track);
    const std::string path = std::string("td/data/music/") + track + ".ogg";
    EXPECT_LT(filetest::fs::file_size(mRoot / path), 200000u);
    Sounds()->PlayPlaylist({path});
    ASSERT_NE(Sounds()->MusicStream(), 0u);
    EXPECT_GT(Peak(Run(0.5), 0, 0.5), 3000);
  }
}

} // namespace
