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
  explicit HitMask(uint32_t bits) { Resize(bits); }

  // With `keep`, the leading bytes both sizes share survive; every other
  // bit is clear. A count of 0 frees the array.
  void Resize(uint32_t bits, bool keep = false);
  void Clear() { Resize(0); }

  // Bits beyond the count read as clear and are never written.
  bool Test(uint32_t bit) const { return bit < mBits && ((mBytes[bit >> 3] >> (bit & 7)) & 1u) != 0; }
  void Set(uint32_t bit) {
    if (bit < mBits) mBytes[bit >> 3] |= static_cast<uint8_t>(1u << (bit & 7));
  }
  void Set(bool value, uint32_t bit) {
    if (value) {
      Set(bit);
    } else if (bit < mBits) {
      mBytes[bit >> 3] &= static_cast<uint8_t>(~(1u << (bit & 7)));
    }
  }

  // Sets bits first .. first + count - 1 where hit(i) is true for the i-th
  // of them, writing whole bytes: the fill of a picture row. Bits past the
  // count are left alone; bits already set stay set.
  template <class Hit>
  void SetRun(uint32_t first, uint32_t count, Hit hit) {
    if (first >= mBits) return;
    if (count > mBits - first) count = mBits - first;
    uint8_t* byte = mBytes.data() + (first >> 3);
    uint32_t shift = first & 7;
    uint32_t bits = *byte;
    for (uint32_t i = 0; i < count; ++i) {
      bits |= static_cast<uint32_t>(hit(i) ? 1u : 0u) << shift;
      if (++shift == 8) {
        *byte++ = static_cast<uint8_t>(bits);
        shift = 0;
        bits = i + 1 < count ? *byte : 0;
      }
    }
    if (shift != 0) *byte = static_cast<uint8_t>(bits);
  }

  uint32_t BitCount() const { return mBits; }
  bool IsEmpty() const { return mBits == 0; }
  const std::vector<uint8_t>& Bytes() const { return mBytes; }

 private:
  uint32_t mBits = 0;
  std::vector<uint8_t> mBytes;
};

} // namespace render
