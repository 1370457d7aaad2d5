// Fuzz entry: a data archive file. A header that fails to read leaves the
// reader invalid; one that reads must list and serve every entry inside the
// file's bytes.
#include "FuzzScratch.h"
#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/Archiver.h"
#include "Ostrane/Core/File/FileManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteScratchFile("fuzz.dat", data, size);
  file::Archiver archive(L"fz/", L"fuzz.dat", file::FileManager::Instance());
  if (!archive.IsValid()) return 0;

  file::FileList files, folders;
  archive.ListFiles(L"", true, files, true);
  archive.ListFolders(L"", folders, true);
  for (const std::wstring& folder : folders) archive.FolderExists(folder);
  std::vector<unsigned char> buffer(4096);
  for (const std::wstring& name : files) {
    archive.Exists(name);
    std::unique_ptr<base::Stream> stream = archive.OpenStream(name);
    if (!stream) continue;
    uint64_t total = 0;
    while (uint32_t got = stream->Read(buffer.data(), static_cast<uint32_t>(buffer.size()))) {
      total += got;
      if (total > size) __builtin_trap();  // an entry cannot hold more than the file
    }
    stream->Seek(-1, base::SeekEnd);
    stream->Read(buffer.data(), 2);
  }
  return 0;
}
