// Fuzz entry: one picture of the format this target is built for
// (OSTRANE_FUZZ_PICTURE_EXT, e.g. L".png"). A picture the loader accepts
// must fill exactly its declared size, every mip level included.
#include "Ostrane/Core/Base/MemoryStream.h"
#include "Ostrane/Core/Render/HitMask.h"
#include "Ostrane/Core/Render/ImageData.h"
#include "Ostrane/Core/Render/ImageLoader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#ifndef OSTRANE_FUZZ_PICTURE_EXT
#error "OSTRANE_FUZZ_PICTURE_EXT names the picture extension"
#endif

namespace {

// DevIL's PNG and GIF readers lose a few small blocks on some damaged
// files; those leaks are the library's and bounded per file.
struct DevilLeaksIgnored {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler mDisabler;
#endif
};

// Rows of the level as the texture would lock them: pixels, or rows of
// 4 x 4 blocks. The buffer is exactly that large, so a write past the
// declared size is caught.
struct Level {
  uint32_t pitch = 0;
  std::vector<uint8_t> bytes;
  Level(int32_t kind, uint32_t width, uint32_t height) {
    if (kind == render::ImageKindPixels) {
      pitch = width * 4;
      bytes.resize(static_cast<size_t>(pitch) * height);
    } else {
      pitch = (width + 3) / 4 * (kind == render::ImageKindDxt1 ? 8u : 16u);
      bytes.resize(static_cast<size_t>(pitch) * ((height + 3) / 4));
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  DevilLeaksIgnored ignored;
  base::MemoryStream stream(data, static_cast<uint32_t>(size));
  const std::wstring extension = OSTRANE_FUZZ_PICTURE_EXT;
  std::unique_ptr<render::ImageData> picture = render::ImageLoader::Instance()->Decode(&stream, &extension, nullptr);
  if (!picture) return 0;
  const int32_t width = picture->Width(), height = picture->Height();
  if (width <= 0 || height <= 0 || width > render::kMaxImageSide || height > render::kMaxImageSide) __builtin_trap();
  Level top(picture->Kind(), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  render::HitMask mask(static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
  if (picture->Fill(top.pitch, top.bytes.data(), mask) != OE_OK) return 0;
  for (int32_t level = 1; level < picture->MipLevels(); ++level) {
    const uint32_t w = std::max(1u, static_cast<uint32_t>(width) >> level);
    const uint32_t h = std::max(1u, static_cast<uint32_t>(height) >> level);
    Level mip(picture->Kind(), w, h);
    if (picture->FillLevel(static_cast<uint32_t>(level), mip.pitch, mip.bytes.data()) != OE_OK) break;
  }
  return 0;
}
