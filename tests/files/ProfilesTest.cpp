// The profile store over "profiles.xml" in the per-user folder.
#include "FileTestSupport.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/PathHelpers.h"
#include "Ostrane/Core/File/Profiles.h"
#include "Ostrane/Core/File/UserDataFileContainer.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using filetest::DataFolderTest;
using filetest::ReadBytes;
using filetest::WriteBytes;
namespace fs = std::filesystem;

// The name the store gives the profile it makes up when it has none. Some later checks repeat it
// as a narrow literal, which has to stay equal to this one.
const std::wstring kDefault = L"Player01234567890123456789";

class ProfilesTest : public DataFolderTest {
 protected:
  // The base class goes first because mRoot is needed for mUser. The folder is only named here and
  // not created, so a test starts without a profile file unless it writes one.
  void SetUp() override {
    DataFolderTest::SetUp();
    mUser = mRoot / "user" / "Quillo" / "Ramparton";
    file::UserDataFileContainer::Create()->SetRoot(win32::Utf8ToWide(mUser.string()) + L"/");
  }

  file::Profiles* Store() { return file::Profiles::Instance(); }
  fs::path File() const { return mUser / "profiles.xml"; }
  std::string Attribute(const char* name) const {
    const char* value = file::Profiles::Instance()->Root()->Attribute(name);
    return value ? value : "<none>";
  }

  fs::path mUser;
};

TEST_F(ProfilesTest, FirstStartHoldsThePlaceholderProfile) {
  Store()->Load();
  EXPECT_EQ(Store()->Names(), (std::vector<std::wstring>{kDefault}));
  EXPECT_EQ(Store()->CurrentName(), kDefault);
  // The current name is also kept as an attribute of the root element, which is how it gets
  // through a save and a reload.
  EXPECT_EQ(Attribute("currentProfile"), win32::WideToUtf8(kDefault));
  EXPECT_FALSE(fs::exists(File()));  // nothing is saved yet
  EXPECT_EQ(Store()->Save(), OE_OK);
  EXPECT_TRUE(fs::exists(File()));
  EXPECT_FALSE(fs::exists(mUser / "profiles.xml.tmp"));
  // The per-user container and the log outlive the store's exit-time save.
  base::MainLog* log = base::MainLog::Instance();
  EXPECT_EQ(Store()->GetDependencies(),
            (std::vector<base::SingletoneBase*>{file::UserDataFileContainer::Instance(), log}));
}

// Three calls add only two profiles: the second "Ann" finds the first one, while "ann" counts as a
// different name.
TEST_F(ProfilesTest, SelectCreatesOnceAndNamesAreCaseSensitive) {
  Store()->Load();
  Store()->Select(L"Ann");
  Store()->Select(L"Ann");
  Store()->Select(L"ann");
  EXPECT_EQ(Store()->Names(), (std::vector<std::wstring>{kDefault, L"Ann", L"ann"}));
  EXPECT_EQ(Store()->CurrentName(), L"ann");
  // Selecting an existing profile moves the current name and its attribute without adding
  // anything.
  Store()->Select(L"Ann");
  EXPECT_EQ(Attribute("currentProfile"), "Ann");
}

TEST_F(ProfilesTest, RenameAndDelete) {
  Store()->Load();
  Store()->Select(L"Ann");
  Store()->Select(L"Bob");
  Store()->Select(L"Ann");
  // The rename happens in place: "Zed" keeps the middle position that "Ann" had, and the root
  // attribute follows the new name.
  Store()->RenameCurrent(L"Zed");
  EXPECT_EQ(Store()->CurrentName(), L"Zed");
  EXPECT_EQ(Attribute("currentProfile"), "Zed");
  EXPECT_EQ(Store()->Names(), (std::vector<std::wstring>{kDefault, L"Zed", L"Bob"}));

  // An unknown name is ignored, so all three profiles remain.
  Store()->Delete(L"nobody");
  EXPECT_EQ(Store()->Names().size(), 3u);
  Store()->Delete(L"Zed");  // the current one: the first remaining takes over
  EXPECT_EQ(Store()->CurrentName(), kDefault);
  // Deleting a profile that is not the current one leaves the selection alone.
  Store()->Delete(L"Bob");
  EXPECT_EQ(Store()->CurrentName(), kDefault);
  Store()->Delete(kDefault);  // the last one: the placeholder comes back
  EXPECT_EQ(Store()->Names(), (std::vector<std::wstring>{kDefault}));
  EXPECT_EQ(Store()->CurrentName(), kDefault);
}

