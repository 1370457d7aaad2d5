#include "Ostrane/Core/Render/HitMask.h"

#include <cstddef>

namespace render {

void HitMask::Resize(uint32_t count, bool keep) {
  const size_t bytes = (static_cast<size_t>(count) + 7) / 8;
  if (count == 0) {
    std::vector<uint8_t>().swap(mBits);
  } else if (keep) {
    mBits.resize(bytes, 0);
    // Bits past the new count in the last kept byte must not resurface when
    // the mask grows again.
    if (count % 8 != 0) mBits[bytes - 1] &= static_cast<uint8_t>((1u << (count % 8)) - 1u);
  } else {
    mBits.assign(bytes, 0);
  }
  mCount = count;
}

} // namespace render
