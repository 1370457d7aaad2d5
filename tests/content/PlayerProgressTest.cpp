// The player's progress in the current profile of a real "profiles.xml".
#include "content/ContentTestSupport.h"

#include "Content/PlayerProgress.h"

#include "Ostrane/Core/File/Profiles.h"

#include <tinyxml2.h>

namespace {

using contenttest::ContentTest;
namespace fs = contenttest::fs;
using contenttest::TestHost;

class PlayerProgressTest : public ContentTest {
 protected:
  // Drops the document in memory and reads the file again, as a new run.
  static void Restart() { file::Profiles::Instance()->Load(); }
  // Fetched on each call, because Restart replaces the document and an element kept from before
  // would dangle.
  static tinyxml2::XMLElement* Profile() { return file::Profiles::Instance()->Current(); }
  static LevelResult Result(int kills, int healthBonus, int stars, int gems) {
    LevelResult r;
    r.kills = kills;
    // Integer division: 80 kills give a combo of 8, and 1 kill gives 0.
    r.combo = kills / 10;
    r.healthBonus = healthBonus;
    r.stars = stars;
    r.gems = gems;
    return r;
  }
  TestHost host;
};

TEST_F(PlayerProgressTest, EverythingSurvivesARestartThroughTheFile) {
  {
    PlayerProgress p(&host);
    ASSERT_EQ(p.saveLevelResult(1, 2, 0, Result(120, 30, 2, 3)), OE_OK);
    // A weaker second result, 80 + 10 = 90 against 120 + 30 = 150 and with fewer stars. It
    // separates the fields that keep the best from those that take the latest.
    ASSERT_EQ(p.saveLevelResult(1, 2, 0, Result(80, 10, 1, 4)), OE_OK);
    ASSERT_EQ(p.setSoundVolume(0.25f), OE_OK);
    ASSERT_EQ(p.setMusicVolume(0.5f), OE_OK);
    ASSERT_EQ(p.setFullscreen(false), OE_OK);
    ASSERT_EQ(p.setMode(2), OE_OK);
    ASSERT_EQ(p.setTutorialEnabled(false), OE_OK);
    ASSERT_EQ(p.setTutorialStepState(3, 2), OE_OK);
    ASSERT_EQ(p.setTutorialParam(L"towers_built", 5), OE_OK);
    ASSERT_EQ(p.setEpisodeVisited(1, 3, 4), OE_OK);
    ASSERT_EQ(p.setEventSeen(0), OE_OK);
    // A name outside ASCII has to survive the way into the file and back.
    ASSERT_EQ(p.addOwnedSpot(L"spot_\u00e9", 1, 2), OE_OK);
    ASSERT_EQ(p.setUpgradeLevel(11, 2), OE_OK);
  }
  const std::string file = filetest::ReadBytes(ProfilesFile());
  EXPECT_NE(file.find("v=\"0.250000\""), std::string::npos) << file;  // six decimals
  EXPECT_NE(file.find("avail=\"0\""), std::string::npos) << file;     // flags as 0 and 1

  // The first progress object is already gone, so the values below can come only from the file.
  Restart();
  PlayerProgress p(&host);
  const std::unique_ptr<LevelResult> r = p.getLevelResult(1, 2, 0);
  EXPECT_EQ(r->kills, 80);
  EXPECT_EQ(r->combo, 8);
  EXPECT_EQ(r->healthBonus, 10);
  EXPECT_EQ(r->high, 150);  // the best sum stays
  EXPECT_EQ(r->stars, 2);   // the best stars stay
  EXPECT_EQ(r->gems, 4);    // the latest result's gems
  // The total adds up both results, 3 + 4, while the level's record holds only the latest 4.
  EXPECT_EQ(p.getGems(), 7);
  EXPECT_EQ(p.getLastEpisode(), 1);
  EXPECT_FLOAT_EQ(p.getSoundVolume(), 0.25f);
  EXPECT_FLOAT_EQ(p.getMusicVolume(), 0.5f);
  EXPECT_FALSE(p.isFullscreen());
  EXPECT_EQ(p.getMode(), 2);
  EXPECT_FALSE(p.isTutorialEnabled());
  EXPECT_EQ(p.getTutorialStepState(3), 2);
  EXPECT_EQ(p.getTutorialParam(L"towers_built"), 5);
  EXPECT_EQ(p.isEpisodeVisited(1, 3), 4);
  EXPECT_EQ(p.isEpisodeVisited(1, 0), 0);
  EXPECT_TRUE(p.isEventSeen(0));
  EXPECT_FALSE(p.isEventSeen(1));
  EXPECT_TRUE(p.isSpotOwned(L"spot_\u00e9", 1, 2));
  EXPECT_EQ(p.getUpgradeLevel(11), 2);
}

TEST_F(PlayerProgressTest, DefaultsOfAFreshProfile) {
  PlayerProgress p(&host);
  EXPECT_EQ(p.getGems(), 0);
  EXPECT_FLOAT_EQ(p.getSoundVolume(), 1.0f);
  EXPECT_FLOAT_EQ(p.getMusicVolume(), 1.0f);
  EXPECT_TRUE(p.isFullscreen());
  EXPECT_EQ(p.getMode(), 0);
  EXPECT_TRUE(p.isTutorialEnabled());
  // The version and both lists are in the document although this test has set nothing.
  EXPECT_EQ(Profile()->IntAttribute("version"), 4);
  EXPECT_TRUE(Profile()->FirstChildElement("levels"));
  EXPECT_TRUE(Profile()->FirstChildElement("towers"));
  // A "tutorial" element without "avail" reads as off.
  Profile()->InsertNewChildElement("tutorial");
  EXPECT_FALSE(p.isTutorialEnabled());
  EXPECT_TRUE(p.profileNames().empty());
  EXPECT_EQ(p.currentName(), L"");
}

TEST_F(PlayerProgressTest, StarsCountEachNormalLevelsBestModeOnceAndHardcoreApart) {
  PlayerProgress p(&host);
  struct Played {
    int episode, level, mode, stars;
  };
  // Modes 0 to 2 share one count for each level and mode 3 has its own. Level 0 of episode 0 is
  // played in all four, level 1 only in modes 2 and 3.
  for (const Played& r : std::vector<Played>{{0, 0, 0, 3}, {0, 0, 1, 2}, {0, 0, 2, 1}, {0, 1, 2, 2},
                                               {0, 0, 3, 2}, {0, 1, 3, 1}, {1, 0, 1, 1}}) {
    ASSERT_EQ(p.saveLevelResult(r.episode, r.level, r.mode, Result(1, 0, r.stars, 0)), OE_OK);
  }
  // Level 0 counts its best normal result, 3 out of 3, 2 and 1, and level 1 counts 2. Hardcore
  // adds 2 and 1, which makes 8.
  EXPECT_EQ(p.countStars(0), 3 + 2 + 2 + 1);
  EXPECT_EQ(p.countStars(1), 1);
  // -1 sums all episodes: 8 + 1. An episode the host does not have counts 0.
  EXPECT_EQ(p.countStars(-1), 9);
  EXPECT_EQ(p.countStars(5), 0);
}

TEST_F(PlayerProgressTest, UnfinishedAndFurthestLevels) {
  PlayerProgress p(&host);
  EXPECT_EQ(p.firstUnfinishedLevel(0, 0), 0);
  p.saveLevelResult(0, 0, 0, Result(1, 0, 1, 0));
  EXPECT_EQ(p.firstUnfinishedLevel(0, 0), 1);
  EXPECT_TRUE(p.isLevelAvailable(0, 1, 0));
  // Level 1 is not finished yet, so level 2 stays closed.
  EXPECT_FALSE(p.isLevelAvailable(0, 2, 0));
  EXPECT_EQ(p.firstUnfinishedLevel(0, 1), 0);  // modes keep their own records
  p.saveLevelResult(0, 1, 0, Result(1, 0, 1, 0));
  p.saveLevelResult(0, 2, 0, Result(1, 0, 3, 0));
  EXPECT_EQ(p.firstUnfinishedLevel(0, 0), 2);  // all done: the last stays open
  p.saveLevelResult(0, 0, 3, Result(1, 0, 1, 0));
  p.saveLevelResult(0, 1, 3, Result(1, 0, 1, 0));
  EXPECT_EQ(p.firstUnfinishedLevel(0, 3), 1);  // two hardcore levels

  int episode = -1, level = -1;
  // Episode 1 is not available at first, so the answer stays in episode 0 at its last level, 2.
  // Once the host opens episode 1, it moves to level 0 there, as nothing in it has been played.
  p.furthestLevel(episode, level);
  EXPECT_EQ(episode, 0);
  EXPECT_EQ(level, 2);
  host.available = {true, true};
  p.furthestLevel(episode, level);
  EXPECT_EQ(episode, 1);
  EXPECT_EQ(level, 0);
}

TEST_F(PlayerProgressTest, ReadingANewLevelMakesItsRecordForTheNextSave) {
  PlayerProgress p(&host);
  // The read itself adds an element holding only the three keys. Its missing values read as 0, and
  // the save then writes it out.
  EXPECT_EQ(p.getLevelResult(0, 4, 1)->stars, 0);
  ASSERT_EQ(p.save(), OE_OK);
  EXPECT_NE(filetest::ReadBytes(ProfilesFile()).find("<level n=\"4\" episode=\"0\" mode=\"1\"/>"), std::string::npos);
}

TEST_F(PlayerProgressTest, SpotsBoughtInHardcoreCountOnlyThere) {
  PlayerProgress p(&host);
  // The host's mode at the time of buying decides which side a spot belongs to, so it is set
  // before each purchase.
  host.mode = 3;
  p.addOwnedSpot(L"a", 0, 0);
  host.mode = 1;
  p.addOwnedSpot(L"b", 0, 0);
  struct Case {
    int mode;
    bool a, b;
  };
  // Mode 3 sees only "a", while modes 0 and 2 share "b", which was bought in mode 1.
  for (const Case& c : {Case{3, true, false}, Case{0, false, true}, Case{2, false, true}}) {
    host.mode = c.mode;
    EXPECT_EQ(p.isSpotOwned(L"a", 0, 0), c.a) << c.mode;
    EXPECT_EQ(p.isSpotOwned(L"b", 0, 0), c.b) << c.mode;
    // A spot is told apart by its level as well as its name.
    EXPECT_FALSE(p.isSpotOwned(L"b", 0, 1));
  }
}

TEST_F(PlayerProgressTest, UpgradeLevels) {
  {
    PlayerProgress p(&host);
    // This first read fills the table with the host's ids 10, 11 and 12. Each one goes in front of
    // the last, so 12 ends up first.
    EXPECT_EQ(p.getUpgradeLevel(11), -1);  // the table is stored at -1
    const tinyxml2::XMLElement* first = Profile()->FirstChildElement("upgrades")->FirstChildElement("upgrade");
    EXPECT_EQ(first->IntAttribute("id"), 12);  // new elements go in front
    // An id outside the table reads as -2, which keeps it apart from a known upgrade at -1.
    EXPECT_EQ(p.getUpgradeLevel(99), -2);
    p.setUpgradeLevel(99, 1);
    p.setUpgradeLevel(10, 0);
    // Hardcore hides the stored level 1 without changing it: mode 0 reads it again after the
    // restart.
    host.mode = 3;
    EXPECT_EQ(p.getUpgradeLevel(99), -1);  // never in hardcore
  }
  // Nothing here calls save. The setters write the file themselves, or the reload would lose the
  // levels of 99 and 10.
  Restart();
  host.mode = 0;
  PlayerProgress p(&host);
  EXPECT_EQ(p.getUpgradeLevel(99), 1);
  EXPECT_EQ(p.getUpgradeLevel(10), 0);
  EXPECT_EQ(p.getUpgradeLevel(12), -1);
}

TEST_F(PlayerProgressTest, AFailedSaveIsReported) {
  PlayerProgress p(&host);
  // A save that works comes first, so the failures below are due to the blocked temporary file.
  ASSERT_EQ(p.setGems(5), OE_OK);
  // The store writes a temporary file first; a folder in its place fails it.
  fs::create_directories(UserFolder() / "profiles.xml.tmp");
  EXPECT_EQ(p.setGems(6), OE_FAIL);
  // Results and settings pass the store's failure on just as setGems does.
  EXPECT_EQ(p.saveLevelResult(0, 0, 0, Result(1, 0, 1, 1)), OE_FAIL);
  EXPECT_EQ(p.setSoundVolume(0.5f), OE_FAIL);
  fs::remove(UserFolder() / "profiles.xml.tmp");
  // With the folder gone the same call works again, so a failed save does not block later ones.
  EXPECT_EQ(p.setGems(6), OE_OK);
}

} // namespace
