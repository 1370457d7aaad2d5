#pragma once
// Feeds the Photoshop decoder from any container's stream, so a document
// inside a data archive reads like a loose file. Reads go through a large
// read-ahead buffer: archive streams seek their file before every read, and
// the decoder asks for small blocks.
#include "Ostrane/Core/File/Psd/PsdSource.h"

#include <vector>

namespace base {
class Stream;
}

namespace file {

class PsdStreamSource : public PsdByteSource {
 public:
  static constexpr size_t kBufferSize = 256 * 1024;

  // The stream must outlive the source and starts at position 0.
  explicit PsdStreamSource(base::Stream& stream);

  size_t Read(void* destination, size_t count) override;
  // Only within [0, size]: streams differ in what a seek past the end does.
  bool Seek(int64_t offset) override;
  int64_t Size() override;

 private:
  size_t ReadStream(uint8_t* destination, size_t count);

  base::Stream& mStream;
  std::vector<uint8_t> mBuffer;
  // Invariant: the stream stands at mBufferStart + mCount, and the next
  // byte delivered is mBuffer[mPosition] (mPosition <= mCount).
  int64_t mBufferStart = 0;
  size_t mCount = 0;
  size_t mPosition = 0;
  bool mLost = false;
};

} // namespace file
