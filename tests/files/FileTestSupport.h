#pragma once
// A scratch data folder per test: made empty, made the current folder, and
// removed afterwards with the previous current folder restored.
#include "Ostrane/Core/File/FileManager.h"
#include "Platform/win32/Win32Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace filetest {

namespace fs = std::filesystem;

inline fs::path Utf8Path(const std::wstring& path) { return fs::u8path(win32::WideToUtf8(path)); }

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteBytes(const std::wstring& path, const std::string& bytes) { WriteBytes(Utf8Path(path), bytes); }

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Archive bytes written by hand from the format, independent of the
// engine's writer: records in the order given, data behind the header.
struct RawEntry {
  std::u16string name;
  std::string data;
};

inline void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::string BuildArchive(const std::vector<RawEntry>& entries) {
  uint32_t headerSize = 14;
  for (const RawEntry& e : entries) headerSize += 17 + 2 * static_cast<uint32_t>(e.name.size());
  std::string out;
  PutU32(out, 6);
  out += "oepack";
  PutU32(out, static_cast<uint32_t>(entries.size()));
  uint32_t offset = headerSize;
  for (const RawEntry& e : entries) {
    PutU32(out, static_cast<uint32_t>(e.name.size()));
    for (char16_t unit : e.name) {
      out += static_cast<char>(unit & 0xFF);
      out += static_cast<char>(unit >> 8);
    }
    PutU32(out, static_cast<uint32_t>(e.data.size()));
    PutU32(out, offset);
    out += '\0';
    PutU32(out, 0);
    offset += static_cast<uint32_t>(e.data.size());
  }
  for (const RawEntry& e : entries) out += e.data;
  return out;
}

// A name for an archive no earlier test of this process has mounted: the
// file manager keeps every archive reader it made for the whole run.
inline std::wstring FreshArchiveName() {
  static int counter = 0;
  return L"data" + std::to_wstring(++counter) + L".dat";
}

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mPrevious = fs::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    mRoot = fs::temp_directory_path() / ("ostrane_files_" + std::to_string(getpid())) / name;
    fs::remove_all(mRoot);
    fs::create_directories(mRoot);
    fs::current_path(mRoot);
    file::FileManager::Instance()->mMounts.clear();
  }
  void TearDown() override {
    file::FileManager::Instance()->mMounts.clear();
    fs::current_path(mPrevious);
    std::error_code ignored;
    fs::remove_all(mRoot.parent_path(), ignored);
  }

  fs::path mRoot;
  fs::path mPrevious;
};

} // namespace filetest
