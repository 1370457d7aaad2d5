#include "Ostrane/Core/File/PsdStreamSource.h"

#include "Ostrane/Core/Base/Stream.h"

#include <algorithm>
#include <cstdint>

namespace file {

size_t PsdStreamSource::Read(void* destination, size_t count) {
  if (destination == nullptr) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  size_t done = 0;
  // Streams count in 32 bits; a larger request goes in pieces.
  while (done < count) {
    const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(count - done, 0x40000000u));
    const uint32_t got = mStream.Read(out + done, piece);
    done += got;
    if (got < piece) break;
  }
  return done;
}

bool PsdStreamSource::Seek(int64_t offset) {
  if (offset < 0 || offset > Size() || offset > INT32_MAX) return false;
  return mStream.Seek(static_cast<int32_t>(offset), base::SeekBegin) == static_cast<uint32_t>(offset);
}

int64_t PsdStreamSource::Size() { return static_cast<int64_t>(mStream.Size()); }

} // namespace file
