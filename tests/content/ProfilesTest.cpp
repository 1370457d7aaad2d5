// Creating, selecting, renaming and deleting player profiles in a real
// "profiles.xml", with the level controller following the current one.
#include "content/ContentTestSupport.h"

#include "Content/PlayerProgress.h"
#include "Level/LevelPurse.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/File/Profiles.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using contenttest::ContentTest;
using Names = std::vector<std::wstring>;

// progress points into the object that map owns, so it is valid only while that map lives. Code
// that replaces map has to fetch progress again, as SetUp and Restart do.
class ProfilesTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    map = std::make_unique<TDMap>();
    progress = map->progress;
  }
  // Drops the document in memory and reads the file again, as a new run.
  void Restart() {
    // The old map goes before the store loads, so no controller of the earlier run is alive while
    // the document is replaced. progress dangles from here until it is fetched from the new map.
    map.reset();
    file::Profiles::Instance()->Load();
    map = std::make_unique<TDMap>();
    progress = map->progress;
  }
  // A named profile with its own gems, mode and tutorial switch.
  void Make(const std::wstring& name, int gems, int mode, bool tutorial) {
    // createProfile also makes the new profile current, which is why the setters below write to it
    // and not to the one before. A failed ASSERT leaves this helper but not the test that called
    // it.
    progress->createProfile(name);
    ASSERT_EQ(progress->setGems(gems), OE_OK);
    ASSERT_EQ(progress->setMode(mode), OE_OK);
    ASSERT_EQ(progress->setTutorialEnabled(tutorial), OE_OK);
  }
  // Names as the store holds them, with the default profile included. progress->profileNames()
  // leaves that one out, so the tests compare both lists.
  static Names StoreNames() { return file::Profiles::Instance()->Names(); }
  static std::wstring DefaultName() { return file::Profiles::kDefaultProfileName; }

  std::unique_ptr<TDMap> map;
  PlayerProgress* progress = nullptr;
};

TEST_F(ProfilesTest, AFreshInstallHasOnlyTheHiddenDefaultProfile) {
  EXPECT_TRUE(progress->profileNames().empty());
  EXPECT_EQ(progress->currentName(), L"");
  EXPECT_EQ(StoreNames(), Names{DefaultName()});
}

TEST_F(ProfilesTest, CreatingTheFirstNamedProfileLeavesTheDefaultOneItsProgress) {
  ASSERT_EQ(progress->setGems(9), OE_OK);
  // The purse is set by hand so that the 0 expected after createProfile has to come from the
  // switch of profiles and not from a purse that was still empty.
  map->purse->gems = 9;
  progress->createProfile(L"Anna");
  EXPECT_EQ(progress->profileNames(), Names{L"Anna"});
  EXPECT_EQ(progress->currentName(), L"Anna");
  EXPECT_EQ(map->purse->gems, 0) << "the new profile's gems";
  EXPECT_EQ(StoreNames(), (Names{DefaultName(), L"Anna"}));

  // The default profile can still be selected by its store name although the name list hides it,
  // and its 9 gems reach both the progress and the purse.
  progress->selectProfile(DefaultName());
  EXPECT_EQ(progress->getGems(), 9);
  EXPECT_EQ(map->purse->gems, 9);
}

TEST_F(ProfilesTest, SelectingAProfileBringsItsGemsModeAndTutorialAndSurvivesARestart) {
  Make(L"Anna", 7, 2, false);
  Make(L"Bea", 3, 1, true);

  progress->selectProfile(L"Anna");
  EXPECT_EQ(map->purse->gems, 7);
  EXPECT_EQ(map->mode, 2);
  EXPECT_FALSE(progress->isTutorialEnabled());
  EXPECT_EQ(progress->currentName(), L"Anna");

  // Positions count from 1 over the named profiles: Anna is 1 and Bea is 2. 0 and 3 are out of
  // range and are refused below with the selection left as it was.
  ASSERT_TRUE(progress->selectNamedProfile(2));
  EXPECT_EQ(progress->currentName(), L"Bea");
  EXPECT_EQ(map->purse->gems, 3);
  EXPECT_TRUE(progress->isTutorialEnabled());
  EXPECT_FALSE(progress->selectNamedProfile(3));
  EXPECT_FALSE(progress->selectNamedProfile(0));
  EXPECT_EQ(progress->currentName(), L"Bea");

  Restart();
  EXPECT_EQ(progress->profileNames(), (Names{L"Anna", L"Bea"}));
  EXPECT_EQ(progress->currentName(), L"Bea");
  // No profile is selected after the restart, so mode 1 shows that a new map takes up the profile
  // saved as current.
  EXPECT_EQ(map->mode, 1);
  EXPECT_EQ(progress->getGems(), 3);
}

