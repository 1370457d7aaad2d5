// The file manager over loose files and mounted archives.
#include "FileTestSupport.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/Archiver.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/File/UserDataFileContainer.h"

#include <algorithm>
#include <cwchar>

namespace {

using filetest::BuildArchive;
using filetest::DataFolderTest;
using filetest::WriteBytes;
namespace fs = std::filesystem;

// Checks how the file manager turns a path into a file: an archive mounted on the path's prefix
// answers first, and loose files on disk answer when no usable archive is there. Each test writes
// its files below the scratch folder, which is the current folder, and so uses relative paths.
// Mounts live in the mMounts map of the one shared manager, which the base fixture empties around
// each test. The later tests cover the text reader, folder creation and the container for user
// data, whose root is set at run time.
std::string ReadAll(base::Stream& stream) {
  std::string bytes(stream.Size(), '\0');
  // An empty stream is not read at all. The string is then cut to the count really read, so a
  // short read shows up as a wrong value in the comparison.
  const uint32_t got = bytes.empty() ? 0 : stream.Read(&bytes[0], static_cast<uint32_t>(bytes.size()));
  bytes.resize(got);
  return bytes;
}

// Loose files are listed in whatever order the disk gives them, so such lists are sorted before
// they are compared.
std::vector<std::wstring> Sorted(std::vector<std::wstring> list) {
  std::sort(list.begin(), list.end());
  return list;
}

class FileManagerTest : public DataFolderTest {
 protected:
  file::FileManager* Files() { return file::FileManager::Instance(); }

  // Mounts "td/" on a fresh archive name; the archive holds `entries` when
  // given, otherwise it is absent.
  std::wstring Mount(const std::vector<filetest::RawEntry>* entries) {
    const std::wstring name = filetest::FreshArchiveName();
    // Null and an empty list differ: null leaves no file behind the mount, while an empty list
    // writes a valid archive without entries.
    if (entries) WriteBytes(name, BuildArchive(*entries));
    Files()->mMounts[L"td/"] = name;
    // Returned so that a test can write the archive after the mount is already in place.
    return name;
  }
};

// The order matters: the first extension that gives an existing file wins, and its position is
// reported as the index.
const wchar_t* const kImageExtensions[] = {L".png", L".jpg"};

TEST_F(FileManagerTest, OpenFindsLooseFilesWithExtensionsInOrder) {
  WriteBytes(std::wstring(L"td/a.jpg"), "jpg");
  WriteBytes(std::wstring(L"td/a"), "bare");
  WriteBytes(std::wstring(L"td/sub/b.png"), "png");
  Mount(nullptr);

  int index = -1;
  // "td/a.png" does not exist, so the second extension matches and the index is 1.
  auto info = Files()->Open(L"td/a", kImageExtensions, 2, &index);
  ASSERT_TRUE(info);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(info->FullPath(), L"td/a.jpg");  // the bare "td/a" is not tried
  EXPECT_EQ(info->Name(), L"a");
  EXPECT_FALSE(info->IsInArchive());
  // For a loose file the manager is itself the container; for an archived one the container is the
  // Archiver.
  EXPECT_EQ(info->GetContainer(), Files());
  auto stream = info->OpenStream();
  ASSERT_TRUE(stream);
  EXPECT_EQ(ReadAll(*stream), "jpg");

  // The index may be null when the caller does not need it.
  info = Files()->Open(L"td/sub/b", kImageExtensions, 2, nullptr);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Name(), L"b");

