/*
 * Serves files out of one archive by looking names up in the header map read at construction.
 * Opening an entry reopens the archive file and frames the entry's byte range, while listings and
 * existence tests use the map alone. Folders have no records of their own: they are derived from
 * the "/" in entry names. The listings rely on the map's order, starting at the first name not
 * below the prefix and stopping at the first that lacks it.
 */
#include "Ostrane/Core/File/Archiver.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/FrameStream.h"
#include "Ostrane/Core/File/Win32/FileManagerWin32.h"

#include <set>

namespace file {

namespace {

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

Archiver::Archiver(const std::wstring& prefix, const std::wstring& archiveFileName, FileContainer* parent)
    : FileContainer(true), mParent(parent), mPrefix(prefix), mArchiveFileName(archiveFileName) {
  std::unique_ptr<base::Stream> stream = OpenPlatformFileForReading(archiveFileName);
  if (!stream) {
    mError = L"the file cannot be opened";
  } else if (mHeader.Read(*stream, &mError) == OE_OK) {
    mValid = true;
  }
  if (!mValid) {
    // Nothing read from a damaged header is served.
    mHeader.mEntries.clear();
    OE_LOG(L"Data archive '%s' for '%s' is damaged (%s); reading loose files instead.\n", archiveFileName, prefix,
           mError);
  }
}

std::unique_ptr<base::Stream> Archiver::OpenStream(const std::wstring& name) {
  // The name must match the stored one exactly; neither extensions nor mounts are applied here.
  const auto found = mHeader.mEntries.find(name);
  if (found == mHeader.mEntries.end()) return nullptr;
  // Each entry gets its own handle, so any number can be read at once.
  std::unique_ptr<base::Stream> file = OpenPlatformFileForReading(mArchiveFileName);
  if (!file) return nullptr;
  // The header's Read has already checked that this offset and size lie within the file.
  return std::make_unique<base::FrameStream>(file.release(), true, found->second.mOffset, found->second.mSize);
}

// The parent's root comes first, so an archive inside another reports both prefixes.
std::wstring Archiver::RootPath() { return (mParent ? mParent->RootPath() : std::wstring()) + mPrefix; }

OEResultEnum Archiver::DoListFiles(const std::wstring& resultPrefix, const std::wstring& folder,
                                   const std::wstring& subPath, bool recursive, FileList& list, bool relative) {
  const std::wstring p = folder + subPath;
  const auto& entries = mHeader.mEntries;
  // Names sharing a prefix are contiguous in code-unit order.
  for (auto it = entries.lower_bound(p); it != entries.end() && StartsWith(it->first, p); ++it) {
    // For "ui/", the entry "ui/a.png" is kept, but "ui/x/b.png" is skipped unless the listing is
    // recursive, as a slash follows the prefix.
    if (!recursive && it->first.find(L'/', p.size()) != std::wstring::npos) continue;
    std::wstring rest = it->first.substr(p.size());
    list.push_back(relative ? std::move(rest) : resultPrefix + rest);
  }
  return OE_OK;
}

OEResultEnum Archiver::DoListFolders(const std::wstring& resultPrefix, const std::wstring& folder,
                                     const std::wstring& subPath, FileList& list, bool relative) {
  const std::wstring q = folder + subPath;
  const auto& entries = mHeader.mEntries;
  // Many files can share a folder: "ui/x/b" and "ui/x/c" both yield "x", which the set keeps once.
  std::set<std::wstring, Utf16Less> folders;
  for (auto it = entries.lower_bound(q); it != entries.end() && StartsWith(it->first, q); ++it) {
    const size_t slash = it->first.find(L'/', q.size());
    if (slash != std::wstring::npos) folders.insert(it->first.substr(q.size(), slash - q.size()));
  }
  for (const std::wstring& name : folders) list.push_back(relative ? name : resultPrefix + name);
  return OE_OK;
}

bool Archiver::DoExists(const std::wstring& path, const wchar_t* const* extensions, int count, int* index) {
  const auto& entries = mHeader.mEntries;
  // The index is left untouched on this path and when no extension matches.
  if (!extensions) return entries.count(path) != 0;
  for (int i = 0; i < count; ++i) {
    if (entries.count(path + extensions[i]) != 0) {
      if (index) *index = i;
      return true;
    }
  }
  return false;
}

bool Archiver::DoFolderExists(const std::wstring& path) {
  // The added slash keeps "ui2/a" from making "ui" count as a folder.
  const std::wstring p = path + L"/";
  const auto it = mHeader.mEntries.lower_bound(p);
  return it != mHeader.mEntries.end() && StartsWith(it->first, p);
}

} // namespace file