TEST_F(ProfilesTest, DeletingTheCurrentProfileSelectsTheFirstNamedOneLeft) {
  Make(L"Anna", 7, 2, false);
  Make(L"Bea", 3, 1, true);
  // The profile deleted is the current one, here Bea, because Make ran for her last.
  progress->deleteProfile();
  EXPECT_EQ(progress->profileNames(), Names{L"Anna"});
  EXPECT_EQ(progress->currentName(), L"Anna");
  EXPECT_EQ(map->purse->gems, 7);
  EXPECT_EQ(map->mode, 2);
  EXPECT_FALSE(progress->isTutorialEnabled());

  // The last named one: the default profile is current and unnamed again.
  progress->deleteProfile();
  EXPECT_TRUE(progress->profileNames().empty());
  // With no named profile left, progress reports an empty name while the store still has the
  // default profile as its current one.
  EXPECT_EQ(progress->currentName(), L"");
  EXPECT_EQ(file::Profiles::Instance()->CurrentName(), DefaultName());
  EXPECT_EQ(map->purse->gems, 0);

  // Nothing named is left to delete.
  progress->deleteProfile();
  EXPECT_EQ(StoreNames(), Names{DefaultName()});
  Restart();
  EXPECT_EQ(StoreNames(), Names{DefaultName()});
}

TEST_F(ProfilesTest, TheDefaultProfileIsNeverDeletedOrRenamed) {
  Make(L"Anna", 7, 2, false);
  // Current through the store itself, as an older file may leave it.
  file::Profiles::Instance()->Select(DefaultName());
  // The selection went past progress, so it has to read the store again. As Anna still exists,
  // currentName now gives the default profile's own name and not an empty one.
  progress->refreshProfileList();
  ASSERT_EQ(progress->currentName(), DefaultName());
  progress->deleteProfile();
  EXPECT_EQ(StoreNames(), (Names{DefaultName(), L"Anna"}));
  EXPECT_EQ(file::Profiles::Instance()->CurrentName(), DefaultName());
  EXPECT_FALSE(progress->renameProfile(L"Zoe"));
  EXPECT_EQ(StoreNames(), (Names{DefaultName(), L"Anna"}));
}

TEST_F(ProfilesTest, RenamingKeepsTheProgressAndRefusesNamesThatAreTaken) {
  Make(L"Anna", 7, 2, false);
  Make(L"Bea", 3, 1, true);
  // Renaming acts on the current profile, Bea. The profile keeps its second place in the list as
  // well as its gems.
  EXPECT_TRUE(progress->renameProfile(L"Cleo"));
  EXPECT_EQ(progress->profileNames(), (Names{L"Anna", L"Cleo"}));
  EXPECT_EQ(progress->currentName(), L"Cleo");
  EXPECT_EQ(progress->getGems(), 3);

  EXPECT_FALSE(progress->renameProfile(L"Anna"));
  EXPECT_FALSE(progress->renameProfile(L""));
  // Clashes are looked for by exact spelling, so "anna" may stand beside "Anna". The second call
  // gives the profile the name it already has, which must succeed and change nothing.
  EXPECT_TRUE(progress->renameProfile(L"anna")) << "names differ by case";
  EXPECT_TRUE(progress->renameProfile(L"anna")) << "its own name is no clash";
  EXPECT_EQ(progress->profileNames(), (Names{L"Anna", L"anna"}));

  Restart();
  EXPECT_EQ(progress->currentName(), L"anna");
  EXPECT_EQ(progress->getGems(), 3);
}

} // namespace
