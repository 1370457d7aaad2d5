#pragma once
// The byte-stream interface every container hands out. Sizes, positions and
// offsets are 32-bit; a stream is deleted through the virtual destructor by
// whoever received it.
#include "Ostrane/Core/Base/Result.h"

#include <cstdint>
#include <string>

namespace base {

enum SeekOrigin : int {
  SeekBegin = 0,
  SeekCurrent = 1,
  SeekEnd = 2,
};

class Stream {
 public:
  // A file stream never reports its end; readers rely on Size or short reads.
  virtual bool IsEnd() const { return false; }
  virtual uint32_t Size() const = 0;
  virtual ~Stream() = default;
  // Both return how many bytes moved.
  virtual uint32_t Read(void* buffer, uint32_t count) = 0;
  virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
  // Returns the new position.
  virtual uint32_t Seek(int32_t offset, int origin) = 0;
};

// Where a Seek lands in a stream of `size` bytes standing at `position`:
// clamped to [0, size]; from the end, size + offset. An unknown origin
// leaves the position as it is.
uint32_t SeekPosition(uint32_t position, uint32_t size, int32_t offset, int origin);

constexpr uint32_t kCopyWholeStream = 0xFFFFFFFFu;

// Copies `count` bytes from the source's position, or the whole source from
// its start for kCopyWholeStream; a count beyond the source's end copies what
// remains. OE_FAIL when the destination takes fewer bytes than offered or the
// source stops delivering before its size says it should.
OEResultEnum CopyStream(Stream& destination, Stream& source, uint32_t count);

// Little-endian 4-byte value; OE_FAIL on a short read.
OEResultEnum ReadUInt32(Stream& stream, uint32_t& value);

// A 4-byte byte count followed by that many bytes. OE_FAIL (string left
// empty) when the count is more than the stream still holds or the bytes
// come short.
OEResultEnum ReadString(Stream& stream, std::string& value);

} // namespace base
