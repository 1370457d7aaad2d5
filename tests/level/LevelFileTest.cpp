/*
 * Checks the way from a level's numbers to a parsed level file. The plain text and number helpers
 * come first: file name, background path, folder and start money. Parsing is then tried on XML
 * that levelXml() builds from a Level, changed in one place per case, and refusals are checked by
 * both the false result and the logged message. Last, load() reads the same kind of text through
 * the file manager, from a loose file and from a mounted archive.
 */
#include "Level/LevelFile.h"
#include "Level/LevelMap.h"
#include "level/LevelTestSupport.h"

#include <gtest/gtest.h>

namespace {

using leveltest::Level;
using leveltest::levelXml;

class LevelFileTest : public leveltest::LevelTest {};

// Episode and level count from zero and are written one higher, padded to at least two digits: 0
// and 2 give 01_03, while 99 gives 100. Modes 0 to 2 share the normal folder and mode 3 has the
// hardcore one.
TEST(LevelFileNameTest, FromModeEpisodeAndLevel) {
  struct Case {
    int mode, episode, level;
    const wchar_t* name;
  } cases[] = {
      {0, 0, 2, L"td/levels_normal/level_01_03.xml"},
      {1, 0, 0, L"td/levels_normal/level_01_01.xml"},
      {2, 4, 11, L"td/levels_normal/level_05_12.xml"},
      {3, 0, 9, L"td/levels_hardcore/level_01_10.xml"},
      {0, 99, 99, L"td/levels_normal/level_100_100.xml"},
  };
  for (const Case& c : cases) EXPECT_EQ(levelFileName(c.mode, c.episode, c.level), c.name) << c.mode << c.episode;
}

TEST(LevelFileNameTest, BothLiFormsGiveTheSameFolder) {
  EXPECT_EQ(backgroundPathFromLi("C:/art/td/data/levels/l3/ground.png"), "td/data/levels/l3/ground.png");
  EXPECT_EQ(backgroundPathFromLi("td/data/levels/l3/ground.png"), "td/data/levels/l3/ground.png");
  EXPECT_EQ(folderOf(backgroundPathFromLi("C:/art/td/data/levels/l3/ground.png")), "td/data/levels/l3");
  // With two td/data/ parts in the path, the result starts at the later one.
  EXPECT_EQ(backgroundPathFromLi("D:/x/td/data/a/td/data/levels/l1/g.psd"), "td/data/levels/l1/g.psd");
  // Either kind of slash ends the folder, the last slash is not kept, and a bare file name has an
  // empty folder.
  EXPECT_EQ(folderOf("td\\data\\l2\\g.png"), "td\\data\\l2");
  EXPECT_EQ(folderOf("ground.png"), "");
  // Eight characters are cut from a text without the marker; a shorter
  // one names nothing.
  EXPECT_EQ(backgroundPathFromLi("12345678"), "td/data/");
  EXPECT_EQ(backgroundPathFromLi("1234567"), "");
  EXPECT_EQ(backgroundPathFromLi(""), "");
}

TEST(LevelFileNameTest, StartMoneyAddsTheUpgradeRoundedDown) {
  EXPECT_EQ(startMoney(200, 0.15f), 230);
  EXPECT_EQ(startMoney(200, 0.33f), 266);
  EXPECT_EQ(startMoney(200, 0.0f), 200);
  // The case that shows the rounding: 7 + 3.5 is 10.5 and becomes 10.
  EXPECT_EQ(startMoney(7, 0.5f), 10);
}

TEST_F(LevelFileTest, ReadsTheElementsAndTheBudgetText) {
  struct Case {
    const char* budget;
    int expected;
  } cases[] = {{"200", 200}, {" 35 coins", 35}, {"abc", 0}, {"-12", -12}, {"99999999999", 2147483647}};
  // The budget is read leniently: leading blanks and trailing words are skipped, text without a
  // number counts as 0, a minus sign is kept and a number too large stops at the 32-bit maximum.
  // None of these makes parse() fail.
  for (const Case& c : cases) {
    Level level = leveltest::lineLevel();
    level.budget = c.budget;
    LevelFile file;
    ASSERT_TRUE(file.parse(levelXml(level), L"t.xml")) << c.budget;
    EXPECT_EQ(file.budget(), c.expected) << c.budget;
    EXPECT_EQ(file.backgroundPath(), "td/data/levels/l1/ground.png");
    EXPECT_NE(file.points(), nullptr);
    EXPECT_NE(file.waves(), nullptr);
  }
}

TEST_F(LevelFileTest, ABrokenFileIsRefusedWithAMessage) {
  struct Case {
    std::string text;
    const wchar_t* why;
  } cases[] = {
      {"", L"it is not well-formed XML"},
      {"<map><li>x", L"it is not well-formed XML"},
      {"<level/>", L"it has no \"map\" element"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so a message left by the previous one cannot satisfy the check.
    log().clear();
    LevelFile file;
    EXPECT_FALSE(file.parse(c.text, L"td/levels_normal/level_01_01.xml"));
    EXPECT_TRUE(logHas(std::wstring(L"Level file 'td/levels_normal/level_01_01.xml' is refused: ") + c.why))
        << logText();
  }
  for (const char* element : {"li", "budget", "points", "links", "spots", "waves"}) {
    log().clear();
    Level level = leveltest::lineLevel();
    level.omit = {element};
    LevelFile file;
    EXPECT_FALSE(file.parse(levelXml(level), L"t.xml")) << element;
    // A refusal leaves no element behind, even when just the last one, "waves", is missing and the
    // others were there to be found.
    EXPECT_TRUE(!file.points() && !file.links() && !file.spots() && !file.waves()) << element;
    // Widens the name character by character, which is enough for these plain ASCII names.
    const std::wstring name(element, element + std::char_traits<char>::length(element));
    EXPECT_TRUE(logHas(L"is refused: it has no \"" + name + L"\" element")) << logText();
  }
  // An "li" shorter than eight characters names no picture.
  for (const char* li : {"", "g.png", "1234567"}) {
    log().clear();
    Level level = leveltest::lineLevel();
    level.li = li;
    LevelFile file;
    EXPECT_FALSE(file.parse(levelXml(level), L"t.xml")) << li;
    EXPECT_TRUE(logHas(L"is refused: its \"li\" text names no background picture")) << logText();
  }
}

TEST_F(LevelFileTest, LoadsThroughTheFileManagerFromLooseFilesOrTheArchive) {
  const std::wstring name = levelFileName(0, 0, 1);
  // Has to come before the file is written, since it checks the refusal of a missing one.
  EXPECT_FALSE(LevelFile().load(name));
  EXPECT_TRUE(logHas(L"Level file 'td/levels_normal/level_01_02.xml' is refused: it is missing or cannot be read"));

  // A signature in front is allowed.
  writeFile(name, "\xEF\xBB\xBF" + levelXml(leveltest::lineLevel()));
  LevelFile loose;
  EXPECT_TRUE(loose.load(name));

  Level packed = leveltest::lineLevel();
  // A budget of its own, so the final check shows that this text was the one read.
  packed.budget = "321";
  const std::wstring archive = filetest::FreshArchiveName();
  writeFile(archive, filetest::BuildArchive({{u"levels_hardcore/level_02_03.xml", levelXml(packed)}}));
  // The mounted prefix is not part of the names inside the archive:
  // td/levels_hardcore/level_02_03.xml is found there as levels_hardcore/level_02_03.xml.
  file::FileManager::Instance()->mMounts[L"td/"] = archive;
  LevelFile fromArchive;
  ASSERT_TRUE(fromArchive.load(levelFileName(3, 1, 2)));
  EXPECT_EQ(fromArchive.budget(), 321);
}

} // namespace