  // The bare name is tried just when an empty extension asks for it, here after "td/a.gif" has
  // failed.
  const wchar_t* const withBare[] = {L".gif", L""};
  EXPECT_TRUE(Files()->Exists(L"td/a", withBare, 2, &index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(Files()->Exists(L"td/sub"));  // a folder is not a file
  EXPECT_TRUE(Files()->FolderExists(L"td/sub"));
  EXPECT_FALSE(Files()->Open(L"td/missing"));
  EXPECT_FALSE(Files()->OpenStream(L"td/missing"));
}

TEST_F(FileManagerTest, NamesClimbingOutOfTheDataFolderAreNotServed) {
  WriteBytes(std::wstring(L"td/a"), "inside");
  // These two names hold double dots without having a ".." part, and must stay reachable.
  WriteBytes(std::wstring(L"td/a..b/c"), "dots in a name");
  WriteBytes(std::wstring(L"td/..x"), "dots in a name");
  Mount(nullptr);
  // The second path would lead back to the existing "td/a" if it were resolved, so it must be
  // refused for its ".." part and not because the file is missing. The last two name folders,
  // which FolderExists must refuse as well.
  for (const wchar_t* path : {L"td/sub/../a", L"td\\..\\td\\a", L"../td/a", L"td/..", L".."}) {
    // Copies each wide character into a char, which is exact because these paths are plain ASCII.
    SCOPED_TRACE(std::string(path, path + std::wcslen(path)));
    EXPECT_FALSE(Files()->Open(path));
    EXPECT_FALSE(Files()->Exists(path));
    EXPECT_FALSE(Files()->FolderExists(path));
    EXPECT_FALSE(Files()->OpenImageContainer(path));
  }
  EXPECT_TRUE(Files()->Open(L"td/a..b/c"));
  EXPECT_TRUE(Files()->Open(L"td/..x"));
  EXPECT_TRUE(Files()->Open(L"td/a"));
}

TEST_F(FileManagerTest, MountedArchiveAnswersItsPrefixAndHidesLooseFiles) {
  const std::vector<filetest::RawEntry> entries = {{u"x.png", "archived"}, {u"data/x", "1"}, {u"data/sub/y", "2"}};
  WriteBytes(std::wstring(L"td/x.png"), "loose");
  WriteBytes(std::wstring(L"td/only_loose.png"), "loose");
  WriteBytes(std::wstring(L"other/z"), "z");
  Mount(&entries);

  auto info = Files()->Open(L"td/x.png");
  ASSERT_TRUE(info);
  // Inside an archive the path is relative to the mount, so the "td/" prefix is gone.
  EXPECT_EQ(info->FullPath(), L"x.png");
  EXPECT_TRUE(info->IsInArchive());
  auto* archive = dynamic_cast<file::Archiver*>(info->GetContainer());
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->RootPath(), L"td/");
  auto stream = info->OpenStream();
  ASSERT_TRUE(stream);
  EXPECT_EQ(ReadAll(*stream), "archived");

  EXPECT_EQ(file::ReadTextFile(L"td/x.png"), "archived");
  // The archive replaces the whole prefix: a name it lacks is not looked up on disk, even when the
  // loose file exists.
  EXPECT_FALSE(Files()->Open(L"td/only_loose.png"));
  EXPECT_FALSE(Files()->Exists(L"td/only_loose.png"));
  EXPECT_TRUE(Files()->Exists(L"other/z"));  // outside the prefix
  EXPECT_TRUE(Files()->FolderExists(L"td/data"));
  EXPECT_FALSE(Files()->FolderExists(L"td/dat"));

  file::FileList list;
  EXPECT_EQ(Files()->ListFiles(L"td\\data\\", false, list, false), OE_OK);
  // Backslashes and the trailing separator are accepted in the request. The answer uses forward
  // slashes and has the mount prefix put back, so it can be passed to Open again.
  EXPECT_EQ(list, (file::FileList{L"td/data/x"}));
  list.clear();
  Files()->ListFiles(L"td/data", true, list, false);
  // Not sorted here: an archive lists its entries in name order, and "data/sub/y" comes before
  // "data/x".
  EXPECT_EQ(list, (file::FileList{L"td/data/sub/y", L"td/data/x"}));
  list.clear();
  Files()->ListFiles(L"td/data", true, list, true);
  // With the last argument true, names are relative to the listed folder, not to the mount.
  EXPECT_EQ(list, (file::FileList{L"sub/y", L"x"}));
  list.clear();
  Files()->ListFolders(L"td", list, false);
  EXPECT_EQ(list, (file::FileList{L"td/data"}));
}

TEST_F(FileManagerTest, ListsLooseFilesAndFolders) {
  WriteBytes(std::wstring(L"td/data/x"), "1");
  WriteBytes(std::wstring(L"td/data/sub/y"), "2");
  WriteBytes(std::wstring(L"td/data/sub/deeper/z"), "3");
  file::FileList list;
  EXPECT_EQ(Files()->ListFiles(L"td\\data", false, list, false), OE_OK);
  EXPECT_EQ(list, (file::FileList{L"td/data/x"}));
  list.clear();
  Files()->ListFiles(L"td\\data", true, list, false);
  EXPECT_EQ(Sorted(list), (file::FileList{L"td/data/sub/deeper/z", L"td/data/sub/y", L"td/data/x"}));
  list.clear();
  Files()->ListFiles(L"td/data/", true, list, true);
  EXPECT_EQ(Sorted(list), (file::FileList{L"sub/deeper/z", L"sub/y", L"x"}));
  list.clear();
  Files()->ListFolders(L"td/data", list, true);
  EXPECT_EQ(list, (file::FileList{L"sub"}));  // never "." or "..", never deeper
  list.clear();
  // A missing folder counts as success with an empty list, so the result code does not tell
  // whether the folder exists.
  EXPECT_EQ(Files()->ListFiles(L"nowhere", true, list, false), OE_OK);
  EXPECT_TRUE(list.empty());
}

// Collects log messages in a string that it does not own, which must therefore outlive the log
// output.
class CapturedLog : public base::LogOutput {
 public:
  explicit CapturedLog(std::wstring* text) : mText(text) {}
  // Appends, so a test searches the text for its message instead of comparing the whole.
  void Write(const std::wstring& text) override { *mText += text; }

