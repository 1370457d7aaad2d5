#pragma once
// Little-endian field helpers shared by the animation and mesh-library
// readers. Counts from a file are checked against RemainingBytes before
// anything is sized by them.
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Base/Stream.h"

#include <cstdint>
#include <cstring>

namespace animation {

inline uint32_t RemainingBytes(base::Stream& stream) {
  const uint32_t position = stream.Seek(0, base::SeekCurrent);
  const uint32_t size = stream.Size();
  return size > position ? size - position : 0;
}

inline uint32_t LoadLE32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

inline float LoadLEFloat(const uint8_t* bytes) {
  const uint32_t bits = LoadLE32(bytes);
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

inline OEResultEnum ReadFloat(base::Stream& stream, float& value) {
  uint32_t bits = 0;
  OE_RETURN_IF_FAILED(base::ReadUInt32(stream, bits));
  std::memcpy(&value, &bits, sizeof(value));
  return OE_OK;
}

// True when `count` records of `recordSize` bytes can still come from the
// stream; a damaged count then never sizes an allocation.
inline bool CanHold(base::Stream& stream, uint32_t count, uint32_t recordSize) {
  return static_cast<uint64_t>(count) * recordSize <= RemainingBytes(stream);
}

} // namespace animation
