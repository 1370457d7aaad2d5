// Decoding and filling a picture the way a texture load does: decode into
// 32-bit pixels with the hit mask, per format, at texture-like sizes.
#include "pictures/PictureFixtures.h"

#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/Base/MemoryStream.h"
#include "Ostrane/Core/Render/HitMask.h"
#include "Ostrane/Core/Render/ImageData.h"
#include "Ostrane/Core/Render/ImageLoader.h"

#include <benchmark/benchmark.h>

namespace {

using fixtures::Bytes;

// The fixed seed gives every format the same pixels. The top byte of seed picks the alpha: below
// 200 of 256, about 78 percent, it is 0xFF, otherwise 0x20. The colour mask keeps the upper four
// bits of each channel.
fixtures::Picture BenchPicture(int side) {
  fixtures::Picture picture;
  picture.width = side;
  picture.height = side;
  picture.pixels.resize(static_cast<size_t>(side) * side);
  uint32_t seed = 7;
  for (uint32_t& p : picture.pixels) {
    seed = seed * 1664525u + 1013904223u;
    // Smooth colour with a ragged alpha edge, like sprite art.
    p = (seed >> 24 < 200 ? 0xFF000000u : 0x20000000u) | (seed & 0x00F0F0F0u);
  }
  return picture;
}

// Shared by all the benchmarks here. rowBytes is the length of one output row and outBytes must
// hold the whole filled picture. info is null for formats that carry their own header.
void DecodeAndFill(benchmark::State& state, const Bytes& bytes, const std::wstring& extension,
                   const base::ImageInfo* info, uint32_t rowBytes, size_t outBytes) {
  std::vector<uint8_t> out(outBytes);
  render::HitMask mask;
  for (auto _ : state) {
    // Decoding reads the stream forward, so each pass wraps the same bytes in a new one.
    base::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    auto data = render::ImageLoader::Instance()->Decode(&stream, &extension, info);
    if (!data) {
      state.SkipWithError("decode failed");
      return;
    }
    // The mask needs one bit per pixel before Fill() writes to it. The output buffer and the mask
    // are reused between passes.
    mask.Resize(static_cast<uint32_t>(data->Width() * data->Height()));
    benchmark::DoNotOptimize(data->Fill(rowBytes, out.data(), mask));
    benchmark::ClobberMemory();
  }
  // One item is one pixel, so the rate can be compared between sizes.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mask.BitCount()));
}

void BM_DevilPicture(benchmark::State& state, const char* extension, Bytes (*write)(const fixtures::Picture&)) {
  const int side = static_cast<int>(state.range(0));
  // The picture is encoded once, outside the timed loop.
  const Bytes bytes = write(BenchPicture(side));
  // Widens character by character, which is enough for plain ASCII extensions.
  std::wstring wide(extension, extension + std::char_traits<char>::length(extension));
  DecodeAndFill(state, bytes, wide, nullptr, static_cast<uint32_t>(side) * 4, static_cast<size_t>(side) * side * 4);
}

// Fixes the second argument, so the writer fits the one-argument function pointer
// BM_DevilPicture() takes.
Bytes Tga(const fixtures::Picture& picture) { return fixtures::WriteTga32(picture, false); }

BENCHMARK_CAPTURE(BM_DevilPicture, png, ".png", fixtures::WritePng)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DevilPicture, tga, ".tga", Tga)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DevilPicture, jpg, ".jpg", fixtures::WriteJpeg)->Arg(1024)->Unit(benchmark::kMillisecond);

// The bytes are bare pixels with no header, so the decoder has to learn the size from info. The
// output is as large as the input, four bytes per pixel.
void BM_RawLayer(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const fixtures::Picture picture = BenchPicture(side);
  Bytes bytes;
  for (uint32_t p : picture.pixels) fixtures::AppendLE32(bytes, p);
  base::ImageInfo info(L"layer", math::RectI(0, 0, side, side), 255, 0, true, true, 1.0f);
  DecodeAndFill(state, bytes, L"", &info, static_cast<uint32_t>(side) * 4, bytes.size());
}
BENCHMARK(BM_RawLayer)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_DdsPicture(benchmark::State& state, const char* fourCC) {
  const int side = static_cast<int>(state.range(0));
  // Compressed formats store 4 x 4 blocks, of 8 bytes for DXT1 and 16 otherwise. At side 1024,
  // DXT1 has rows of 256 * 8 = 2048 bytes and 2048 * 256 = 524288 in all, against 4194304 for
  // plain 32-bit pixels. The side must be a multiple of four.
  const uint32_t blockBytes = fourCC[0] == '\0' ? 0 : (fourCC[3] == '1' ? 8 : 16);
  const uint32_t rowBytes = blockBytes ? static_cast<uint32_t>(side) / 4 * blockBytes : static_cast<uint32_t>(side) * 4;
  const size_t levelBytes = blockBytes ? static_cast<size_t>(rowBytes) * (side / 4) : static_cast<size_t>(side) * side * 4;
  Bytes data(levelBytes);
  uint32_t seed = 3;
  for (uint8_t& b : data) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  const Bytes bytes = fixtures::WriteDds(static_cast<uint32_t>(side), static_cast<uint32_t>(side), 1, fourCC, data);
  // The output has the size of the stored data, so compressed blocks are filled as blocks and not
  // expanded to pixels.
  DecodeAndFill(state, bytes, L".dds", nullptr, rowBytes, levelBytes);
}
BENCHMARK_CAPTURE(BM_DdsPicture, a8r8g8b8, "")->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DdsPicture, dxt1, "DXT1")->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DdsPicture, dxt5, "DXT5")->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
