#include "Ostrane/Core/Base/FrameStream.h"

#include <algorithm>

namespace base {

FrameStream::FrameStream(Stream* parent, bool ownsParent, uint32_t offset, uint32_t size)
    : mParent(parent), mOwnsParent(ownsParent), mOffset(offset), mSize(size) {}

FrameStream::~FrameStream() {
  if (mOwnsParent) delete mParent;
}

uint32_t FrameStream::Read(void* buffer, uint32_t count) {
  const uint32_t n = std::min(count, mSize - mPosition);
  if (n == 0 || !mParent) return 0;
  const uint32_t target = mOffset + mPosition;
  // A window past what the parent can seek to reads nothing rather than the
  // parent's bytes at some other place.
  if (target < mOffset || mParent->Seek(static_cast<int32_t>(target), SeekBegin) != target) return 0;
  const uint32_t got = std::min(mParent->Read(buffer, n), n);
  mPosition += got;
  return got;
}

uint32_t FrameStream::Seek(int32_t offset, int origin) {
  mPosition = SeekPosition(mPosition, mSize, offset, origin);
  return mPosition;
}

} // namespace base
