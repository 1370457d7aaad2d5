#pragma once
// One bit per pixel telling whether the pixel is opaque enough to be hit.
// Pixel (x, y) of a picture of width w is bit x + y * w; bit i is bit
// (i mod 8) of byte i / 8, least significant bit first.
#include <cstdint>
#include <vector>

namespace render {

class HitMask {
 public:
  HitMask() = default;
  explicit HitMask(uint32_t count) { Resize(count, false); }

  // With `keep`, the leading bytes both sizes share survive; every other
  // bit is clear. A count of 0 frees the array.
  void Resize(uint32_t count, bool keep);

  // Bits beyond the count read as clear and are never written.
  bool Test(uint32_t bit) const { return bit < mCount && ((mBits[bit >> 3] >> (bit & 7)) & 1u) != 0; }
  void Set(bool value, uint32_t bit) {
    if (bit >= mCount) return;
    const uint8_t flag = static_cast<uint8_t>(1u << (bit & 7));
    if (value) {
      mBits[bit >> 3] |= flag;
    } else {
      mBits[bit >> 3] &= static_cast<uint8_t>(~flag);
    }
  }

  uint32_t Count() const { return mCount; }
  bool IsEmpty() const { return mCount == 0; }
  const uint8_t* Data() const { return mBits.data(); }
  uint32_t ByteCount() const { return static_cast<uint32_t>(mBits.size()); }

 private:
  uint32_t mCount = 0;
  std::vector<uint8_t> mBits;
};

} // namespace render
