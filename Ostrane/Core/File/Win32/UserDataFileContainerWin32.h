#pragma once
// Container rooted at the per-user folder. Tests and listings go through the
// file manager with the root in front.
#include "Ostrane/Core/File/FileContainer.h"

namespace file {

class UserDataFileContainerWin32 : public FileContainer {
 public:
  std::unique_ptr<base::Stream> OpenStream(const std::wstring& fullPath) override;
  std::wstring RootPath() override { return mRoot; }

  // Stores the folder as given (callers end it with "/") and creates it;
  // 0 even when it cannot be created.
  OEResultEnum SetRoot(const std::wstring& folder);

 protected:
  OEResultEnum DoListFiles(const std::wstring& resultPrefix, const std::wstring& folder, const std::wstring& subPath,
                           bool recursive, FileList& list, bool relative) override;
  OEResultEnum DoListFolders(const std::wstring& resultPrefix, const std::wstring& folder,
                             const std::wstring& subPath, FileList& list, bool relative) override;
  bool DoExists(const std::wstring& path, const wchar_t* const* extensions, int count, int* index) override;
  bool DoFolderExists(const std::wstring& path) override;

 private:
  std::wstring mRoot;
};

} // namespace file
