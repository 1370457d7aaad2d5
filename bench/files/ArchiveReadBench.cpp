// Reading every file of a 200 MB data archive through the file manager,
// against reading the same files loose with std::ifstream. Both run over a
// warm page cache; the data is generated into /tmp on the first run.
#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/Packer.h"
#include "Platform/win32/Win32Process.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kTotalBytes = 200ull * 1024 * 1024;

struct Data {
  fs::path root;
  std::vector<std::wstring> names;  // below "td/"
  // Sizes the read buffers up front, which keeps reallocation out of the timed loops.
  size_t largest = 0;
};

const Data& Prepare() {
  static Data data = [] {
    Data d;
    d.root = fs::temp_directory_path() / "ostrane_files_bench";
    const fs::path stamp = d.root / "ready2";
    // The stamp is written last, after packing, so a folder without it is an unfinished set and is
    // made afresh.
    if (!fs::exists(stamp)) fs::remove_all(d.root);
    // Sizes and names come from their own sequence, so a later run that
    // finds the data in place derives the same list.
    std::mt19937 random(12345);
    // Content has a generator of its own: a run that skips writing the files must not shift the
    // sequence of sizes.
    std::mt19937 content(678);
    std::uniform_int_distribution<size_t> sizes(4 * 1024, 1024 * 1024);
    uint64_t total = 0;
    for (int i = 0; total < kTotalBytes; ++i) {
      // The last file is cut to what remains, so the total is exactly 200 MiB and that file may be
      // under 4 KiB.
      const size_t size = std::min<uint64_t>(sizes(random), kTotalBytes - total);
      d.names.push_back(L"set" + std::to_wstring(i % 16) + L"/file" + std::to_wstring(i) + L".bin");
      d.largest = std::max(d.largest, size);
      total += size;
      // With the data in place, only the list of names and the largest size are rebuilt.
      if (fs::exists(stamp)) continue;
      const fs::path path = d.root / "td" / win32::WideToUtf8(d.names.back());
      fs::create_directories(path.parent_path());
      std::string bytes(size, '\0');
      for (char& c : bytes) c = static_cast<char>(content());
      std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    fs::current_path(d.root);
    if (!fs::exists(stamp)) {
      if (file::PackFolder(L"td/", L"data.dat") != OE_OK) std::abort();
      std::ofstream(stamp) << "ok";
    }
    return d;
  }();
  // The static block runs once, so the working directory is set again for each caller; the archive
  // and loose paths are relative to it.
  fs::current_path(data.root);
  return data;
}

void BM_ArchiveThroughFileManager(benchmark::State& state) {
  const Data& data = Prepare();
  file::FileManager* files = file::FileManager::Instance();
  files->mMounts[L"td/"] = L"data.dat";
  std::vector<char> buffer(data.largest);
  uint64_t bytes = 0;
  for (auto _ : state) {
    for (const std::wstring& name : data.names) {
      auto info = files->Open(L"td/" + name);
      auto stream = info ? info->OpenStream() : nullptr;
      // The same files also lie loose under "td/", so a stream alone does not prove that the
      // archive was read.
      if (!stream || !info->IsInArchive()) {
        state.SkipWithError("archive entry missing");
        return;
      }
      const uint32_t size = stream->Size();
      if (size > buffer.size()) buffer.resize(size);
      bytes += stream->Read(buffer.data(), size);
    }
  }
  // The file manager is shared, so the mount is taken away once the loop is done.
  files->mMounts.clear();
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_LooseThroughIfstream(benchmark::State& state) {
  const Data& data = Prepare();
  std::vector<char> buffer(data.largest);
  uint64_t bytes = 0;
  for (auto _ : state) {
    for (const std::wstring& name : data.names) {
      // Opened at the end so that tellg gives the size; the read then starts from 0.
      std::ifstream in(fs::path("td") / win32::WideToUtf8(name), std::ios::binary | std::ios::ate);
      const std::streamsize size = in.tellg();
      if (static_cast<size_t>(size) > buffer.size()) buffer.resize(static_cast<size_t>(size));
      in.seekg(0);
      in.read(buffer.data(), size);
      bytes += static_cast<uint64_t>(in.gcount());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// One pass reads the whole 200 MiB, so a minimum of two seconds lets more passes into the average.
BENCHMARK(BM_ArchiveThroughFileManager)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LooseThroughIfstream)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
