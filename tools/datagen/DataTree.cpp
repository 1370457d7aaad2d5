/*
 * Writes a block of bytes to a file below the root, replacing any earlier content, and turns each
 * failed step into an exception.
 */
#include "DataTree.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace datagen {

void DataTree::WriteBytes(const std::string& relative, const void* data, size_t size) const {
  const std::filesystem::path path = PathOf(relative);
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) throw std::runtime_error("cannot create folder for " + path.string() + ": " + error.message());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path.string());
  const bool written = std::fwrite(data, 1, size, file) == size;
  // fclose comes first in the test so the file is closed even after a short write; buffered bytes
  // may only fail to reach the disk at that point.
  if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + path.string());
}

} // namespace datagen