TEST_F(ProfilesTest, SaveAndReloadKeepNamesAndGameData) {
  Store()->Load();
  // The letters need two, three and four bytes in UTF-8, so the conversion is tested in both
  // directions for each of these lengths.
  const std::wstring name = L"J\u00fcrgen \u65e5\u672c \U0001F600";
  Store()->Select(name);
  // Current() hands out the profile's own XML element. Whatever is set on it becomes part of the
  // document and is saved along with the names.
  Store()->Current()->SetAttribute("level", 7);
  Store()->Current()->InsertNewChildElement("Upgrades")->SetAttribute("gems", 12);
  // Leaves the wanted profile in the middle of the list. A reload that picked the first or the
  // last profile, and not the one named by the attribute, would fail below.
  Store()->Select(L"Other");
  Store()->Select(name);
  ASSERT_EQ(Store()->Save(), OE_OK);
  EXPECT_NE(ReadBytes(File()).find(win32::WideToUtf8(name)), std::string::npos);  // UTF-8 in the file

  Store()->Load();
  EXPECT_EQ(Store()->CurrentName(), name);
  EXPECT_EQ(Store()->Names(), (std::vector<std::wstring>{kDefault, name, L"Other"}));
  // IntAttribute gives 0 for a missing attribute, so 7 here and 12 below can only come from the
  // saved file.
  EXPECT_EQ(Store()->Current()->IntAttribute("level"), 7);
  ASSERT_TRUE(Store()->Current()->FirstChildElement("Upgrades"));
  EXPECT_EQ(Store()->Current()->FirstChildElement("Upgrades")->IntAttribute("gems"), 12);
}

TEST_F(ProfilesTest, MissingCurrentProfileAttributeSelectsAnEmptyName) {
  // There is a profile but no currentProfile attribute. The missing value is taken as an empty
  // name, which is then selected and so created after "Ann". The <Other/> element does not count
  // as a profile.
  WriteBytes(File(), "<Profiles><Profile name=\"Ann\"/><Other/></Profiles>");
  Store()->Load();
  EXPECT_EQ(Store()->CurrentName(), L"");
  EXPECT_EQ(Store()->Names(), (std::vector<std::wstring>{L"Ann", L""}));
}

// Well-formed documents without any profile are not damaged files. The placeholder is put in first
// and only then is the attribute's name selected, so "Ann" in the third case comes second and
// becomes current.
TEST_F(ProfilesTest, DocumentWithoutProfilesGetsThePlaceholderBack) {
  struct Case {
    std::string text;
    std::vector<std::wstring> names;
    std::wstring current;
  };
  const Case cases[] = {
      {"<Profiles/>", {kDefault}, kDefault},
      {"<Profiles currentProfile=\"\"><Other/></Profiles>", {kDefault}, kDefault},
      {"<Profiles currentProfile=\"Ann\"/>", {kDefault, L"Ann"}, L"Ann"},
  };
  for (const Case& c : cases) {
    WriteBytes(File(), c.text);
    // The same store loads each document in turn, so a name left over from the round before would
    // show up in the list.
    Store()->Load();
    EXPECT_EQ(Store()->Names(), c.names) << c.text;
    ASSERT_TRUE(Store()->Current()) << c.text;
    EXPECT_EQ(Store()->CurrentName(), c.current) << c.text;
    EXPECT_EQ(Store()->Save(), OE_OK) << c.text;  // the file was read: it may be replaced
  }
}