 private:
  std::wstring* mText;
};

TEST_F(FileManagerTest, DamagedArchiveFallsBackToLooseFiles) {
  // The output lives as long as the log, which outlives every static.
  static std::wstring& log = *new std::wstring;
  base::MainLog::Instance()->AddDebugOutput(new CapturedLog(&log));
  WriteBytes(std::wstring(L"td/x.png"), "loose");
  const std::wstring name = Mount(nullptr);
  // The length is given explicitly because the text contains zero bytes. It is a complete empty
  // header, 4 + 6 + 4 bytes, with just the last letter of the tag wrong, so the tag is the sole
  // reason for refusal.
  WriteBytes(name, std::string("\x06\0\0\0oepacX\0\0\0\0", 14));
  auto info = Files()->Open(L"td/x.png");
  // The message must name the archive, the mount and the reason. The archive's name is new in this
  // process, so an older message cannot match.
  EXPECT_NE(log.find(L"Data archive '" + name + L"' for 'td/' is damaged (the tag is not \"oepack\")"),
            std::wstring::npos)
      << win32::WideToUtf8(log);
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->IsInArchive());
  EXPECT_EQ(info->FullPath(), L"td/x.png");
  file::FileList list;
  Files()->ListFiles(L"td", false, list, true);
  EXPECT_EQ(list, (file::FileList{L"x.png"}));
}

TEST_F(FileManagerTest, ArchiveAppearingLaterIsFoundOnTheNextOperation) {
  WriteBytes(std::wstring(L"td/x.png"), "loose");
  const std::wstring name = Mount(nullptr);
  EXPECT_EQ(Files()->Open(L"td/x.png")->FullPath(), L"td/x.png");
  // The mount is unchanged; just the file appears. An absent archive must therefore be looked for
  // again on the next call, and the path changing from "td/x.png" to "x.png" shows that it now
  // answers.
  WriteBytes(name, BuildArchive({{u"x.png", "archived"}}));
  EXPECT_EQ(Files()->Open(L"td/x.png")->FullPath(), L"x.png");
}

TEST_F(FileManagerTest, ReadTextFileSkipsSignatureAndStopsAtNul) {
  struct Case {
    std::string bytes;
    std::string text;
    bool signature;
  } cases[] = {
      {"\xEF\xBB\xBF", "", true},
      {std::string("ab\0c", 4), "ab", false},
      {"\xEF\xBB\xBFhello", "hello", true},
      {"hi", "hi", false},
      {"", "", false},
      {"abc", "abc", false},
  };
  for (const Case& c : cases) {
    WriteBytes(std::wstring(L"t.txt"), c.bytes);
    // Starts as the opposite of the expected value, so a call that leaves the flag untouched
    // fails.
    bool signature = !c.signature;
    EXPECT_EQ(file::ReadTextFile(L"t.txt", &signature), c.text);
    EXPECT_EQ(signature, c.signature);
  }
  bool signature = true;
  EXPECT_EQ(file::ReadTextFile(L"none.txt", &signature), "");
  // A missing file reads as empty text and still clears the flag, which was true before the call.
  EXPECT_FALSE(signature);
  // The flag pointer may be null. The file still holds "abc" from the last case of the loop.
  EXPECT_EQ(file::ReadTextFile(L"t.txt", nullptr), "abc");
}

