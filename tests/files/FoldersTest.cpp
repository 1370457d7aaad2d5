// The folder services of the Win32 stand-in, as the file manager uses them.
#include "FileTestSupport.h"
#include "Platform/win32/Win32Folders.h"

#include "Platform/win32/Win32Files.h"
#include "Platform/win32/Win32Sync.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using filetest::DataFolderTest;
using filetest::ReadBytes;
using filetest::WriteBytes;
namespace fs = std::filesystem;

// Checks the folder and file calls of the Win32 layer on a POSIX system: enumeration, attributes,
// creation, deletion, moving, opening and the current folder. The calls act on real files in the
// scratch folder, and the standard library or POSIX calls set up or confirm the state
// independently. After many failures the code from GetLastError is compared too, and it has to be
// read before another call can change it.
class FoldersTest : public DataFolderTest {};

// Collects the names that match a pattern and, when `folders` is given, separately those flagged
// as folders. A set is used because the order of enumeration is not part of the check.
std::set<std::wstring> Enumerate(const std::wstring& pattern, std::set<std::wstring>* folders = nullptr) {
  std::set<std::wstring> names;
  win32::WIN32_FIND_DATAW data;
  win32::HANDLE find = win32::FindFirstFileW(pattern.c_str(), &data);
  // No match gives an empty set, and there is no handle to close.
  if (find == win32::InvalidFindHandle()) return names;
  // The first call has already filled in an entry, so it is stored before the next one is asked
  // for.
  do {
    names.insert(data.cFileName);
    if (folders && (data.dwFileAttributes & win32::FILE_ATTRIBUTE_DIRECTORY)) folders->insert(data.cFileName);
  } while (win32::FindNextFileW(find, &data));
  // FindNextFileW returns false both at the end and on an error; this code tells them apart.
  // Checked before FindClose, which could change it.
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_NO_MORE_FILES);
  EXPECT_TRUE(win32::FindClose(find));
  return names;
}

TEST_F(FoldersTest, EnumeratesEntriesWithFolderFlagsAndWildcards) {
  WriteBytes(std::wstring(L"d/a.png"), "x");
  WriteBytes(std::wstring(L"d/b.txt"), "yy");
  WriteBytes(std::wstring(L"d/\u00e9t\u00e9.png"), "z");
  fs::create_directories("d/sub");
  std::set<std::wstring> folders;
  // The entries "." and ".." are reported as on Windows, so a caller that lists folders has to
  // skip them.
  EXPECT_EQ(Enumerate(L"d/*", &folders),
            (std::set<std::wstring>{L".", L"..", L"a.png", L"b.txt", L"sub", L"\u00e9t\u00e9.png"}));
  EXPECT_EQ(folders, (std::set<std::wstring>{L".", L"..", L"sub"}));
  // Backslashes separate as on Windows; "*.*" matches undotted names too.
  EXPECT_EQ(Enumerate(L"d\\*.png"), (std::set<std::wstring>{L"a.png", L"\u00e9t\u00e9.png"}));
  // "sub" has no dot in its name and must still match.
  EXPECT_EQ(Enumerate(L"d/*.*").count(L"sub"), 1u);

  win32::WIN32_FIND_DATAW data;
  EXPECT_EQ(win32::FindFirstFileW(L"missing/*", &data), win32::InvalidFindHandle());
  // A missing folder and a folder without a match both give the invalid handle, but with different
  // error codes.
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(win32::FindFirstFileW(L"d/*.none", &data), win32::InvalidFindHandle());
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_FILE_NOT_FOUND);
}

