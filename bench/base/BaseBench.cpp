/*
 * Times message and float formatting, a UTF-8 round trip, a log call with no output attached and
 * small writes to a memory stream. The inputs are built before each timed loop, and results pass
 * through DoNotOptimize so that the compiler cannot drop the work.
 */
#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/MemoryStream.h"
#include "Ostrane/Core/Base/StringFormatter.h"

#include <benchmark/benchmark.h>

namespace {

void FormatMixedMessage(benchmark::State& state) {
  const std::wstring name = L"td/levels_1/level_01_02.cache";
  for (auto _ : state) {
    StringFormatter f(L"%s: %d items, %.3f s, %#x\n");
    f.AddString(name).AddInt(1234).AddFloat(0.125f).AddInt(0xBEEF).AppendRest();
    benchmark::DoNotOptimize(f.GetString().data());
  }
}
BENCHMARK(FormatMixedMessage);

void FormatFloatGeneral(benchmark::State& state) {
  float value = 1.0f;
  for (auto _ : state) {
    ValueFormatter v(0, 0);
    v.FormatFloat(value);
    // Moves on so that passes do not keep formatting the same digits.
    value += 0.37f;
    benchmark::DoNotOptimize(v.GetString().data());
  }
}
BENCHMARK(FormatFloatGeneral);

void Utf8RoundTrip(benchmark::State& state) {
  std::wstring text;
  for (int i = 0; i < 512; ++i) text += L"ab\u00e9\u4e2d";
  for (auto _ : state) {
    const std::string narrow = base::ToNarrow(text, base::Utf8);
    const std::wstring wide = base::ToWide(narrow, base::Utf8);
    benchmark::DoNotOptimize(wide.data());
  }
  // Counts the wide text at 4 bytes a character: 512 groups of 4 give 2048 characters, so 8192
  // bytes a pass.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()) * 4);
}
BENCHMARK(Utf8RoundTrip);

// A log site with nothing attached must cost next to nothing.
void LogWithoutOutputs(benchmark::State& state) {
  const std::wstring name = L"texture.png";
  for (auto _ : state) {
    OE_LOG(L"loaded %s in %d ms\n", name, 12);
  }
}
BENCHMARK(LogWithoutOutputs);

void MemoryStreamSmallWrites(benchmark::State& state) {
  const unsigned char chunk[16] = {};
  for (auto _ : state) {
    // A fresh stream each pass, so growing to 256 x 16 = 4096 bytes is timed too.
    base::MemoryStream s;
    for (int i = 0; i < 256; ++i) s.Write(chunk, sizeof(chunk));
    benchmark::DoNotOptimize(s.Data());
  }
}
BENCHMARK(MemoryStreamSmallWrites);

} // namespace

BENCHMARK_MAIN();