TEST_F(FileManagerTest, CreateFolderTreeMakesMissingParents) {
  EXPECT_EQ(file::CreateFolderTree(L"a/b/c/"), OE_OK);
  EXPECT_TRUE(fs::is_directory("a/b/c"));
  // The tree exists by now, and making it again succeeds; the single-folder call below fails on an
  // existing folder instead.
  EXPECT_EQ(file::CreateFolderTree(L"a\\b\\c"), OE_OK);
  EXPECT_EQ(Files()->CreateFolder(L"a"), OE_FAIL);
  WriteBytes(std::wstring(L"f"), "file in the way");
  // "f" is a regular file, so it cannot become the parent of "g".
  EXPECT_EQ(file::CreateFolderTree(L"f/g"), OE_FAIL);
}

TEST_F(FileManagerTest, UserContainerAnswersBelowItsRoot) {
  // The root ends with a slash because names are appended to it directly, as in the write of the
  // profile below.
  const std::wstring root = win32::Utf8ToWide((mRoot / "user" / "Quillo" / "Ramparton").string()) + L"/";
  file::UserDataFileContainer* user = file::UserDataFileContainer::Create();
  EXPECT_EQ(user->SetRoot(root), OE_OK);
  // Nothing below the scratch folder existed before, so SetRoot made the missing parents too.
  EXPECT_TRUE(fs::is_directory(mRoot / "user" / "Quillo" / "Ramparton"));
  EXPECT_EQ(user->RootPath(), root);
  WriteBytes(root + L"profiles.xml", "<Profiles/>");
  EXPECT_TRUE(user->Exists(L"profiles.xml"));
  auto info = user->Open(L"profiles.xml");
  ASSERT_TRUE(info);
  auto stream = info->OpenStream();
  ASSERT_TRUE(stream);
  EXPECT_EQ(ReadAll(*stream), "<Profiles/>");
  file::FileList list;
  user->ListFiles(L"", false, list, true);
  EXPECT_EQ(list, (file::FileList{L"profiles.xml"}));
}

// The system may give the per-user folder with ".." parts: the rule against
// names that climb applies to the names below the root, not to the root.
TEST_F(FileManagerTest, UserRootWithDotDotPartsServesItsFiles) {
  // The folder before the ".." must exist, or the system could not resolve the root.
  fs::create_directories(mRoot / "home" / "u");
  const std::wstring root = win32::Utf8ToWide((mRoot / "home" / "u" / ".." / "u" / "Quillo").string()) + L"/";
  file::UserDataFileContainer* user = file::UserDataFileContainer::Create();
  EXPECT_EQ(user->SetRoot(root), OE_OK);
  EXPECT_TRUE(fs::is_directory(mRoot / "home" / "u" / "Quillo"));  // made on a first start too
  WriteBytes(mRoot / "home" / "u" / "Quillo" / "profiles.xml", "<Profiles/>");
  // This file really exists one level above the root, so the refusals below come from the climbing
  // name and not from a missing file.
  WriteBytes(mRoot / "home" / "u" / "secret", "outside");
  EXPECT_TRUE(user->Exists(L"profiles.xml"));
  EXPECT_TRUE(user->Open(L"profiles.xml"));
  // The empty name stands for the root itself.
  EXPECT_TRUE(user->FolderExists(L""));
  EXPECT_FALSE(user->Exists(L"../secret"));
  EXPECT_FALSE(user->Open(L"sub/../../secret"));
  // The full path still carries the ".." of the root, and the manager finds the file all the same.
  EXPECT_TRUE(Files()->Exists(root + L"profiles.xml"));
}

} // namespace
