#pragma once
// The container over the platform's file system, with paths relative to the
// process's current folder (the data folder).
#include "Ostrane/Core/File/FileContainer.h"

namespace file {

class FileManagerWin32 : public FileContainer {
 public:
  std::unique_ptr<base::Stream> OpenStream(const std::wstring& fullPath) override;

  OEResultEnum SetCurrentFolder(const std::wstring& folder);
  OEResultEnum DeleteFile(const std::wstring& path);
  // One level only; 1 when the platform refuses (the folder exists, or its
  // parent is missing).
  OEResultEnum CreateFolder(const std::wstring& path);
  // ListFiles over the folders on disk, past any mount: the packer reads the
  // loose tree while the archive it replaces is still in place.
  OEResultEnum ListLooseFiles(const std::wstring& folder, bool recursive, FileList& list, bool relative);

 protected:
  OEResultEnum DoListFiles(const std::wstring& resultPrefix, const std::wstring& folder, const std::wstring& subPath,
                           bool recursive, FileList& list, bool relative) override;
  OEResultEnum DoListFolders(const std::wstring& resultPrefix, const std::wstring& folder,
                             const std::wstring& subPath, FileList& list, bool relative) override;
  bool DoExists(const std::wstring& path, const wchar_t* const* extensions, int count, int* index) override;
  bool DoFolderExists(const std::wstring& path) override;
};

// A new stream reading an existing file through the platform, or null.
std::unique_ptr<base::Stream> OpenPlatformFileForReading(const std::wstring& path);

} // namespace file
