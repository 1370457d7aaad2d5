/*
 * Answers file queries straight from the Windows file system. Both listings run through
 * EnumerateFolder, while existence tests read a path's attributes without opening it. Paths go to
 * the platform as given, so relative ones depend on the process's current folder, which
 * SetCurrentFolder changes. A listing returns OE_OK even when the folder is missing, with nothing
 * added.
 */
#include "Ostrane/Core/File/Win32/FileManagerWin32.h"

#include "Ostrane/Core/Base/PathHelpers.h"
#include "Ostrane/Core/Base/FileStream.h"
#include "Platform/win32/Win32Folders.h"

namespace file {

namespace {

bool IsFolderEntry(const win32::WIN32_FIND_DATAW& data) {
  return (data.dwFileAttributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A folder usually lists itself and its parent under these names, and a recursive listing that
// followed them would go round in circles. The whole name is compared, so ".x" is an ordinary
// entry.
bool IsDotEntry(const wchar_t* name) {
  return (name[0] == L'.' && name[1] == 0) || (name[0] == L'.' && name[1] == L'.' && name[2] == 0);
}

// Calls `visit` for every entry of `folder` but "." and "..".
template <class Visit>
void EnumerateFolder(const std::wstring& folder, Visit visit) {
  win32::WIN32_FIND_DATAW data;
  const std::wstring pattern = folder + L"*";
  win32::HANDLE find = win32::FindFirstFileW(pattern.c_str(), &data);
  // A failed search leaves no handle to close, and visit is not called.
  if (find == win32::InvalidFindHandle()) return;
  do {
    if (!IsDotEntry(data.cFileName)) visit(data);
  } while (win32::FindNextFileW(find, &data));
  win32::FindClose(find);
}

bool IsExistingFile(const std::wstring& path) {
  const win32::DWORD attributes = win32::GetFileAttributesW(path.c_str());
  return attributes != win32::INVALID_FILE_ATTRIBUTES && (attributes & win32::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

std::unique_ptr<base::Stream> OpenPlatformFileForReading(const std::wstring& path) {
  auto stream = std::make_unique<base::FileStream>();
  if (stream->File().Open(path, 0, 2) != OE_OK) return nullptr;
  return stream;
}

std::unique_ptr<base::Stream> FileManagerWin32::OpenStream(const std::wstring& fullPath) {
  return OpenPlatformFileForReading(fullPath);
}

// The folder plus subPath is the place on disk; resultPrefix only shapes the output. With prefix
// "data/", subPath "ui/" and file "a.png", the entry is "ui/a.png" when relative and
// "data/ui/a.png" when not.
OEResultEnum FileManagerWin32::DoListFiles(const std::wstring& resultPrefix, const std::wstring& folder,
                                           const std::wstring& subPath, bool recursive, FileList& list,
                                           bool relative) {
  EnumerateFolder(folder + subPath, [&](const win32::WIN32_FIND_DATAW& data) {
    const std::wstring name = data.cFileName;
    if (IsFolderEntry(data)) {
      // The outer search stays open during the recursion, so one find handle is held for each
      // level.
      if (recursive) DoListFiles(resultPrefix, folder, subPath + name + L"/", recursive, list, relative);
    } else {
      list.push_back(relative ? subPath + name : resultPrefix + subPath + name);
    }
  });
  return OE_OK;
}

// Lists direct subfolders only, without a closing slash.
OEResultEnum FileManagerWin32::DoListFolders(const std::wstring& resultPrefix, const std::wstring& folder,
                                             const std::wstring& subPath, FileList& list, bool relative) {
  EnumerateFolder(folder + subPath, [&](const win32::WIN32_FIND_DATAW& data) {
    if (!IsFolderEntry(data)) return;
    const std::wstring name = data.cFileName;
    list.push_back(relative ? subPath + name : resultPrefix + subPath + name);
  });
  return OE_OK;
}

bool FileManagerWin32::DoExists(const std::wstring& path, const wchar_t* const* extensions, int count, int* index) {
  // Without a list the path is tested as it is, and index is not written.
  if (!extensions) return IsExistingFile(path);
  for (int i = 0; i < count; ++i) {
    // The first match wins, so the order of the list decides between files that differ only in
    // extension.
    if (IsExistingFile(path + extensions[i])) {
      if (index) *index = i;
      return true;
    }
  }
  return false;
}

bool FileManagerWin32::DoFolderExists(const std::wstring& path) {
  const win32::DWORD attributes = win32::GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has the directory bit set too, so without the first test a missing
  // path would pass for a folder.
  return attributes != win32::INVALID_FILE_ATTRIBUTES && (attributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

OEResultEnum FileManagerWin32::ListLooseFiles(const std::wstring& folder, bool recursive, FileList& list,
                                              bool relative) {
  const std::wstring normalized = NormalizeFolder(folder);
  return DoListFiles(normalized, normalized, std::wstring(), recursive, list, relative);
}

// The current folder belongs to the process, so this shifts the meaning of relative paths for all
// threads.
OEResultEnum FileManagerWin32::SetCurrentFolder(const std::wstring& folder) {
  return win32::SetCurrentDirectoryW(folder.c_str()) ? OE_OK : OE_FAIL;
}

OEResultEnum FileManagerWin32::DeleteFile(const std::wstring& path) {
  return win32::DeleteFileW(path.c_str()) ? OE_OK : OE_FAIL;
}

OEResultEnum FileManagerWin32::CreateFolder(const std::wstring& path) {
  return win32::CreateDirectoryW(path.c_str(), nullptr) ? OE_OK : OE_FAIL;
}

} // namespace file
