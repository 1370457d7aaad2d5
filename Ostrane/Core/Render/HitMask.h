#pragma once
// One bit per pixel: pixel (x, y) of a picture of width w is bit x + y * w,
// least significant bit first within each byte.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

class HitMask {
 public:
  // Old bits are dropped; every bit starts clear.
  void Resize(uint32_t bits) {
    mBits = bits;
    mBytes.assign((static_cast<size_t>(bits) + 7) / 8, 0);
  }
  void Clear() {
    mBits = 0;
    mBytes.clear();
  }
  void Set(uint32_t bit) {
    if (bit < mBits) mBytes[bit >> 3] |= static_cast<uint8_t>(1u << (bit & 7));
  }
  bool Test(uint32_t bit) const { return bit < mBits && (mBytes[bit >> 3] >> (bit & 7)) & 1u; }
  uint32_t BitCount() const { return mBits; }
  bool IsEmpty() const { return mBits == 0; }
  const std::vector<uint8_t>& Bytes() const { return mBytes; }

 private:
  uint32_t mBits = 0;
  std::vector<uint8_t> mBytes;
};

} // namespace render
