#pragma once
// Feeds the Photoshop decoder from any container's stream, so a document
// inside a data archive reads like a loose file.
#include "Ostrane/Core/File/Psd/PsdSource.h"

namespace base {
class Stream;
}

namespace file {

class PsdStreamSource : public PsdByteSource {
 public:
  // The stream must outlive the source.
  explicit PsdStreamSource(base::Stream& stream) : mStream(stream) {}

  size_t Read(void* destination, size_t count) override;
  // Only within [0, size]: streams differ in what a seek past the end does.
  bool Seek(int64_t offset) override;
  int64_t Size() override;

 private:
  base::Stream& mStream;
};

} // namespace file
