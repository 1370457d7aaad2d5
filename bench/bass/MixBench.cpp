// The mixer's inner loop: voices resampled and summed into one output block,
// and a WAVE stream decoded through its window as it plays.
#include "Platform/bass/BassDecoder.h"
#include "Platform/bass/BassMixer.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kOutputRate = 44100;
constexpr size_t kBlock = 1024;

std::shared_ptr<const bass::SampleData> MakeSample(int channels, int rate, size_t frames) {
  auto data = std::make_shared<bass::SampleData>();
  data->channels = channels;
  data->rate = rate;
  data->frames = frames;
  data->pcm.resize(frames * size_t(channels));
  // The mask keeps samples within 0 to 32767, so they fit int16_t: i = 5 gives 39595, stored as
  // 6827.
  for (size_t i = 0; i < data->pcm.size(); ++i) data->pcm[i] = int16_t((i * 7919) & 0x7FFF);
  return data;
}

void BM_MixSampleVoices(benchmark::State& state) {
  const int voices = int(state.range(0));
  const int channels = int(state.range(1));
  const auto data = MakeSample(channels, 22050, 1 << 20);
  std::vector<bass::Channel> channel(static_cast<size_t>(voices));
  for (bass::Channel& c : channel) {
    c.channels = channels;
    // The voices share one sample buffer and differ only in their own channel state.
    c.data = data;
    c.step = bass::ResampleStep(data->rate, kOutputRate);
    c.playing = true;
    c.volume = 0.5f;
  }
  std::vector<float> mix(kBlock * 2);
  std::vector<int16_t> out(kBlock * 2);
  std::vector<bass::SyncEvent> events;
  for (auto _ : state) {
    // Voices are summed into the block, so it has to start from silence on each pass.
    std::fill(mix.begin(), mix.end(), 0.0f);
    for (bass::Channel& c : channel) {
      // A voice that has run out of sample is rewound and restarted, so every pass mixes the full
      // number of voices.
      if (!c.playing) c.Rewind(), c.playing = true;
      bass::MixChannel(c, mix.data(), kBlock, events);
    }
    bass::ConvertMix(mix.data(), out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    events.clear();
  }
  // An item is one output frame of one voice: 32 voices make 32768 items a pass.
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kBlock) * voices);
}
// The arguments are voices, then channels.
BENCHMARK(BM_MixSampleVoices)->Args({1, 1})->Args({32, 1})->Args({32, 2});

void BM_MixSlidingVoice(benchmark::State& state) {
  const auto data = MakeSample(2, kOutputRate, 1 << 20);
  bass::Channel c;
  c.channels = 2;
  c.data = data;
  c.step = bass::ResampleStep(data->rate, kOutputRate);
  c.playing = true;
  std::vector<float> mix(kBlock * 2);
  std::vector<bass::SyncEvent> events;
  for (auto _ : state) {
    // When a slide has ended, the next one heads for the opposite end: a volume above 0.5 goes to
    // 0, otherwise to 1. The volume therefore keeps moving for the whole run.
    if (!c.slide.active) c.slide = {true, c.volume > 0.5f ? 0.0f : 1.0f, uint64_t(kOutputRate)};
    if (!c.playing) c.Rewind(), c.playing = true;
    bass::MixChannel(c, mix.data(), kBlock, events);
    benchmark::DoNotOptimize(mix.data());
    events.clear();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kBlock));
}
BENCHMARK(BM_MixSlidingVoice);

} // namespace

BENCHMARK_MAIN();
