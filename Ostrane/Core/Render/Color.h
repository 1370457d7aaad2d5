#pragma once
// A colour as four floats in 0..1, convertible to and from the packed
// 0xAARRGGBB form the vertex formats and the device use.
#include <cstdint>

namespace render {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

  // Each channel is trunc(channel x 255) with only its low 8 bits kept, so
  // values outside 0..1 wrap instead of saturating.
  uint32_t ToPacked() const {
    return (Channel(a) << 24) | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b);
  }

  static Color FromPacked(uint32_t packed) {
    return Color(static_cast<float>((packed >> 16) & 0xFF) / 255.0f, static_cast<float>((packed >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(packed & 0xFF) / 255.0f, static_cast<float>((packed >> 24) & 0xFF) / 255.0f);
  }

 private:
  static uint32_t Channel(float v) {
    // Through a 64-bit integer: out-of-range floats must not make the
    // conversion itself undefined.
    const float scaled = v * 255.0f;
    if (!(scaled > -9.0e18f && scaled < 9.0e18f)) return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(scaled)) & 0xFFu;
  }
};

} // namespace render
