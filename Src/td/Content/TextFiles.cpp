/*
 * Reads a file whole into a string, giving an empty one on any failure, and copies text while
 * leaving out one character.
 */
#include "Content/TextFiles.h"

#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/FileContainer.h"
#include "Ostrane/Core/File/FileManager.h"

#include <memory>
#include <vector>

void removeChar(const std::string& source, char c, std::string& out) {
  // The result is appended, so text already in out stays in front of it.
  out.reserve(out.size() + source.size());
  for (char x : source) {
    if (x != c) out += x;
  }
}

std::string readWholeFile(const std::wstring& path) {
  std::unique_ptr<file::FileInfo> info = file::FileManager::Instance()->Open(path);
  if (!info) return std::string();
  std::unique_ptr<base::Stream> stream = info->OpenStream();
  if (!stream) return std::string();
  const uint32_t size = stream->Size();
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  if (stream->Read(buffer.data(), size) != size) return std::string();
  // The extra zero byte in the buffer ends the text; a zero byte inside the file ends it earlier.
  return std::string(buffer.data());
}
