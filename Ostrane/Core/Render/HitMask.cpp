#include "Ostrane/Core/Render/HitMask.h"

#include <cstddef>

namespace render {

void HitMask::Resize(uint32_t bits, bool keep) {
  const size_t bytes = (static_cast<size_t>(bits) + 7) / 8;
  if (bits == 0) {
    std::vector<uint8_t>().swap(mBytes);
  } else if (keep) {
    mBytes.resize(bytes, 0);
    // Bits past the new count in the last kept byte must not resurface when
    // the mask grows again.
    if (bits % 8 != 0) mBytes[bytes - 1] &= static_cast<uint8_t>((1u << (bits % 8)) - 1u);
  } else {
    mBytes.assign(bytes, 0);
  }
  mBits = bits;
}

} // namespace render
