/*
 * Reads and writes at one shared position in an owned heap buffer, which Resize replaces whenever
 * its size changes.
 */
#include "Ostrane/Core/Base/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace base {

MemoryStream::MemoryStream(const void* data, uint32_t size) {
  Resize(size, false);
  if (size && data) std::memcpy(mBuffer, data, size);
  mPosition = 0;
}

MemoryStream::~MemoryStream() { delete[] mBuffer; }

uint32_t MemoryStream::Read(void* buffer, uint32_t count) {
  // Cannot wrap, as position <= size. With size 10 and position 8, a request for 5 bytes yields 2.
  const uint32_t n = std::min(count, mSize - mPosition);
  if (n == 0 || !buffer) return 0;
  std::memcpy(buffer, mBuffer + mPosition, n);
  mPosition += n;
  return n;
}

uint32_t MemoryStream::Write(const void* buffer, uint32_t count) {
  if (count == 0 || !buffer) return 0;
  // Compared by subtraction because mPosition + count could wrap in 32 bits.
  if (count > 0xFFFFFFFFu - mPosition) return 0;
  if (mSize - mPosition < count) Resize(mPosition + count, true);
  std::memcpy(mBuffer + mPosition, buffer, count);
  mPosition += count;
  return count;
}

uint32_t MemoryStream::Seek(int32_t offset, int origin) {
  mPosition = SeekPosition(mPosition, mSize, offset, origin);
  return mPosition;
}

void MemoryStream::Resize(uint32_t size, bool keep) {
  // Allocated before the old block is freed, so the old bytes can be copied and a throwing new
  // leaves the stream unchanged.
  unsigned char* block = size ? new unsigned char[size] : nullptr;
  if (keep && mBuffer && block) std::memcpy(block, mBuffer, std::min(mSize, size));
  delete[] mBuffer;
  mBuffer = block;
  mSize = size;
  if (mPosition > mSize) mPosition = mSize;
}

} // namespace base
