/*
 * Creates missing folder chains and loads whole text files, both through the file manager
 * singleton.
 */
#include "Ostrane/Core/File/FileManager.h"

#include "Ostrane/Core/Base/PathHelpers.h"
#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/FileContainer.h"

#include <vector>

namespace file {

FileManager::~FileManager() { mMounts.clear(); }

OEResultEnum CreateFolderRecursive(const std::wstring& path) {
  FileManager* manager = FileManager::Instance();
  if (manager->FolderExists(path)) return OE_OK;
  // The recursion ends at a folder that exists or at an empty parent; the missing folders are then
  // created outermost first.
  const std::wstring parent = TrimTrailingSeparators(GetFolder(path));
  if (!parent.empty()) OE_RETURN_IF_FAILED(CreateFolderRecursive(parent));
  return manager->CreateFolder(path) == OE_OK ? OE_OK : OE_FAIL;
}

OEResultEnum CreateFolderTree(const std::wstring& path) {
  return CreateFolderRecursive(TrimTrailingSeparators(NormalizeFolder(path)));
}

std::string ReadTextFile(const std::wstring& path, bool* hadSignature) {
  if (hadSignature) *hadSignature = false;
  std::unique_ptr<FileInfo> info = FileManager::Instance()->Open(path);
  if (!info) return std::string();
  std::unique_ptr<base::Stream> stream = info->OpenStream();
  if (!stream) return std::string();
  const uint32_t size = stream->Size();
  // Size + 1 bytes: the text always ends at a NUL, even one filling the file.
  std::vector<char> buffer(static_cast<size_t>(size) + 1, 0);
  uint32_t wanted = size;
  size_t start = 0;
  // A signature takes three bytes, so the first three are read apart. If they are one, the text is
  // read over them from index 0; otherwise it continues at index 3.
  if (size > 2) {
    if (stream->Read(buffer.data(), 3) != 3) return std::string();
    wanted = size - 3;
    if (HasUtf8Bom(buffer.data(), 3)) {
      if (hadSignature) *hadSignature = true;
    } else {
      start = 3;
    }
  }
  const uint32_t got = wanted > 0 ? stream->Read(buffer.data() + start, wanted) : 0;
  if (got < wanted) return std::string();
  // In a 5-byte file with a signature the two text bytes land at 0 and 1, and this NUL replaces
  // the signature's third byte at 2.
  buffer[start + got] = 0;
  return std::string(buffer.data());
}

} // namespace file
