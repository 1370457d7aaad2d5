#pragma once
// Read-only container over one data archive, made and cached by the mount
// rule. Paths given to it are the rest below its mount prefix.
#include "Ostrane/Core/File/ArchiveHeader.h"
#include "Ostrane/Core/File/FileContainer.h"

namespace file {

class Archiver : public FileContainer {
 public:
  // Reads the header at once. The archive file name is resolved relative to
  // the data folder (the current folder); `parent` is not asked.
  Archiver(const std::wstring& prefix, const std::wstring& archiveFileName, FileContainer* parent);

  std::unique_ptr<base::Stream> OpenStream(const std::wstring& name) override;
  std::wstring RootPath() override;

  // False when the header could not be read; the mount rule then leaves the
  // prefix to the loose files. The reason was logged once, at construction.
  bool IsValid() const { return mValid; }
  const std::wstring& Error() const { return mError; }
  const ArchiveHeader& Header() const { return mHeader; }
  const std::wstring& Prefix() const { return mPrefix; }
  const std::wstring& ArchiveFileName() const { return mArchiveFileName; }

 protected:
  OEResultEnum DoListFiles(const std::wstring& resultPrefix, const std::wstring& folder, const std::wstring& subPath,
                           bool recursive, FileList& list, bool relative) override;
  OEResultEnum DoListFolders(const std::wstring& resultPrefix, const std::wstring& folder,
                             const std::wstring& subPath, FileList& list, bool relative) override;
  bool DoExists(const std::wstring& path, const wchar_t* const* extensions, int count, int* index) override;
  bool DoFolderExists(const std::wstring& path) override;

 private:
  FileContainer* mParent;
  std::wstring mPrefix;
  std::wstring mArchiveFileName;
  ArchiveHeader mHeader;
  bool mValid = false;
  std::wstring mError;
};

} // namespace file
