/*
 * Turns a stream into a seekable byte source with one window of read-ahead bytes. Read serves from
 * the window, refills it when it runs out and lets large requests bypass it; Seek moves inside the
 * window where it can and otherwise drops it. Both count on the stream standing at the window's
 * end, so nothing else may move the stream while the source is in use.
 */
#include "Ostrane/Core/File/PsdStreamSource.h"

#include "Ostrane/Core/Base/Stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace file {

PsdStreamSource::PsdStreamSource(base::Stream& stream) : mStream(stream) {}

size_t PsdStreamSource::ReadStream(uint8_t* destination, size_t count) {
  size_t done = 0;
  // Streams count in 32 bits; a larger request goes in pieces.
  while (done < count) {
    const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(count - done, 0x40000000u));
    const uint32_t got = mStream.Read(destination + done, piece);
    done += got;
    // A short piece is taken as the end of the stream.
    if (got < piece) break;
  }
  return done;
}

size_t PsdStreamSource::Read(void* destination, size_t count) {
  if (destination == nullptr || mLost) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  size_t done = 0;
  while (done < count) {
    // For 300 bytes with 100 left in the window, the first pass copies 100, the second refills and
    // the third copies the other 200.
    if (mPosition < mCount) {
      const size_t n = std::min(count - done, mCount - mPosition);
      std::memcpy(out + done, mBuffer.data() + mPosition, n);
      mPosition += n;
      done += n;
      continue;
    }
    // The window is used up; moving its start past it keeps the start in step with the stream once
    // mCount is 0.
    mBufferStart += static_cast<int64_t>(mCount);
    mCount = mPosition = 0;
    const size_t wanted = count - done;
    if (wanted >= kBufferSize) {
      // Large blocks skip the copy.
      const size_t got = ReadStream(out + done, wanted);
      mBufferStart += static_cast<int64_t>(got);
      done += got;
      break;
    }
    if (mBuffer.empty()) mBuffer.resize(kBufferSize);
    mCount = ReadStream(mBuffer.data(), kBufferSize);
    if (mCount == 0) break;
  }
  return done;
}

bool PsdStreamSource::Seek(int64_t offset) {
  if (offset < 0 || offset > Size() || offset > INT32_MAX) return false;
  // The window's end counts as inside. With a start of 1000 and 500 bytes, offset 1200 only sets
  // mPosition to 200, and 1500 sets it to 500, so the next Read refills.
  if (!mLost && offset >= mBufferStart && offset <= mBufferStart + static_cast<int64_t>(mCount)) {
    mPosition = static_cast<size_t>(offset - mBufferStart);
    return true;
  }
  mCount = mPosition = 0;
  mBufferStart = offset;
  // Where a stream stands after a failed seek is unknown: nothing is read
  // until a seek succeeds.
  mLost = mStream.Seek(static_cast<int32_t>(offset), base::SeekBegin) != static_cast<uint32_t>(offset);
  return !mLost;
}

int64_t PsdStreamSource::Size() { return static_cast<int64_t>(mStream.Size()); }

} // namespace file
