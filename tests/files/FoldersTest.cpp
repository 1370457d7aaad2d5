// The folder services of the Win32 stand-in, as the file manager uses them.
#include "FileTestSupport.h"
#include "Platform/win32/Win32Folders.h"

#include <algorithm>
#include <set>

namespace {

using filetest::DataFolderTest;
using filetest::ReadBytes;
using filetest::WriteBytes;
namespace fs = std::filesystem;

class FoldersTest : public DataFolderTest {};

std::set<std::wstring> Enumerate(const std::wstring& pattern, std::set<std::wstring>* folders = nullptr) {
  std::set<std::wstring> names;
  win32::WIN32_FIND_DATAW data;
  win32::HANDLE find = win32::FindFirstFileW(pattern.c_str(), &data);
  if (find == win32::InvalidFindHandle()) return names;
  do {
    names.insert(data.cFileName);
    if (folders && (data.dwFileAttributes & win32::FILE_ATTRIBUTE_DIRECTORY)) folders->insert(data.cFileName);
  } while (win32::FindNextFileW(find, &data));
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
  EXPECT_EQ(Enumerate(L"d/*", &folders),
            (std::set<std::wstring>{L".", L"..", L"a.png", L"b.txt", L"sub", L"\u00e9t\u00e9.png"}));
  EXPECT_EQ(folders, (std::set<std::wstring>{L".", L"..", L"sub"}));
  // Backslashes separate as on Windows; "*.*" matches undotted names too.
  EXPECT_EQ(Enumerate(L"d\\*.png"), (std::set<std::wstring>{L"a.png", L"\u00e9t\u00e9.png"}));
  EXPECT_EQ(Enumerate(L"d/*.*").count(L"sub"), 1u);

  win32::WIN32_FIND_DATAW data;
  EXPECT_EQ(win32::FindFirstFileW(L"missing/*", &data), win32::InvalidFindHandle());
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(win32::FindFirstFileW(L"d/*.none", &data), win32::InvalidFindHandle());
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_FILE_NOT_FOUND);
}

TEST_F(FoldersTest, AttributesCreationAndDeletion) {
  EXPECT_EQ(win32::GetFileAttributesW(L"x"), win32::INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(win32::CreateDirectoryW(L"x", nullptr));
  EXPECT_FALSE(win32::CreateDirectoryW(L"x", nullptr));
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(win32::CreateDirectoryW(L"y/z", nullptr));
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(win32::GetFileAttributesW(L"x") & win32::FILE_ATTRIBUTE_DIRECTORY);

  WriteBytes(std::wstring(L"x/f"), "1");
  EXPECT_FALSE(win32::GetFileAttributesW(L"x/f") & win32::FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(win32::DeleteFileW(L"x"));  // a folder is not a file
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
  EXPECT_EQ(ReadBytes("old"), "old");
  EXPECT_TRUE(win32::MoveFileExW(L"new", L"old", win32::MOVEFILE_REPLACE_EXISTING | win32::MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(ReadBytes("old"), "new");
  EXPECT_FALSE(fs::exists("new"));
  EXPECT_TRUE(win32::MoveFileExW(L"old", L"moved", win32::MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(ReadBytes("moved"), "new");
  EXPECT_FALSE(win32::MoveFileExW(L"gone", L"other", 0));
}

TEST_F(FoldersTest, CurrentFolderRoundTrip) {
  fs::create_directories("inner");
  EXPECT_TRUE(win32::SetCurrentDirectoryW(L"inner"));
  wchar_t buffer[4096];
  const win32::DWORD length = win32::GetCurrentDirectoryW(4096, buffer);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(fs::path(std::wstring(buffer, length)), fs::current_path());
  EXPECT_FALSE(win32::SetCurrentDirectoryW(L"no/such"));
}

} // namespace
