#pragma once
#include "Ostrane/Core/Base/Stream.h"

namespace base {

// A read-only window onto bytes [offset, offset + size) of another stream.
// It seeks the parent before every read, so several windows may share one
// parent; the parent's position means nothing between reads.
class FrameStream : public Stream {
 public:
  FrameStream(Stream* parent, bool ownsParent, uint32_t offset, uint32_t size);
  FrameStream(const FrameStream&) = delete;
  FrameStream& operator=(const FrameStream&) = delete;
  ~FrameStream() override;

  bool IsEnd() const override { return mPosition == mSize; }
  uint32_t Size() const override { return mSize; }
  // Short reads of the parent come through as short counts.
  uint32_t Read(void* buffer, uint32_t count) override;
  uint32_t Write(const void*, uint32_t) override { return 0; }
  uint32_t Seek(int32_t offset, int origin) override;

 private:
  Stream* mParent;
  bool mOwnsParent;
  uint32_t mOffset;
  uint32_t mPosition = 0;
  uint32_t mSize;
};

} // namespace base
