#include "Ostrane/Core/Render/CommandBuffer.h"

namespace render {

void CommandBuffer::Resize(uint32_t needed, bool keep) {
  const uint32_t grown = static_cast<uint32_t>(static_cast<double>(Size()) * 1.5);
  uint32_t size = needed < grown ? grown : needed + 1024u;
  // Near the 4 GiB end the extra kilobyte would wrap; the need itself is
  // what must fit.
  if (size < needed) size = needed;
  base::MemoryStream::Resize(size, keep);
}

uint32_t CommandBuffer::Read(void* buffer, uint32_t count) {
  const uint32_t position = Position();
  if (position >= mReadLimit) return 0;
  if (count > mReadLimit - position) count = mReadLimit - position;
  return base::MemoryStream::Read(buffer, count);
}

} // namespace render
