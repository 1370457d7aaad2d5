/*
 * Serves small reads from a 4096-byte buffer and sends large ones straight to the source. mOffset
 * is the logical position, and the source stands ahead of it by the bytes still buffered, mCount -
 * mPosition; reads, skips and seeks all keep this relation. The number readers return zero when
 * the data runs out, so callers detect the end through AtEnd or Remaining and not through an
 * error.
 */
#include "Ostrane/Core/File/Psd/PsdReader.h"

#include <cstring>

// Does not seek, so the source must already stand at its first byte.
void PsdReader::Attach(PsdByteSource* source, int64_t length) {
  mSource = source;
  mLength = length;
  mOffset = 0;
  mCount = mPosition = 0;
}

// Call only with the buffer drained, as its content is replaced. The request is capped at the
// bytes left before mLength.
size_t PsdReader::Fill() {
  if (mBuffer.empty()) mBuffer.resize(kBufferSize);
  mPosition = 0;
  mCount = 0;
  if (mOffset >= mLength) return 0;
  const int64_t left = mLength - mOffset;
  const size_t want = left < static_cast<int64_t>(kBufferSize) ? static_cast<size_t>(left) : kBufferSize;
  mCount = mSource->Read(mBuffer.data(), want);
  return mCount;
}

size_t PsdReader::Read(void* destination, size_t count) {
  if (destination == nullptr || count == 0) return 0;
  uint8_t* out = static_cast<uint8_t*>(destination);
  size_t delivered = 0;
  const size_t buffered = mCount - mPosition;
  if (count <= buffered) {
    std::memcpy(out, mBuffer.data() + mPosition, count);
    mPosition += count;
    mOffset += static_cast<int64_t>(count);
    return count;
  }
  if (buffered > 0) {
    std::memcpy(out, mBuffer.data() + mPosition, buffered);
    delivered = buffered;
    mPosition = mCount;
    mOffset += static_cast<int64_t>(buffered);
  }
  size_t rest = count - delivered;
  if (mOffset >= mLength) return delivered;
  if (rest > kBufferSize) {
    // Large reads bypass the buffer; the source is already at mOffset
    // because the buffer was drained.
    mCount = mPosition = 0;
    const size_t n = mSource->Read(out + delivered, rest);
    mOffset += static_cast<int64_t>(n);
    return delivered + n;
  }
  // The rest fits one buffer, so a single refill is enough. With 10 bytes buffered and 100 asked,
  // 90 come from the new buffer and mPosition becomes 90.
  if (Fill() == 0) return delivered;
  const size_t n = rest < mCount ? rest : mCount;
  std::memcpy(out + delivered, mBuffer.data(), n);
  mPosition = n;
  mOffset += static_cast<int64_t>(n);
  return delivered + n;
}

int64_t PsdReader::Skip(int64_t count) {
  if (count <= 0) return 0;
  const int64_t buffered = static_cast<int64_t>(mCount - mPosition);
  if (count <= buffered) {
    mPosition += static_cast<size_t>(count);
    mOffset += count;
    return count;
  }
  // Dropping the buffered bytes brings mOffset level with the source.
  mOffset += buffered;
  mCount = mPosition = 0;
  const int64_t rest = count - buffered;
  // Past the end the offset still advances so callers that compare offsets
  // see the skip as done; every later read then delivers nothing.
  if (mOffset + rest >= mLength) {
    mOffset = mOffset + rest > mLength ? mLength : mOffset + rest;
    mSource->Seek(mOffset);
    return count;
  }
  mOffset += rest;
  mSource->Seek(mOffset);
  return count;
}

void PsdReader::SeekTo(int64_t offset) {
  if (offset >= mOffset) {
    MoveTo(offset);
    return;
  }
  if (offset < 0) offset = 0;
  const int64_t back = mOffset - offset;
  // Bytes already delivered from the current buffer are still in it, so a short step back needs no
  // seek: from mPosition 100, going back 40 gives 60.
  if (back <= static_cast<int64_t>(mPosition)) {
    mPosition -= static_cast<size_t>(back);
    mOffset = offset;
    return;
  }
  mCount = mPosition = 0;
  mOffset = offset;
  mSource->Seek(offset);
}

uint8_t PsdReader::U8() {
  if (mPosition < mCount) {
    ++mOffset;
    return mBuffer[mPosition++];
  }
  uint8_t v = 0;
  return Read(&v, 1) == 1 ? v : 0;
}

uint16_t PsdReader::U16() {
  uint8_t b[2];
  if (Read(b, 2) != 2) return 0;
  return static_cast<uint16_t>(b[0] << 8 | b[1]);
}

int32_t PsdReader::I32() {
  uint8_t b[4];
  // A partial read still uses up the bytes it got.
  if (Read(b, 4) != 4) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                              static_cast<uint32_t>(b[2]) << 8 | b[3]);
}

double PsdReader::F64() {
  uint8_t b[8];
  if (Read(b, 8) != 8) return 0.0;
  uint64_t bits = 0;
  for (uint8_t c : b) bits = bits << 8 | c;
  double v;
  // Copying the bits is the defined way to reinterpret them as a double.
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

uint32_t PsdReader::ColorRecord() {
  const int16_t space = I16();
  int16_t components[4];
  for (int16_t& c : components) {
    uint8_t b[2] = {0, 0};
    Read(b, 2);
    c = static_cast<int8_t>(b[0]);
  }
  return PsdColorToArgb(space, components);
}

int32_t PsdReader::BlendKey() { return PsdBlendModeFromKey(U32()); }
