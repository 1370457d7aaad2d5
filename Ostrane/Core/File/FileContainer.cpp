/*
 * Routes each request for a path either to an archive mounted over its prefix or to the
 * container's own Do... methods. ResolveArchive makes that choice and creates archive readers on
 * first use, keeping them in a map. Opening and existence tests first refuse climbing names, then
 * pass the remaining path to the archive's public method, so the mount rule applies again inside
 * it. A successful Open yields a FileInfo that remembers the container which answered, and streams
 * are opened later through that container.
 */
#include "Ostrane/Core/File/FileContainer.h"

#include "Ostrane/Core/Base/PathHelpers.h"
#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/Archiver.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/PsdFile.h"
#include "Ostrane/Core/File/PsdFolder.h"

namespace file {

namespace {

// Both separators reach the system as "/".
bool IsAbsolute(const std::wstring& path) { return !path.empty() && (path[0] == L'/' || path[0] == L'\\'); }

// Data files name other data files (font pages, layer pictures, animation
// libraries, mesh textures); a name with a ".." part would reach outside the
// data folder, so no container serves one. The rule is for names below a
// container's root: an absolute path is a root itself (the per-user folder
// as the system gives it, say "/home/u/../u/..."), not a data name.
bool ClimbsOut(const std::wstring& path) {
  if (IsAbsolute(path)) return false;
  size_t start = 0;
  // The bound includes the path's size, so the empty part after a trailing separator is handled
  // too. In "a/..", the second part starts at 2 and compares equal to "..", while "..." does not.
  while (start <= path.size()) {
    size_t end = path.find_first_of(L"/\\", start);
    if (end == std::wstring::npos) end = path.size();
    if (path.compare(start, end - start, L"..") == 0) return true;
    start = end + 1;
  }
  return false;
}

} // namespace

FileContainer::FileContainer(bool inArchive) : mInArchive(inArchive) {}

FileContainer::~FileContainer() = default;

Archiver* FileContainer::ResolveArchive(const std::wstring& path, std::wstring& rest) {
  const auto& mounts = FileManager::Instance()->mMounts;
  // Mounts are tried in the map's order, and the first matching prefix with its archive file
  // present decides. If that archive is damaged, later mounts are not tried.
  for (const auto& [prefix, archiveName] : mounts) {
    if (path.compare(0, prefix.size(), prefix) != 0) continue;
    // Asks DoExists because Exists would come back here, without end for an archive that lies
    // under its own prefix.
    if (!DoExists(archiveName, nullptr, 0, nullptr)) continue;
    auto found = mArchives.find(archiveName);
    if (found == mArchives.end()) {
      // The reader gets this container as a plain pointer, which stays valid because the container
      // owns the reader.
      found = mArchives.emplace(archiveName, std::make_unique<Archiver>(prefix, archiveName, this)).first;
    }
    // A damaged archive must not hide the prefix: the loose files answer.
    if (!found->second->IsValid()) return nullptr;
    rest = path.substr(prefix.size());
    return found->second.get();
  }
  return nullptr;
}

std::unique_ptr<FileInfo> FileContainer::Open(const std::wstring& path, const wchar_t* const* extensions, int count,
                                              int* index) {
  if (ClimbsOut(path)) return nullptr;
  std::wstring rest;
  if (Archiver* archive = ResolveArchive(path, rest)) return archive->Open(rest, extensions, count, index);
  // Starts at 0 because DoExists can succeed without setting it, as the archive's does when no
  // extensions are given.
  int found = 0;
  if (!DoExists(path, extensions, count, &found)) return nullptr;
  if (index) *index = found;
  std::wstring fullPath = path;
  // If "hero" is found with ".jpg", the full path becomes "hero.jpg" and the name stays "hero".
  if (extensions && count > 0) fullPath += extensions[found];
  // The FileInfo keeps a plain pointer to this container, so it must not open streams after the
  // container is gone.
  return std::make_unique<FileInfo>(GetFileName(path), std::move(fullPath), this, mInArchive);
}

std::unique_ptr<ImageContainer> FileContainer::OpenImageContainer(const std::wstring& path) {
  if (ClimbsOut(path)) return nullptr;
  std::wstring rest;
  if (Archiver* archive = ResolveArchive(path, rest)) return archive->OpenImageContainer(rest);
  if (DoFolderExists(path)) return std::make_unique<PsdFolder>(path, this);
  // The empty second extension stands for the bare path: "a.psd" is tried as "a.psd.psd" first,
  // then as itself.
  static const wchar_t* const kExtensions[] = {L".psd", L""};
  int found = 0;
  if (DoExists(path, kExtensions, 2, &found)) return std::make_unique<PsdFile>(path + kExtensions[found], this);
  return nullptr;
}

OEResultEnum FileContainer::ListFiles(const std::wstring& folder, bool recursive, FileList& list, bool relative) {
  const std::wstring normalized = NormalizeFolder(folder);
  std::wstring rest;
  if (Archiver* archive = ResolveArchive(normalized, rest)) {
    // Calls DoListFiles directly so the search uses the path below the mount while results carry
    // the full folder; ListFiles would put just the shortened path in front. The cast is needed
    // because Archiver declares the method protected.
    return static_cast<FileContainer*>(archive)->DoListFiles(normalized, rest, std::wstring(), recursive, list, relative);
  }
  return DoListFiles(normalized, normalized, std::wstring(), recursive, list, relative);
}

OEResultEnum FileContainer::ListFolders(const std::wstring& folder, FileList& list, bool relative) {
  const std::wstring normalized = NormalizeFolder(folder);
  std::wstring rest;
  if (Archiver* archive = ResolveArchive(normalized, rest)) {
    // Split in the same way: the full folder for the results, the rest for the search.
    return static_cast<FileContainer*>(archive)->DoListFolders(normalized, rest, std::wstring(), list, relative);
  }
  return DoListFolders(normalized, normalized, std::wstring(), list, relative);
}

bool FileContainer::Exists(const std::wstring& path, const wchar_t* const* extensions, int count, int* index) {
  if (ClimbsOut(path)) return false;
  std::wstring rest;
  if (Archiver* archive = ResolveArchive(path, rest)) return archive->Exists(rest, extensions, count, index);
  return DoExists(path, extensions, count, index);
}

bool FileContainer::FolderExists(const std::wstring& path) {
  if (ClimbsOut(path)) return false;
  std::wstring rest;
  if (Archiver* archive = ResolveArchive(path, rest)) return archive->FolderExists(rest);
  return DoFolderExists(path);
}

std::unique_ptr<base::Stream> FileInfo::OpenStream() const {
  // Mount and extension were settled by Open, so the stored path goes straight to the container
  // that found the file.
  return mContainer ? mContainer->OpenStream(mFullPath) : nullptr;
}

} // namespace file
