/*
 * Adapts the platform file's result code and byte count to the stream's single count, which may be
 * short.
 */
#include "Ostrane/Core/Base/FileStream.h"

namespace base {

uint32_t FileStream::Read(void* buffer, uint32_t count) {
  uint32_t done = 0;
  return mFile.Read(buffer, count, &done) == OE_OK ? done : 0;
}

uint32_t FileStream::Write(const void* buffer, uint32_t count) {
  uint32_t done = 0;
  return mFile.Write(buffer, count, &done) == OE_OK ? done : 0;
}

} // namespace base
