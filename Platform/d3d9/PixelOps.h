#pragma once
// 8-bit pixel arithmetic shared by every drawing road of the rasteriser. The
// general path, the blit fast path and the SIMD spans all reduce to these
// formulas, which is what makes their pixels identical.
#include <cstdint>

namespace d3d9::raster {

// round(x / 255) for 0 <= x <= 65535.
inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// round(a * b / 255) for bytes.
inline uint32_t Mul8(uint32_t a, uint32_t b) { return Div255(a * b); }

inline uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Per-channel product; a white modulator leaves the colour as it is.
inline uint32_t Modulate(uint32_t c, uint32_t m) {
  return Pack(Mul8(c >> 24, m >> 24), Mul8(Channel(c, 16), Channel(m, 16)), Mul8(Channel(c, 8), Channel(m, 8)),
              Mul8(c & 0xFF, m & 0xFF));
}

// A float colour component (0..1) as a byte, rounded, clamped.
inline uint32_t ToByte(float f) {
  float s = f * 255.0f + 0.5f;
  if (!(s > 0.0f)) return 0; // also NaN
  if (s >= 255.0f) return 255;
  return static_cast<uint32_t>(s);
}

// The blend configurations the span kernels know; anything else goes through
// the generic factor evaluation.
enum class BlendKind : uint8_t {
  Opaque,   // blending off: the source replaces the target
  Alpha,    // colour SRCALPHA / INVSRCALPHA, alpha ONE / ONE
  Additive, // colour SRCALPHA / ONE, alpha ONE / ONE
  Generic,
};

// Blend factors as device enumerations (D3DBLEND values).
struct BlendFactors {
  uint32_t src = 2;  // ONE
  uint32_t dst = 1;  // ZERO
  uint32_t srcAlpha = 2;
  uint32_t dstAlpha = 1;
};

// One pixel through the general factor blend: x = s*fs + d*fd per channel,
// rounded once and saturated. Matches the span kernels for the kinds above.
uint32_t BlendGeneric(uint32_t src, uint32_t dst, const BlendFactors& f);

// src[i] modulated by `mod` and blended into dst[i] for n pixels.
void BlendSpan(BlendKind kind, const BlendFactors& factors, const uint32_t* src, uint32_t mod, uint32_t* dst, int n);

// The same span with the scalar formulas only (reference for tests and the
// path used where SIMD is not worth it).
void BlendSpanScalar(BlendKind kind, const BlendFactors& factors, const uint32_t* src, uint32_t mod, uint32_t* dst,
                     int n);

} // namespace d3d9::raster