TEST_F(ProfilesTest, DamagedFileIsKeptAsideAndTheStoreStartsAfresh) {
  // The last text is given its length of 12 explicitly, because a plain C string would end at the
  // NUL after five characters.
  const std::string damages[] = {
      "<Profiles><Profile name=\"Ann\">",           // cut short
      "not xml at all \x01\x02",                    // garbage
      "<Players><Profile name=\"Ann\"/></Players>",  // no "Profiles" element
      "",                                           // empty
      std::string("<Prof\0iles/>", 12),             // a NUL inside
  };
  for (size_t i = 0; i < std::size(damages); ++i) {
    WriteBytes(File(), damages[i]);
    Store()->Load();
    EXPECT_EQ(Store()->Names(), (std::vector<std::wstring>{kDefault})) << i;
    EXPECT_EQ(Store()->CurrentName(), kDefault) << i;
    // Every round leaves its file behind, so the next one needs the next free name: ".bad" for
    // round 0, ".bad1" for round 1, up to ".bad4" for round 4.
    const fs::path aside = mUser / ("profiles.xml.bad" + (i == 0 ? std::string() : std::to_string(i)));
    EXPECT_EQ(ReadBytes(aside), damages[i]) << i;
    // The damaged file is moved and not copied. The free name is what allows the save after the
    // loop to succeed.
    EXPECT_FALSE(fs::exists(File())) << i;
  }
  ASSERT_EQ(Store()->Save(), OE_OK);
  EXPECT_EQ(ReadBytes(mUser / "profiles.xml.bad"), damages[0]);
}

