/*
 * Maps container paths onto one folder on disk by putting mRoot in front. Opening goes directly to
 * the platform, while listings and tests are handed to the FileManager singleton. SetRoot has to
 * come first: until then mRoot is empty and paths go on without a prefix.
 */
#include "Ostrane/Core/File/Win32/UserDataFileContainerWin32.h"

#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/FileManager.h"

namespace file {

std::unique_ptr<base::Stream> UserDataFileContainerWin32::OpenStream(const std::wstring& fullPath) {
  // The two parts are joined without a separator: root "user/" and "a.txt" give "user/a.txt".
  return OpenPlatformFileForReading(mRoot + fullPath);
}

OEResultEnum UserDataFileContainerWin32::SetRoot(const std::wstring& folder) {
  mRoot = folder;
  // The root is already stored here, so it stays in force even if the folder cannot be created.
  CreateFolderTree(folder);
  return OE_OK;
}

OEResultEnum UserDataFileContainerWin32::DoListFiles(const std::wstring& resultPrefix, const std::wstring& folder,
                                                     const std::wstring& subPath, bool recursive, FileList& list,
                                                     bool relative) {
  // The recursive flag goes along, so walking into subfolders is left to the file manager, and
  // resultPrefix alone names the folder to list.
  return FileManager::Instance()->ListFiles(mRoot + resultPrefix, recursive, list, relative);
}

OEResultEnum UserDataFileContainerWin32::DoListFolders(const std::wstring& resultPrefix, const std::wstring& folder,
                                                       const std::wstring& subPath, FileList& list, bool relative) {
  return FileManager::Instance()->ListFolders(mRoot + resultPrefix, list, relative);
}

bool UserDataFileContainerWin32::DoExists(const std::wstring& path, const wchar_t* const* extensions, int count,
                                          int* index) {
  return FileManager::Instance()->Exists(mRoot + path, extensions, count, index);
}

bool UserDataFileContainerWin32::DoFolderExists(const std::wstring& path) {
  return FileManager::Instance()->FolderExists(mRoot + path);
}

} // namespace file
