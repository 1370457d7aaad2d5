// The episode setup, unlock and spell tables read from their sheets.
#include "content/ContentTestSupport.h"

#include "Level/EpisodeSetup.h"
#include "Level/TDSpellTable.h"
#include "Level/UnlockTable.h"

#include "Ostrane/Core/Render/Image.h"

namespace {

using contenttest::ContentTest;

// Small sheets are written as text, read back through the table classes, and then asked the
// questions the game would ask. The rows are chosen for their flaws: wrong field counts, repeated
// ids, stray spaces, CRLF ends and absent files. Each test writes its input before it builds the
// table, since the reading happens in that call, and the last test also passes in its own picture
// loader to record what is asked for.
class ContentTablesTest : public ContentTest {};

TEST_F(ContentTablesTest, EpisodeSetupTakesFiveFieldLinesOnly) {
  WriteText("td/setup_sheet.csv",
            "-1;levels;hardcore;stars;x\n"
            "0; 5 ;3;0;0\n"
            "1;5;3;0\n"          // four fields
            "2;0;2;0;0\n"
            "3;4;1;6;0\r\n"
            "3;2;1;6;0\n");      // a later line of an id wins
  EpisodeSetupMap setup;
  readEpisodeSetup(L"td/setup_sheet.csv", setup);
  EXPECT_EQ(episodeLevelCount(setup, 0), 5);
  EXPECT_EQ(episodeHardcoreLevelCount(setup, 0), 3);
  EXPECT_EQ(episodeStarsRequired(setup, 0), 0);
  EXPECT_EQ(episodeLevelCount(setup, 1), -1);
  EXPECT_EQ(episodeLevelCount(setup, 3), 2);
  // The first line has the full five fields, yet its id of -1 must leave no entry behind.
  EXPECT_EQ(setup.count(-1), 0u);
  // Episode 1 is missing, so 3 is never counted; 2 has no normal levels.
  EXPECT_EQ(totalLevelCount(setup), 8);
  // Episode 2 has 0 normal levels, so even 100 stars do not open it. Episode 3 asks for 6 stars
  // and opens at exactly 6, not at 5. Episode 1 lost its line to the field count and stays shut.
  EXPECT_FALSE(isEpisodeAvailable(setup, 2, 100));
  EXPECT_TRUE(isEpisodeAvailable(setup, 3, 6));
  EXPECT_FALSE(isEpisodeAvailable(setup, 3, 5));
  EXPECT_FALSE(isEpisodeAvailable(setup, 1, 100));
  // Episode 0 has 5 normal levels, and 15 stars are three for each of them; 14 are one short. An
  // episode without an entry, such as 7, asks for nothing.
  EXPECT_TRUE(isHardcoreUnlocked(setup, 0, 15));
  EXPECT_FALSE(isHardcoreUnlocked(setup, 0, 14));
  EXPECT_TRUE(isHardcoreUnlocked(setup, 7, 0));
}

TEST_F(ContentTablesTest, UnlocksAreCumulativeInFileOrder) {
  WriteText("td/unlocks.csv",
            "0;0;1,2\n"
            "0;1;3\n"
            "0;3;\n"
            "0;2;-1\r\n"
            "1;0; 9 \n");
  const UnlockTable unlocks(L"td/unlocks.csv");
  const LevelPlace level1{0, 1, 1};
  EXPECT_TRUE(unlocks.isAvailableInLevel(1, level1));
  EXPECT_TRUE(unlocks.isAvailableInLevel(3, level1));
  EXPECT_FALSE(unlocks.isAvailableInLevel(4, level1));
  // The list starts with a stale 77 to show that towersForLevel replaces what it is given instead
  // of adding to it.
  std::vector<int> intro = {77};
  unlocks.towersForLevel(level1, intro);
  EXPECT_EQ(intro, std::vector<int>{3});

  // The row of level 3 stands before the row of level 2 in the file, so its running list is 1, 2,
  // 3 without the -1. Its own field is empty, hence no towers to introduce.
  const LevelPlace level3{0, 3, 1};
  EXPECT_EQ(unlocks.unlockedAt(0, 3), (std::vector<int>{1, 2, 3}));
  unlocks.towersForLevel(level3, intro);
  EXPECT_TRUE(intro.empty());
  // -1 stays in the running list, so every later row allows everything.
  EXPECT_TRUE(unlocks.isAvailableInLevel(12345, LevelPlace{0, 2, 0}));
  EXPECT_TRUE(unlocks.isAvailableInLevel(12345, LevelPlace{1, 0, 0}));
  // A place without a row allows nothing, not even an id that earlier rows unlocked.
  EXPECT_FALSE(unlocks.isAvailableInLevel(1, LevelPlace{5, 5, 0}));
}

TEST_F(ContentTablesTest, HardcoreAllowsEveryTowerAndIntroducesTheHardcoreSet) {
  // With no file there are no rows, so what mode 3 allows below comes from the mode alone; mode 2
  // at the same place is refused.
  const UnlockTable unlocks(L"td/missing.csv");
  EXPECT_FALSE(unlocks.isAvailableInLevel(10000, LevelPlace{0, 0, 2}));
  EXPECT_TRUE(unlocks.isAvailableInLevel(10000, LevelPlace{0, 0, 3}));
  std::vector<int> intro;
  unlocks.towersForLevel(LevelPlace{0, 0, 3}, intro);
  EXPECT_EQ(intro, (std::vector<int>{36, 37, 38}));
  std::vector<int> other;
  unlocks.towersForLevel(LevelPlace{0, 1, 3}, other);
  EXPECT_TRUE(other.empty());
}

TEST_F(ContentTablesTest, SpellLinesSkipOnlyAHashComment) {
  WriteText("td/spells_sheet.csv",
            "#;1;a;b;2\n"
            "#x;3000;td/face;td/curtain;2\r\n"
            "fire;3001;td/face2;td/missing;2\n"
            "ice;3002; td/i ;td/j;4\n");
  std::vector<std::wstring> asked;
  // The loader fails for one path on purpose: the "fire" line must stay in the table with a null
  // altIcon.
  const TDSpellTable spells(L"td/spells_sheet.csv", [&asked](const std::wstring& path) -> render::Image* {
    asked.push_back(path);
    return path == L"td/missing" ? nullptr : new render::Image();
  });
  // A first field of exactly "#" drops the line, while "#x" is an ordinary name, so three of the
  // four lines remain.
  ASSERT_EQ(spells.entries().size(), 3u);
  const TDSpellEntry* two = spells.find(2);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->protoId, 3000);  // the first of two equal spell ids
  EXPECT_EQ(two->iconPath, "td/face");
  EXPECT_NE(two->icon, nullptr);
  EXPECT_EQ(spells.entries()[1]->altIcon, nullptr);
  EXPECT_EQ(spells.find(4)->iconPath, "td/i");
  EXPECT_EQ(spells.find(7), nullptr);
  // Three kept lines with two pictures each make six requests, including the one that failed and
  // those of the repeated spell id.
  EXPECT_EQ(asked.size(), 6u);
}

} // namespace
