#pragma once
// Containers: one tree of files each, opened, listed and tested by paths
// with "/" separators relative to the container's root. Every public
// operation first applies the file manager's mount map, so a path under a
// mounted prefix is answered by that mount's data archive when the archive
// file is present and readable.
#include "Ostrane/Core/Base/Result.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace base {
class Stream;
}

namespace file {

class Archiver;
class FileContainer;
class FileInfo;
class ImageContainer;

using FileList = std::vector<std::wstring>;

// Root interface of every container, file trees and image sources alike.
class Container {
 public:
  virtual ~Container() = default;

  // `extensions` is an array of `count` NUL-terminated extensions tried in
  // order, or null; the index of the one found goes to `index` when given.
  virtual std::unique_ptr<FileInfo> Open(const std::wstring& path, const wchar_t* const* extensions = nullptr,
                                         int count = 0, int* index = nullptr) = 0;
  // Opens `fullPath` in this container itself; no mount applies.
  virtual std::unique_ptr<base::Stream> OpenStream(const std::wstring& fullPath) = 0;
  // The container's location as a path prefix.
  virtual std::wstring RootPath() = 0;
};

class FileContainer : public Container {
 public:
  ~FileContainer() override;

  std::unique_ptr<FileInfo> Open(const std::wstring& path, const wchar_t* const* extensions = nullptr,
                                 int count = 0, int* index = nullptr) override;

  // Appends the files below `folder` to `list`: as paths below the folder
  // when `relative` is set, otherwise with the folder (as normalised) in front.
  virtual OEResultEnum ListFiles(const std::wstring& folder, bool recursive, FileList& list, bool relative);
  // Appends the immediate subfolders of `folder`.
  virtual OEResultEnum ListFolders(const std::wstring& folder, FileList& list, bool relative);
  // A file, not a folder; with extensions, the first that exists wins and
  // the bare path is tried only when the list holds an empty extension.
  virtual bool Exists(const std::wstring& path, const wchar_t* const* extensions = nullptr, int count = 0,
                      int* index = nullptr);
  virtual bool FolderExists(const std::wstring& path);

  // The mount rule: the archive reader that answers `path`, with the path
  // below the mount prefix in `rest`; null when the container answers
  // itself. A mount whose archive file is damaged falls back to this
  // container's own files.
  Archiver* ResolveArchive(const std::wstring& path, std::wstring& rest);

  // The image source of `path` (mounts apply): the picture folder of that
  // name, else the Photoshop file with ".psd" appended, else the file of
  // the bare path; null when none exists.
  std::unique_ptr<ImageContainer> OpenImageContainer(const std::wstring& path);

  bool IsInArchive() const { return mInArchive; }

 protected:
  explicit FileContainer(bool inArchive = false);

  virtual OEResultEnum DoListFiles(const std::wstring& resultPrefix, const std::wstring& folder,
                                   const std::wstring& subPath, bool recursive, FileList& list, bool relative) = 0;
  virtual OEResultEnum DoListFolders(const std::wstring& resultPrefix, const std::wstring& folder,
                                     const std::wstring& subPath, FileList& list, bool relative) = 0;
  virtual bool DoExists(const std::wstring& path, const wchar_t* const* extensions, int count, int* index) = 0;
  virtual bool DoFolderExists(const std::wstring& path) = 0;

 private:
  bool mInArchive;
  // Archive readers made by the mount rule, by archive file name; each is
  // read once and kept, damaged or not, for the container's lifetime.
  std::map<std::wstring, std::unique_ptr<Archiver>> mArchives;
};

// What Open hands out: where a file was found and how to read it.
class FileInfo {
 public:
  FileInfo(std::wstring name, std::wstring fullPath, Container* container, bool inArchive)
      : mName(std::move(name)), mFullPath(std::move(fullPath)), mContainer(container), mInArchive(inArchive) {}
  virtual ~FileInfo() = default;

  // The file name part of the path asked for, without an appended extension.
  const std::wstring& Name() const { return mName; }
  // The path inside its container, with the extension found.
  const std::wstring& FullPath() const { return mFullPath; }
  Container* GetContainer() const { return mContainer; }
  bool IsInArchive() const { return mInArchive; }

  // A new stream over the file, or null.
  std::unique_ptr<base::Stream> OpenStream() const;

 private:
  std::wstring mName;
  std::wstring mFullPath;
  Container* mContainer;
  bool mInArchive;
};

} // namespace file
