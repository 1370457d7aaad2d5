/*
 * Turns loose folders into archives in two passes. The first lists the files, records their sizes
 * and derives their offsets; the second writes the header and then copies the contents in the same
 * entry order, so the bytes land where the offsets say. The filled header is what ties the passes
 * together, and a file whose size no longer matches it ends the second pass.
 */
#include "Ostrane/Core/File/Packer.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/PathHelpers.h"
#include "Ostrane/Core/Base/FileStream.h"
#include "Ostrane/Core/File/ArchiveHeader.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Platform/win32/Win32Folders.h"

#include <vector>

namespace file {

namespace {

constexpr uint32_t kCopyChunk = 1024 * 1024;

std::wstring TemporaryName(const std::wstring& archiveFileName) { return archiveFileName + L".tmp"; }

OEResultEnum PackFailed(const std::wstring& archiveFileName, const std::wstring& reason) {
  OE_LOG(L"Packing '%s' failed: %s.\n", archiveFileName, reason);
  return OE_FAIL;
}

// Copies exactly `size` bytes of `source` to `target`; fails on a short
// read or write, and when the source holds more than `size` bytes.
bool CopyExactly(base::Stream& source, base::Stream& target, uint32_t size, std::vector<char>& buffer) {
  uint32_t left = size;
  while (left > 0) {
    // A file of 2.5 MiB goes through in chunks of 1, 1 and 0.5 MiB. The buffer must not be empty
    // while bytes are left, or the chunk would be 0 and the loop would not end; WriteContent sizes
    // it before the first file that has content.
    const uint32_t chunk = left < buffer.size() ? left : static_cast<uint32_t>(buffer.size());
    const uint32_t got = source.Read(buffer.data(), chunk);
    if (got != chunk) return false;
    if (target.Write(buffer.data(), got) != got) return false;
    left -= got;
  }
  // One more byte is asked for to notice a source that grew after its size was compared.
  char extra;
  return source.Read(&extra, 1) == 0;
}

OEResultEnum WriteContent(const std::wstring& root, const ArchiveHeader& header, base::Stream& out,
                          const std::wstring& archiveFileName) {
  // The header goes first because the offsets start counting at its size.
  if (header.Write(out) != OE_OK) return PackFailed(archiveFileName, L"the header could not be written");
  std::vector<char> buffer;
  for (const auto& [name, entry] : header.mEntries) {
    std::unique_ptr<base::Stream> in = OpenPlatformFileForReading(root + name);
    if (!in) return PackFailed(archiveFileName, L"'" + root + name + L"' could not be opened again");
    // Allocated once, at the first file with content, and reused for the rest. Empty files need no
    // buffer.
    if (buffer.empty() && entry.mSize > 0) buffer.resize(kCopyChunk);
    if (in->Size() != entry.mSize || !CopyExactly(*in, out, entry.mSize, buffer)) {
      return PackFailed(archiveFileName, L"'" + root + name + L"' changed while it was packed, or a write failed");
    }
  }
  return OE_OK;
}

} // namespace

OEResultEnum MeasureFolder(const std::wstring& folder, const std::wstring& archiveFileName, ArchiveHeader& header) {
  const std::wstring root = NormalizeFolder(folder);
  FileList names;
  FileManager::Instance()->ListLooseFiles(root, true, names, true);
  header.mEntries.clear();
  for (const std::wstring& name : names) {
    const std::wstring path = root + name;
    // The archive may lie inside the folder it packs.
    if (path == archiveFileName || path == TemporaryName(archiveFileName)) continue;
    if (Utf16Length(name) == 0xFFFFFFFFu) return PackFailed(archiveFileName, L"'" + path + L"' has no UTF-16 name");
    // Opening the files here gives their sizes and also finds an unreadable one before any output
    // is created.
    std::unique_ptr<base::Stream> in = OpenPlatformFileForReading(path);
    if (!in) return PackFailed(archiveFileName, L"'" + path + L"' could not be opened");
    ArchiveEntry entry;
    entry.mSize = in->Size();
    header.mEntries.emplace(name, entry);
  }
  // Offsets follow the header in name order; the whole archive must stay
  // addressable with 32 bits.
  uint64_t offset = header.Size();
  // With a header of 100 bytes and files of 10, 0 and 5 bytes the offsets are 100, 110 and 110.
  // The sum is kept in 64 bits and tested after each addition, so an overflow is noticed before
  // the next entry stores its offset.
  for (auto& [name, entry] : header.mEntries) {
    entry.mOffset = static_cast<uint32_t>(offset);
    offset += entry.mSize;
    if (offset > 0xFFFFFFFFu) return PackFailed(archiveFileName, L"the archive would exceed 4 GiB");
  }
  return OE_OK;
}

OEResultEnum WriteArchive(const std::wstring& folder, const ArchiveHeader& header,
                          const std::wstring& archiveFileName) {
  const std::wstring root = NormalizeFolder(folder);
  const std::wstring temporary = TemporaryName(archiveFileName);
  base::FileStream out;
  if (out.File().Open(temporary, 1, 0) != OE_OK) {
    return PackFailed(archiveFileName, L"'" + temporary + L"' could not be created");
  }
  OEResultEnum result = WriteContent(root, header, out, archiveFileName);
  // Close stands first in the condition so that it also runs after a failed write: the file has to
  // be closed before it is moved or deleted. An earlier failure is not reported a second time.
  if (out.File().Close() != OE_OK && result == OE_OK) {
    result = PackFailed(archiveFileName, L"'" + temporary + L"' could not be closed");
  }
  if (result == OE_OK &&
      !win32::MoveFileExW(temporary.c_str(), archiveFileName.c_str(),
                          win32::MOVEFILE_REPLACE_EXISTING | win32::MOVEFILE_WRITE_THROUGH)) {
    result = PackFailed(archiveFileName, L"'" + temporary + L"' could not replace the archive");
  }
  if (result != OE_OK) FileManager::Instance()->DeleteFile(temporary);
  return result;
}

OEResultEnum PackFolder(const std::wstring& folder, const std::wstring& archiveFileName) {
  // Packing beside no folder would swap a shipped archive for an empty one.
  const std::wstring loose = TrimTrailingSeparators(NormalizeFolder(folder));
  // An empty path means the data folder itself, which has to be asked for as ".". The attributes
  // also tell a plain file of that name from a folder.
  const win32::DWORD attributes = win32::GetFileAttributesW(loose.empty() ? L"." : loose.c_str());
  if (attributes == win32::INVALID_FILE_ATTRIBUTES || !(attributes & win32::FILE_ATTRIBUTE_DIRECTORY)) {
    OE_LOG(L"Nothing to pack: there is no folder '%s'; '%s' is not written.\n", folder, archiveFileName);
    return OE_FAIL;
  }
  ArchiveHeader header;
  OE_RETURN_IF_FAILED(MeasureFolder(folder, archiveFileName, header));
  return WriteArchive(folder, header, archiveFileName);
}

OEResultEnum PackAllMounts() {
  // The mount prefix doubles as the folder to pack: "td/" is read from the loose folder "td".
  for (const auto& [prefix, archiveFileName] : FileManager::Instance()->mMounts) {
    OE_RETURN_IF_FAILED(PackFolder(prefix, archiveFileName));
  }
  return OE_OK;
}

} // namespace file
