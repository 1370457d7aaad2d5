// Decoding a large layered document (4096 x 4096, 20 RLE layers), side by
// side with ImageMagick's convert on the same file.
#include "Ostrane/Core/File/Psd/PsdDocument.h"
#include "psd/PsdWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr int kSide = 4096;
constexpr int kLayers = 20;
// Written by EnsureFile() and read by both PsdLoad() and convert, so the two decode the same
// bytes.
const char* const kPath = "/tmp/ostrane_bench_4096x20.psd";

// Artwork-like layers: an opaque rectangle on transparency, flat bands,
// stepped gradients and a noisy strip that RLE cannot pack.
psdtest::WriterLayer MakeLayer(int k) {
  using psdtest::Bytes;
  psdtest::WriterLayer layer;
  layer.name = "layer " + std::to_string(k);
  // Every layer spans the full canvas, and its visible rectangle exists only in the alpha plane.
  layer.bottom = layer.right = kSide;
  layer.compression = 1;
  const size_t n = static_cast<size_t>(kSide) * kSide;
  Bytes a(n), r(n), g(n), b(n);
  std::mt19937 rng(static_cast<uint32_t>(k));
  // The rectangle shrinks from all sides as k grows. Layer 10 covers x 640 to 3775 and y 960 to
  // 3615, and layer 19 still has an area left.
  const int x0 = 64 * k, y0 = 96 * k, x1 = kSide - 32 * k, y1 = kSide - 48 * k;
  for (int y = 0; y < kSide; ++y) {
    uint8_t* pa = &a[static_cast<size_t>(y) * kSide];
    uint8_t* pr = &r[static_cast<size_t>(y) * kSide];
    uint8_t* pg = &g[static_cast<size_t>(y) * kSide];
    uint8_t* pb = &b[static_cast<size_t>(y) * kSide];
    // A strip of 400 rows that moves down 40 rows per layer, 1400 to 1799 for layer 10. Only the
    // blue plane is noisy there.
    const bool noisy = y >= 1000 + 40 * k && y < 1400 + 40 * k;
    for (int x = 0; x < kSide; ++x) {
      const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
      pa[x] = inside ? 255 : 0;
      // The cast wraps at 256, so x 4095 in layer 19 gives 255 + 133 = 388, stored as 132.
      pr[x] = static_cast<uint8_t>(x / 16 + k * 7);
      pg[x] = static_cast<uint8_t>(y / 8);
      pb[x] = noisy ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(k * 11);
    }
  }
  const Bytes* planes[4] = {&a, &r, &g, &b};
  // The ids match the order of planes: -1 is the transparency, then red, green and blue.
  const int16_t ids[4] = {-1, 0, 1, 2};
  for (int i = 0; i < 4; ++i)
    layer.channels.push_back({ids[i], psdtest::EncodeChannel(1, *planes[i], kSide, kSide, 8), 1, true});
  return layer;
}

// Writes the file at most once per process, since both benchmarks call it and building 20 layers
// is slow. A file from an earlier run is overwritten.
void EnsureFile() {
  static bool made = false;
  if (made) return;
  psdtest::WriterDocument doc;
  doc.channels = 4;
  doc.width = doc.height = kSide;
  doc.mergedCompression = 1;
  for (int k = 0; k < kLayers; ++k) doc.layers.push_back(MakeLayer(k));
  const psdtest::Bytes bytes = psdtest::WritePsd(doc);
  FILE* f = std::fopen(kPath, "wb");
  if (f == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  made = true;
}

// ImageMagick's stock policy caps its pixel cache well below the 21 full
// images of this document; the run gets a policy of its own with room for
// them, so convert decodes instead of giving up.
const char* const kPolicyDir = "/tmp/ostrane_bench_magick";

// If the policy cannot be written, convert still runs, under whatever policy it finds.
void WritePolicy() {
  std::system((std::string("mkdir -p ") + kPolicyDir).c_str());
  FILE* f = std::fopen((std::string(kPolicyDir) + "/policy.xml").c_str(), "w");
  if (f == nullptr) return;
  std::fputs("<policymap>\n"
             "  <policy domain=\"resource\" name=\"memory\" value=\"8GiB\"/>\n"
             "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
             "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
             "  <policy domain=\"resource\" name=\"area\" value=\"1GP\"/>\n"
             "</policymap>\n",
             f);
  std::fclose(f);
}

// Runs convert at most once and remembers the outcome. Negative means not yet tried, zero means it
// is absent or failed, and anything above is its time in seconds. The file must exist before the
// call.
double TimeConvert() {
  static double seconds = -1;
  if (seconds >= 0) return seconds;
  if (std::system("convert -version >/dev/null 2>&1") != 0) return seconds = 0;
  WritePolicy();
  // The variable points convert at the policy above, and the decoded pixels go to the null device,
  // so writing a result to disk adds nothing.
  const std::string cmd =
      std::string("MAGICK_CONFIGURE_PATH=") + kPolicyDir + " convert " + kPath + " rgba:/dev/null";
  const auto start = std::chrono::steady_clock::now();
  const int rc = std::system(cmd.c_str());
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (rc != 0) seconds = 0;
  return seconds;
}

void BM_DecodeLayered4096(benchmark::State& state) {
  EnsureFile();
  const double convertSeconds = TimeConvert();
  double total = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    // A clock of its own gives plain seconds per run for the ratio below. It covers the load and
    // the release of the document.
    const auto start = std::chrono::steady_clock::now();
    PsdDocument* doc = nullptr;
    if (PsdLoad(&doc, kPath) != 0) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(doc->layers[kLayers - 1].pixels.data());
    PsdFree(doc);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  const double ours = runs ? total / runs : 0;
  state.counters["ours_s"] = ours;
  state.counters["convert_s"] = convertSeconds;
  // Convert's time over ours, so 2 s against 0.5 s shows as 4. Zero stands for no comparison, when
  // either time is missing.
  state.counters["speedup"] = ours > 0 && convertSeconds > 0 ? convertSeconds / ours : 0;
  state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide * kLayers);
}
BENCHMARK(BM_DecodeLayered4096)->Unit(benchmark::kMillisecond)->Iterations(5);

// convert alone, for the side-by-side listing.
void BM_ImageMagickConvert(benchmark::State& state) {
  EnsureFile();
  for (auto _ : state) {
    // This may be the time remembered from the decode benchmark, which is why it is reported by
    // hand and for one iteration only.
    const double s = TimeConvert();
    if (s <= 0) {
      state.SkipWithError("convert is not available");
      break;
    }
    state.SetIterationTime(s);
  }
}
BENCHMARK(BM_ImageMagickConvert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
