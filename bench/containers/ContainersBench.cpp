// Opening a large Photoshop file as an image container: loose, from a data
// archive, and the decoder alone on the same bytes, so the cost of reading
// through container streams shows beside the decode itself.
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/Packer.h"
#include "Ostrane/Core/File/Psd/PsdDocument.h"
#include "Ostrane/Core/File/PsdFile.h"
#include "psd/PsdWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int kSide = 2048;
constexpr int kLayers = 8;

psdtest::WriterLayer MakeLayer(int k) {
  psdtest::WriterLayer layer;
  layer.name = "layer " + std::to_string(k);
  layer.bottom = layer.right = kSide;
  // Must match the compression given to EncodeChannel below; in PSD, 1 is run-length coding.
  layer.compression = 1;
  const size_t n = static_cast<size_t>(kSide) * kSide;
  psdtest::Bytes planes[4] = {psdtest::Bytes(n), psdtest::Bytes(n), psdtest::Bytes(n), psdtest::Bytes(n)};
  for (size_t i = 0; i < n; ++i) {
    const size_t x = i % kSide, y = i / kSide;
    // The planes differ in how well they pack. This one is 0 or 255 in long runs, the next changes
    // every 16 pixels, the third is constant along a row, and the last changes every few pixels.
    // Layer 2 is 255 only where x > 200 and y > 100.
    planes[0][i] = (x > 100u * k && y > 50u * k) ? 255 : 0;
    planes[1][i] = static_cast<uint8_t>(x / 16 + k);
    planes[2][i] = static_cast<uint8_t>(y / 8);
    planes[3][i] = static_cast<uint8_t>((x * 7 + y * 13) >> 5);
  }
  // PSD channel ids, paired with the planes by index: -1 is transparency, then red, green and
  // blue.
  const int16_t ids[4] = {-1, 0, 1, 2};
  for (int c = 0; c < 4; ++c) {
    layer.channels.push_back({ids[c], psdtest::EncodeChannel(1, planes[c], kSide, kSide, 8), 1, true});
  }
  return layer;
}

// The scratch data folder: "loose/big.psd", and "packed.dat" holding
// "packed/big.psd".
struct Scratch {
  Scratch() {
    folder = fs::temp_directory_path() / ("containers-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "loose");
    fs::create_directories(folder / "packed");
    // The paths below and the mounted archive name are relative, so the scratch folder becomes the
    // working directory first.
    fs::current_path(folder);
    psdtest::WriterDocument doc;
    doc.width = doc.height = kSide;
    for (int k = 0; k < kLayers; ++k) doc.layers.push_back(MakeLayer(k));
    const psdtest::Bytes bytes = psdtest::WritePsd(doc);
    for (const char* path : {"loose/big.psd", "packed/big.psd"}) {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    file::PackFolder(L"packed/", L"packed.dat");
    // With the loose copy gone, "packed/big" can only be found through the archive mounted below.
    fs::remove_all(folder / "packed");
    file::FileManager::Instance()->mMounts[L"packed/"] = L"packed.dat";
  }
  ~Scratch() { fs::remove_all(folder); }
  fs::path folder;
};

Scratch& Data() {
  // Built on the first call, shared by the benchmarks and removed at normal program exit.
  static Scratch scratch;
  return scratch;
}

void OpenContainer(benchmark::State& state, const wchar_t* path) {
  // Builds the files before the loop, so that writing and packing them is not timed.
  Data();
  for (auto _ : state) {
    auto container = file::FileManager::Instance()->OpenImageContainer(path);
    // The eight layers written are expected to show up as seven images; another count is reported
    // as an error.
    if (!container || container->ImageCount() != kLayers - 1) state.SkipWithError("container did not open");
    benchmark::DoNotOptimize(container.get());
  }
}

void BM_PsdFileLoose(benchmark::State& state) { OpenContainer(state, L"loose/big"); }
void BM_PsdFileInArchive(benchmark::State& state) { OpenContainer(state, L"packed/big"); }

void BM_DecoderAlone(benchmark::State& state) {
  const std::string path = (Data().folder / "loose/big.psd").string();
  for (auto _ : state) {
    PsdDocument* doc = nullptr;
    if (PsdLoad(&doc, path.c_str()) != PSD_OK) state.SkipWithError("decode failed");
    // Freed inside the loop, so releasing the document is part of the time measured.
    PsdFree(doc);
  }
}

BENCHMARK(BM_DecoderAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdFileLoose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdFileInArchive)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
