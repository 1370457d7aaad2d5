#pragma once
#include "Ostrane/Core/Base/Stream.h"

namespace base {

// A growable byte buffer. Invariant: position <= size, and the buffer is
// exactly size bytes long (null when empty).
class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  // Copies the block; the position starts at 0.
  MemoryStream(const void* data, uint32_t size);
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  ~MemoryStream() override;

  bool IsEnd() const override { return mPosition == mSize; }
  uint32_t Size() const override { return mSize; }
  uint32_t Read(void* buffer, uint32_t count) override;
  // Grows through Resize when the bytes do not fit. Takes nothing when the
  // end would pass 4 GiB.
  uint32_t Write(const void* buffer, uint32_t count) override;
  // Clamped to [0, size]; from the end, the position is size + offset. An
  // unknown origin leaves the position as it is.
  uint32_t Seek(int32_t offset, int origin) override;

  // With `keep`, the leading min(old, new) bytes survive; otherwise the
  // content is undefined. Lowers the position to the new size when needed.
  virtual void Resize(uint32_t size, bool keep);

  const unsigned char* Data() const { return mBuffer; }
  unsigned char* Data() { return mBuffer; }
  uint32_t Position() const { return mPosition; }

 protected:
  unsigned char* mBuffer = nullptr;
  uint32_t mPosition = 0;
  uint32_t mSize = 0;
};

} // namespace base
