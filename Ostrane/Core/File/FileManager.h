#pragma once
// The file-system singleton: the container over the data folder, and the
// mount map that sends path prefixes into data archives.
#include "Ostrane/Core/Base/Singletone.h"
#include "Ostrane/Core/File/Win32/FileManagerWin32.h"

#include <map>
#include <string>

namespace file {

class FileManager : public base::Singletone<FileManager>, public FileManagerWin32 {
 public:
  FileManager() = default;
  ~FileManager() override;

  std::wstring RootPath() override { return std::wstring(); }

  // Path prefix ("td/") to archive file name ("data.dat"), in ascending
  // prefix order. Filled by the application before it reads data.
  std::map<std::wstring, std::wstring> mMounts;
};

// Creates the folder and its missing parents; 1 at the first folder the
// platform refuses. The path must not end in a separator.
OEResultEnum CreateFolderRecursive(const std::wstring& path);
// Normalises the path, trims its trailing separator and creates the tree.
OEResultEnum CreateFolderTree(const std::wstring& path);
// The whole file through the file manager (mounts apply), as bytes up to
// the first NUL, without a leading UTF-8 signature. Empty for a missing,
// unreadable or short file.
std::string ReadTextFile(const std::wstring& path, bool* hadSignature = nullptr);

} // namespace file
