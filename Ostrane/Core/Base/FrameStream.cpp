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
  int64_t position = mPosition;
  switch (origin) {
    case SeekBegin: position = offset; break;
    case SeekCurrent: position = static_cast<int64_t>(mPosition) + offset; break;
    case SeekEnd: position = static_cast<int64_t>(mSize) + offset; break;
    default: break;
  }
  mPosition = static_cast<uint32_t>(std::clamp<int64_t>(position, 0, mSize));
  return mPosition;
}

} // namespace base
