#pragma once
// A scratch folder for entries whose parser reads files: made once per
// process, made the current folder (the engine resolves data paths against
// it) and removed when the process ends.
#include "Platform/win32/Win32Process.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzz {

inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / ("ostrane_fuzz_" + std::to_string(getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
    fs::current_path(path);
    std::atexit([] {
      std::error_code ignored;
      fs::current_path(fs::temp_directory_path(), ignored);
      fs::remove_all(fs::temp_directory_path() / ("ostrane_fuzz_" + std::to_string(getpid())), ignored);
    });
    return path;
  }();
  return folder;
}

// `relative` below the scratch folder, folders made on the way.
inline void WriteScratchFile(const std::string& relative, const uint8_t* data, size_t size) {
  const std::filesystem::path path = ScratchFolder() / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The scratch folder as an engine path, with its separator.
inline std::wstring ScratchRoot() { return win32::Utf8ToWide(ScratchFolder().string()) + L"/"; }

}  // namespace fuzz