TEST_F(FoldersTest, AttributesCreationAndDeletion) {
  EXPECT_EQ(win32::GetFileAttributesW(L"x"), win32::INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(win32::CreateDirectoryW(L"x", nullptr));
  EXPECT_FALSE(win32::CreateDirectoryW(L"x", nullptr));
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_ALREADY_EXISTS);
  // Only the last part of a path is created; the missing parent "y" is an error.
  EXPECT_FALSE(win32::CreateDirectoryW(L"y/z", nullptr));
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(win32::GetFileAttributesW(L"x") & win32::FILE_ATTRIBUTE_DIRECTORY);

  WriteBytes(std::wstring(L"x/f"), "1");
  // The value for a failed lookup has all bits set, the folder bit included, so this check also
  // fails if the file is missing.
  EXPECT_FALSE(win32::GetFileAttributesW(L"x/f") & win32::FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(win32::DeleteFileW(L"x"));  // a folder is not a file
  // The file has to go first, since RemoveDirectoryW refuses a folder that is not empty.
  EXPECT_TRUE(win32::DeleteFileW(L"x\\f"));
  EXPECT_FALSE(win32::DeleteFileW(L"x/f"));
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(win32::RemoveDirectoryW(L"x"));
}

TEST_F(FoldersTest, MoveReplacesOnlyWhenAsked) {
  WriteBytes(std::wstring(L"new"), "new");
  WriteBytes(std::wstring(L"old"), "old");
  EXPECT_FALSE(win32::MoveFileExW(L"new", L"old", 0));
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_ALREADY_EXISTS);
  // A refused move must leave the target's content as it was.
  EXPECT_EQ(ReadBytes("old"), "old");
  EXPECT_TRUE(win32::MoveFileExW(L"new", L"old", win32::MOVEFILE_REPLACE_EXISTING | win32::MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(ReadBytes("old"), "new");
  EXPECT_FALSE(fs::exists("new"));
  // The replace flag is not needed here, because nothing has the name "moved" yet.
  EXPECT_TRUE(win32::MoveFileExW(L"old", L"moved", win32::MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(ReadBytes("moved"), "new");
  EXPECT_FALSE(win32::MoveFileExW(L"gone", L"other", 0));
}

// Opening a named pipe waits for its other end unless asked not to: nothing
// here may wait (the child is stopped by an alarm if it does).
TEST_F(FoldersTest, NamedPipeIsNoFileAndNeverBlocks) {
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  EXPECT_EQ(win32::GetFileAttributesW(L"pipe"), win32::FILE_ATTRIBUTE_DEVICE);
  // The block runs in a child process, so a blocked open ends with the alarm and does not hang the
  // whole run. Its exit code names the failed step: 2 for a pipe that opened, 3 for a wrong error,
  // 4 for a failed move.
  EXPECT_EXIT(
      {
        alarm(10);
        for (const win32::DWORD access : {win32::GENERIC_READ, win32::GENERIC_WRITE}) {
          // The pipe already exists, so OPEN_ALWAYS would open it just as OPEN_EXISTING does; both
          // have to refuse it.
          for (const win32::DWORD creation : {win32::OPEN_EXISTING, win32::OPEN_ALWAYS}) {
            win32::HANDLE file = win32::CreateFileW(L"pipe", access, 0, nullptr, creation, 0, nullptr);
            if (file != win32::INVALID_HANDLE_VALUE) std::exit(2);
            if (win32::GetLastError() != win32::ERROR_ACCESS_DENIED) std::exit(3);
          }
        }
        if (!win32::MoveFileExW(L"pipe", L"moved", win32::MOVEFILE_WRITE_THROUGH)) std::exit(4);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // The child's move took effect on disk and is visible here. Asking stat for the type does not
  // open the pipe, so it cannot wait.
  struct stat info;
  ASSERT_EQ(stat("moved", &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  // Regular files and devices still open.
  WriteBytes(std::wstring(L"f"), "x");
  // The null device has the same attribute as the pipe but must open, so the attribute alone does
  // not decide the refusal.
  for (const wchar_t* path : {L"f", L"/dev/null"}) {
    win32::HANDLE file = win32::CreateFileW(path, win32::GENERIC_READ, 0, nullptr, win32::OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, win32::INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(win32::CloseHandle(file));
  }
  EXPECT_EQ(win32::GetFileAttributesW(L"/dev/null"), win32::FILE_ATTRIBUTE_DEVICE);
  EXPECT_EQ(win32::GetFileAttributesW(L"f"), win32::FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FoldersTest, CurrentFolderRoundTrip) {
  fs::create_directories("inner");
  // This changes the folder of the whole process; the base fixture restores the previous one after
  // the test.
  EXPECT_TRUE(win32::SetCurrentDirectoryW(L"inner"));
  wchar_t buffer[4096];
  const win32::DWORD length = win32::GetCurrentDirectoryW(4096, buffer);
  ASSERT_GT(length, 0u);
  // The returned length does not count the terminating zero, so exactly the path is taken from the
  // buffer.
  EXPECT_EQ(fs::path(std::wstring(buffer, length)), fs::current_path());
  EXPECT_FALSE(win32::SetCurrentDirectoryW(L"no/such"));
}

} // namespace
