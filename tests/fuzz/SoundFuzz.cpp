// Fuzz entry: a WAVE or Ogg Vorbis file. The decoder either refuses it with
// an error code or delivers bounded frames of its channel count, rewinds,
// and delivers again.
#include "Platform/bass/BassDecoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int error = 0;
  std::unique_ptr<bass::Decoder> decoder =
      bass::OpenDecoder(std::make_unique<bass::MemorySource>(data, size), &error);
  if (!decoder) {
    if (error == 0) __builtin_trap();  // a refusal always says why
    return 0;
  }
  const int channels = decoder->Channels();
  if (channels <= 0 || decoder->Rate() < bass::kMinSourceRate || decoder->Rate() > bass::kMaxSourceRate) {
    __builtin_trap();
  }
  // Read through an exact-size buffer in odd chunks, so a decoder writing
  // more frames than asked shows; then the whole file the way samples load.
  std::vector<int16_t> chunk(static_cast<size_t>(channels) * 333);
  size_t frames = 0;
  while (size_t got = decoder->Read(chunk.data(), 333)) {
    if (got > 333) __builtin_trap();
    frames += got;
    if (frames > bass::kMaxSampleFrames) break;
  }
  if (!decoder->Rewind()) return 0;
  std::shared_ptr<const bass::SampleData> whole = bass::DecodeWhole(*decoder, &error);
  if (whole && whole->pcm.size() != whole->frames * static_cast<size_t>(whole->channels)) __builtin_trap();
  return 0;
}
