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

} // namespace render