TEST_F(ProfilesTest, DamagedFileThatCannotBeSetAsideIsNeverOverwritten) {
  // Takes every name from ".bad" to ".bad99", so the store finds no free one and the damaged file
  // has to stay where it is.
  for (int i = 0; i < 100; ++i) {
    WriteBytes(mUser / ("profiles.xml.bad" + (i == 0 ? std::string() : std::to_string(i))), "older");
  }
  const std::string damaged = "<Profiles><Profile";
  WriteBytes(File(), damaged);
  Store()->Load();
  EXPECT_EQ(Store()->CurrentName(), kDefault);
  // The store still works in memory after the failed move. Only saving is refused, because it
  // would destroy the bytes that could not be set aside.
  Store()->Select(L"Ann");
  EXPECT_EQ(Store()->Save(), OE_FAIL);
  EXPECT_EQ(ReadBytes(File()), damaged);
  // The exit-time save of the singleton registry is refused as well.
  EXPECT_EXIT(
      {
        file::Profiles::Instance()->Select(L"Bob");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // The child process works on the same folder, so anything its exit-time save had written would
  // be visible here.
  EXPECT_EQ(ReadBytes(File()), damaged);
}

TEST_F(ProfilesTest, SaveFailureIsReportedAndTheOldFileStays) {
  Store()->Load();
  ASSERT_EQ(Store()->Save(), OE_OK);
  const std::string saved = ReadBytes(File());
  // No folders can be created below /proc, so the save fails before any file is written. The
  // earlier file lies under the former root and must keep its bytes.
  file::UserDataFileContainer::Instance()->SetRoot(L"/proc/no/such/folder/");
  Store()->Select(L"Ann");
  EXPECT_EQ(Store()->Save(), OE_FAIL);
  EXPECT_EQ(ReadBytes(File()), saved);
}

// A file that was absent when the store started was never read: a save
// creates the file but never replaces one that appeared meanwhile.
TEST_F(ProfilesTest, FileThatAppearedAfterAnAbsentLoadIsNeverReplaced) {
  // No file exists yet, and the store remembers that. The file written next therefore counts as
  // somebody else's.
  Store()->Load();
  WriteBytes(File(), "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"/></Profiles>");
  Store()->Select(L"Bob");
  EXPECT_EQ(Store()->Save(), OE_FAIL);
  EXPECT_EQ(ReadBytes(File()), "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"/></Profiles>");
  EXPECT_FALSE(fs::exists(mUser / "profiles.xml.tmp"));
  // Once loaded, the store owns the file and replaces it with each save.
  Store()->Load();
  Store()->Select(L"Bob");
  EXPECT_EQ(Store()->Save(), OE_OK);
  // The second save replaces a file that the store itself has just written, so ownership must
  // outlast the first save.
  EXPECT_EQ(Store()->Save(), OE_OK);
  Store()->Load();
  EXPECT_EQ(Store()->Names(), (std::vector<std::wstring>{L"Ann", L"Bob"}));
}

// A named pipe would block the read (and the move aside); a folder is no
// file. Each is refused with a log line and set aside, and the store starts
// afresh; the child is stopped by an alarm if anything waits.
TEST_F(ProfilesTest, ProfilesThatAreNoRegularFileAreSetAsideWithoutBlocking) {
  // The text in "logged" is matched against what the child prints to its error stream, where the
  // debug log output goes.
  struct Case {
    const char* what;
    const char* logged;
  };
  const Case cases[] = {{"pipe", "is not a regular file"}, {"folder", "is a folder"}};
  for (const Case& c : cases) {
    // Starts each round with an empty user folder, so the name "profiles.xml.bad" is free again
    // and cannot be left over from the round before.
    fs::remove_all(mUser);
    fs::create_directories(mUser);
    if (std::string(c.what) == "pipe") {
      // A pipe without a writer blocks whoever opens it for reading in the usual way, which is the
      // wait that the child's alarm would end.
      ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);
    } else {
      // Writing a file below the profile path turns "profiles.xml" itself into a folder. The inner
      // file shows later whether the folder was moved with its contents.
      WriteBytes(File() / "inside", "kept");
    }
    // The store is used in a child process so that the alarm and the exit-time save do not affect
    // the test run. Exit code 3 means the names were wrong, and an alarm ends the child by a
    // signal, which also fails the check.
    EXPECT_EXIT(
        {
          alarm(10);
          base::MainLog::Instance()->AddDebugOutput(new base::LogDebugOutput());
          file::Profiles::Instance()->Load();
          file::Profiles::Instance()->Select(L"Ann");
          std::exit(file::Profiles::Instance()->Names() == std::vector<std::wstring>{kDefault, L"Ann"} ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), c.logged)
        << c.what;
    struct stat aside;
    // Only the file's status is asked for, because reading a pipe here could block the test
    // itself.
    ASSERT_EQ(stat((mUser / "profiles.xml.bad").c_str(), &aside), 0) << c.what;
    EXPECT_TRUE(std::string(c.what) == "pipe" ? S_ISFIFO(aside.st_mode) : S_ISDIR(aside.st_mode)) << c.what;
    if (S_ISDIR(aside.st_mode)) {
      EXPECT_EQ(ReadBytes(mUser / "profiles.xml.bad" / "inside"), "kept");
    }
    // The exit-time save wrote the new document in its place.
    EXPECT_TRUE(fs::is_regular_file(File())) << c.what;
    // The child never calls Save, so "Ann" can only have been written while it was exiting.
    EXPECT_NE(ReadBytes(File()).find("name=\"Ann\""), std::string::npos) << c.what;
  }
}

// A start with the per-user folder taken from the environment, as the
// application finds it, over a damaged file; the exit-time save of the
// singleton registry runs in the child.
TEST_F(ProfilesTest, StartWithDamagedFileInTheUserFolderKeepsItsBytes) {
  const fs::path data = mRoot / "xdg";
  const fs::path user = data / "Quillo" / "Ramparton";
  // A byte order mark followed by text that breaks off inside an attribute. The exact bytes, mark
  // included, must be found in the file set aside.
  const std::string damaged = "\xEF\xBB\xBF<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\" level=";
  WriteBytes(user / "profiles.xml", damaged);
  // The environment change and the new root stay inside the child. Exit code 2 means the system
  // folder was not found, and 3 that the store did not start with the placeholder.
  EXPECT_EXIT(
      {
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        wchar_t folder[260];
        if (win32::SHGetFolderPathW(win32::CSIDL_APPDATA, folder, 260) != win32::S_OK) std::exit(2);
        file::UserDataFileContainer::Create()->SetRoot(std::wstring(folder) + L"/Quillo/Ramparton/");
        file::Profiles::Instance()->Load();
        std::exit(file::Profiles::Instance()->CurrentName() == kDefault ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadBytes(user / "profiles.xml.bad"), damaged);
  tinyxml2::XMLDocument fresh;
  // Parses what the child's exit-time save wrote: a complete new document must stand where the
  // damaged one was.
  ASSERT_EQ(fresh.Parse(ReadBytes(user / "profiles.xml").c_str()), tinyxml2::XML_SUCCESS);
  ASSERT_TRUE(fresh.FirstChildElement("Profiles"));
  EXPECT_STREQ(fresh.FirstChildElement("Profiles")->Attribute("currentProfile"), "Player01234567890123456789");
}

// The system's folder may hold ".." parts (HOME=/home/u/../u): the data
// names' rule against climbing out must not hide the real profiles, and a
// first start there still creates the folder and saves.
TEST_F(ProfilesTest, UserFolderWithDotDotPartsKeepsTheRealProfiles) {
  const std::string real = "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\" level=\"9\"/></Profiles>";
  struct Case {
    const char* variable;  // the other one is unset
    std::string value;
    fs::path user;  // where the profiles really are
    bool existing;
  };
  // XDG_DATA_HOME is used as the data folder itself, while HOME gets ".local/share" added. With
  // "xdg/sub/.." the profiles are thus in "xdg", and with "home/u/../u" below "home/u". The last
  // case has no file yet.
  const Case cases[] = {
      {"XDG_DATA_HOME", (mRoot / "xdg/sub/..").string(), mRoot / "xdg/Quillo/Ramparton", true},
      {"HOME", (mRoot / "home/u/../u").string(), mRoot / "home/u/.local/share/Quillo/Ramparton", true},
      {"HOME", (mRoot / "new/u/../u").string(), mRoot / "new/u/.local/share/Quillo/Ramparton", false},
  };
  for (const Case& c : cases) {
    if (c.existing) WriteBytes(c.user / "profiles.xml", real);
    // For the HOME values the system follows "u/../u" step by step, so "u" has to exist before the
    // child starts.
    fs::create_directories(mRoot / "home/u");
    fs::create_directories(mRoot / "new/u");
    // The exit codes tell the failures apart: 2 for the system folder, 3 for the wrong current
    // profile, 4 for a lost level and 5 for a refused save.
    EXPECT_EXIT(
        {
          unsetenv("XDG_DATA_HOME");
          unsetenv("HOME");
          setenv(c.variable, c.value.c_str(), 1);
          wchar_t folder[260];
          if (win32::SHGetFolderPathW(win32::CSIDL_APPDATA, folder, 260) != win32::S_OK) std::exit(2);
          file::UserDataFileContainer::Create()->SetRoot(file::NormalizeFolder(folder) + L"Quillo/Ramparton/");
          file::Profiles* store = file::Profiles::Instance();
          store->Load();
          const std::wstring expected = c.existing ? L"Ann" : kDefault;
          if (store->CurrentName() != expected) std::exit(3);
          if (c.existing && store->Current()->IntAttribute("level") != 9) std::exit(4);
          store->Select(L"Bob");
          std::exit(store->Save() == OE_OK ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "")
        << c.variable << "=" << c.value;
    // The file is read through the path without "..", which shows that the child saved into the
    // real folder and not into another one.
    tinyxml2::XMLDocument saved;
    ASSERT_EQ(saved.Parse(ReadBytes(c.user / "profiles.xml").c_str()), tinyxml2::XML_SUCCESS) << c.value;
    // "Bob" was added after loading, so the first profile must still be the one that was loaded,
    // or the placeholder on a first start.
    const tinyxml2::XMLElement* first = saved.FirstChildElement("Profiles")->FirstChildElement("Profile");
    ASSERT_TRUE(first) << c.value;
    EXPECT_STREQ(first->Attribute("name"), c.existing ? "Ann" : "Player01234567890123456789") << c.value;
    if (c.existing) {
      EXPECT_EQ(first->IntAttribute("level"), 9);
    }
    // A real profile file must not be mistaken for a damaged one and moved aside.
    EXPECT_FALSE(fs::exists(c.user / "profiles.xml.bad")) << c.value;
  }
}

} // namespace
