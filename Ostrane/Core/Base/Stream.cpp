/*
 * Implements the shared helpers on top of the abstract Stream. SeekPosition does the clamped
 * arithmetic for a seek, CopyStream moves data through a temporary buffer, and ReadString takes
 * its length from ReadUInt32 before reading the bytes. The copy and string helpers measure what is
 * left through Remaining, so they depend on Seek and Size agreeing.
 */
#include "Ostrane/Core/Base/Stream.h"

#include <algorithm>
#include <vector>

namespace base {

namespace {

constexpr uint32_t kCopyChunk = 1048576;

uint32_t Remaining(Stream& stream) {
  // A zero offset from the current place asks for the position without moving.
  const uint32_t position = stream.Seek(0, SeekCurrent);
  const uint32_t size = stream.Size();
  return size > position ? size - position : 0;
}

} // namespace

uint32_t SeekPosition(uint32_t position, uint32_t size, int32_t offset, int origin) {
  // 64-bit arithmetic keeps a negative result negative until the clamp: position 10 with offset
  // -20 gives -10, hence 0.
  int64_t target = position;
  switch (origin) {
    case SeekBegin: target = offset; break;
    case SeekCurrent: target = static_cast<int64_t>(position) + offset; break;
    case SeekEnd: target = static_cast<int64_t>(size) + offset; break;
    default: break;
  }
  return static_cast<uint32_t>(std::clamp<int64_t>(target, 0, size));
}

OEResultEnum CopyStream(Stream& destination, Stream& source, uint32_t count) {
  if (count == 0) return OE_OK;
  uint32_t amount = std::min(count, Remaining(source));
  if (count == kCopyWholeStream) {
    amount = source.Size();
    source.Seek(0, SeekBegin);
  }
  if (amount == 0) return OE_OK;
  std::vector<unsigned char> buffer(std::min(amount, kCopyChunk));
  uint32_t chunk = static_cast<uint32_t>(buffer.size());
  while (amount > 0) {
    const uint32_t got = source.Read(buffer.data(), chunk);
    // Short reads are fine and the loop goes on; only a read of nothing fails.
    if (got == 0) return OE_FAIL;
    if (destination.Write(buffer.data(), got) != got) return OE_FAIL;
    amount -= std::min(got, amount);
    chunk = std::min(chunk, amount);
  }
  return OE_OK;
}

OEResultEnum ReadUInt32(Stream& stream, uint32_t& value) {
  unsigned char bytes[4] = {};
  if (stream.Read(bytes, 4) != 4) return OE_FAIL;
  // Widening before the shift keeps a high fourth byte out of the sign bit.
  value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
          (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return OE_OK;
}

OEResultEnum ReadString(Stream& stream, std::string& value) {
  value.clear();
  uint32_t count = 0;
  OE_RETURN_IF_FAILED(ReadUInt32(stream, count));
  if (count == 0) return OE_OK;
  // A damaged count must not size a buffer beyond the data actually there.
  if (count > Remaining(stream)) return OE_FAIL;
  value.resize(count);
  if (stream.Read(&value[0], count) != count) {
    value.clear();
    return OE_FAIL;
  }
  return OE_OK;
}

} // namespace base
