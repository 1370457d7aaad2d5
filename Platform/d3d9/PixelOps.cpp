/*
 * Blends a row of 32-bit source pixels, each first multiplied by the colour `mod`, into a target
 * row. BlendSpan picks the path: a plain copy, SIMD code for opaque, alpha and additive spans, or
 * the scalar loop for free factor combinations. SpanSimd takes eight pixels at a time where the
 * processor has AVX2 and four otherwise, with the remainder handled as a partial group. The scalar
 * and SIMD versions of a blend state the same formula twice, so a change to one has to be made in
 * the other.
 */
#include "Platform/d3d9/PixelOps.h"
#include "Platform/d3d9/BlendAvx2.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <cstring>

namespace d3d9::raster {

namespace {

// Factors are bytes with 255 standing for one. For the alpha channel the caller passes the two
// alphas as the channel values, so the colour factors then act as alpha factors. Unlisted numbers
// count as ZERO.
uint32_t FactorByte(uint32_t factor, uint32_t channelSrc, uint32_t channelDst, uint32_t srcA, uint32_t dstA) {
  switch (factor) {
  case 1: return 0;                  // ZERO
  case 2: return 255;                // ONE
  case 3: return channelSrc;         // SRCCOLOR
  case 4: return 255 - channelSrc;   // INVSRCCOLOR
  case 5: return srcA;               // SRCALPHA
  case 6: return 255 - srcA;         // INVSRCALPHA
  case 7: return dstA;               // DESTALPHA
  case 8: return 255 - dstA;         // INVDESTALPHA
  case 9: return channelDst;         // DESTCOLOR
  case 10: return 255 - channelDst;  // INVDESTCOLOR
  default: return 0;
  }
}

// The sum can reach twice 65025 (255 * 255), so it is clamped before the division: 200 and 100,
// both with factor 255, give 76500 and therefore 255.
inline uint32_t Combine(uint32_t s, uint32_t fs, uint32_t d, uint32_t fd) {
  uint32_t x = s * fs + d * fd;
  return x >= 65025 ? 255 : Div255(x);
}

// The weights add up to 255, so colours cannot overflow: alpha 128 with source 200 over target 100
// gives 38300 / 255, rounded to 150. Alpha is not weighted but added, and needs the clamp.
inline uint32_t BlendAlpha(uint32_t s, uint32_t d) {
  uint32_t a = s >> 24;
  uint32_t ia = 255 - a;
  uint32_t r = Div255(Channel(s, 16) * a + Channel(d, 16) * ia);
  uint32_t g = Div255(Channel(s, 8) * a + Channel(d, 8) * ia);
  uint32_t b = Div255((s & 0xFF) * a + (d & 0xFF) * ia);
  uint32_t outA = a + (d >> 24);
  return Pack(outA > 255 ? 255 : outA, r, g, b);
}

inline uint32_t AddSat(uint32_t a, uint32_t b) { return a + b > 255 ? 255 : a + b; }

// The source is scaled by its alpha before the sum: 200 at alpha 128 counts as 100, and on a
// target of 180 the result stops at 255.
inline uint32_t BlendAdditive(uint32_t s, uint32_t d) {
  uint32_t a = s >> 24;
  return Pack(AddSat(a, d >> 24), AddSat(Mul8(Channel(s, 16), a), Channel(d, 16)),
              AddSat(Mul8(Channel(s, 8), a), Channel(d, 8)), AddSat(Mul8(s & 0xFF, a), d & 0xFF));
}

// Eight 16-bit lanes: round(a * b / 255).
// ((x + 128) * 257) >> 16 equals Div255's (t + (t >> 8)) >> 8 for every
// t = x + 128 below 2^16, in two instructions.
inline __m128i Div255x8(__m128i x) {
  // Lanes may hold at most 65025, the largest byte product, so that adding 128 stays within 16
  // bits. The high multiply must be the unsigned one, as lanes above 32767 would otherwise be read
  // as negative.
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

inline __m128i Mul8x8(__m128i a, __m128i b) { return Div255x8(_mm_mullo_epi16(a, b)); }

// Once bytes are widened, alpha is lane 3 of each pixel's four; it is copied over the other three
// so that one multiply scales a whole pixel.
inline __m128i BroadcastAlpha(__m128i px16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Four modulated source pixels.
inline __m128i ModulateX4(__m128i s, __m128i mod16, bool white) {
  // Multiplying by 255 and dividing by 255 changes nothing, so the shortcut gives the same pixels.
  if (white) return s;
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = Mul8x8(_mm_unpacklo_epi8(s, zero), mod16);
  __m128i hi = Mul8x8(_mm_unpackhi_epi8(s, zero), mod16);
  return _mm_packus_epi16(lo, hi);
}

// Values that stay the same for a whole span, computed once before its loop. `mod16` holds the
// colour twice as 16-bit lanes, to line up with the two pixels of a widened half.
struct SpanConstants {
  __m128i zero, mod16, alphaMask, ones;
  bool white;
  explicit SpanConstants(uint32_t mod) {
    zero = _mm_setzero_si128();
    const __m128i modLane = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(mod)), zero);
    mod16 = _mm_unpacklo_epi64(modLane, modLane);
    alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    ones = _mm_set1_epi16(255);
    white = mod == 0xFFFFFFFFu;
  }
};

// Four pixels: raw source s against target d; false where d stays as it is.
template <BlendKind K>
inline bool BlendValues(const SpanConstants& c, __m128i s, __m128i d, __m128i& out) {
  s = ModulateX4(s, c.mod16, c.white);
  if (K == BlendKind::Opaque) {
    out = s;
    return true;
  }
  // Whole groups of transparent or (for alpha) opaque pixels need no arithmetic.
  const __m128i sa = _mm_and_si128(s, c.alphaMask);
  // With alpha 0 in all four pixels, both blends would return d unchanged, so the caller can skip
  // the store.
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, c.zero)) == 0xFFFF) return false;
  // Additive has no such shortcut, because the target still shows through an opaque source.
  if (K == BlendKind::Alpha && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, c.alphaMask)) == 0xFFFF) {
    out = s;
    return true;
  }
  const __m128i slo = _mm_unpacklo_epi8(s, c.zero);
  const __m128i shi = _mm_unpackhi_epi8(s, c.zero);
  const __m128i alo = BroadcastAlpha(slo);
  const __m128i ahi = BroadcastAlpha(shi);
  __m128i rgb;
  if (K == BlendKind::Alpha) {
    const __m128i dlo = _mm_unpacklo_epi8(d, c.zero);
    const __m128i dhi = _mm_unpackhi_epi8(d, c.zero);
    // Both products together are at most 255 * 255, so the sum fits an unsigned 16-bit lane.
    const __m128i xlo = _mm_add_epi16(_mm_mullo_epi16(slo, alo), _mm_mullo_epi16(dlo, _mm_sub_epi16(c.ones, alo)));
    const __m128i xhi = _mm_add_epi16(_mm_mullo_epi16(shi, ahi), _mm_mullo_epi16(dhi, _mm_sub_epi16(c.ones, ahi)));
    rgb = _mm_packus_epi16(Div255x8(xlo), Div255x8(xhi));
  } else {
    const __m128i add = _mm_packus_epi16(Mul8x8(slo, alo), Mul8x8(shi, ahi));
    rgb = _mm_adds_epu8(add, d);
  }
  // The alpha byte in `rgb` went through the colour formula and is replaced by the saturated sum
  // of both alphas. The addition covers all bytes, but the mask keeps only alpha.
  const __m128i alpha = _mm_and_si128(_mm_adds_epu8(s, d), c.alphaMask);
  out = _mm_or_si128(_mm_andnot_si128(c.alphaMask, rgb), alpha);
  return true;
}

// Four pixels: source at src, target at dst (both unaligned).
template <BlendKind K>
inline void BlendGroup(const SpanConstants& c, const uint32_t* src, uint32_t* dst) {
  __m128i out;
  // Opaque does not depend on the target, so the load is left out.
  const __m128i d = K == BlendKind::Opaque ? c.zero : _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  if (BlendValues<K>(c, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), d, out))
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
}

// A whole span with AVX2: groups of eight, then the last 1 .. 7 pixels as
// one group with masked loads and stores (nothing outside the span is read
// or written; lanes are independent, so this is the padded group's result).
template <BlendKind K>
__attribute__((target("avx2"))) void SpanAvx2(const uint32_t* src, uint32_t mod, uint32_t* dst, int n) {
  // The attribute allows AVX2 instructions in this function alone, so it may run only after
  // HasAvx2 has returned true.
  const __m256i mod16 = _mm256_broadcastsi128_si256(SpanConstants(mod).mod16);
  const bool white = mod == 0xFFFFFFFFu;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i out;
    if (avx2::Blend8<K, false>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), mod16, white, dst + i,
                         mod16, out))
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
  }
  if (i < n) {
    // A lane is selected when its number is below the remainder: with n = 11, three pixels are
    // left and lanes 0, 1 and 2 are set.
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    __m256i out;
    if (avx2::Blend8<K, true>(_mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask), mod16, white, dst + i,
                        mask, out))
      _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), mask, out);
  }
}

// The processor is asked once; later calls return the stored answer.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

template <BlendKind K>
void SpanSimd(const uint32_t* src, uint32_t mod, uint32_t* dst, int n) {
  if (HasAvx2()) {
    SpanAvx2<K>(src, mod, dst, n);
    return;
  }
  const SpanConstants c(mod);
  int i = 0;
  for (; i + 4 <= n; i += 4) BlendGroup<K>(c, src + i, dst + i);
  if (i < n) {
    // The last pixels through the same group code, padded.
    uint32_t s4[4] = {0, 0, 0, 0}, d4[4] = {0, 0, 0, 0};
    // Unrolled by hand: a loop here becomes a library memcpy call per span.
    const int rest = n - i;
    s4[0] = src[i];
    d4[0] = dst[i];
    if (rest > 1) {
      s4[1] = src[i + 1];
      d4[1] = dst[i + 1];
    }
    if (rest > 2) {
      s4[2] = src[i + 2];
      d4[2] = dst[i + 2];
    }
    // Padding lanes are blended too but not copied back. If the group reports no change, d4 still
    // holds the old target pixels and writing them back does no harm.
    BlendGroup<K>(c, s4, d4);
    dst[i] = d4[0];
    if (rest > 1) dst[i + 1] = d4[1];
    if (rest > 2) dst[i + 2] = d4[2];
  }
}

} // namespace

// k = 0, 1, 2 takes red, green and blue through shifts 16, 8 and 0, and Pack joins them in that
// order. Alpha has its own pair of factors; each factor is computed from the unblended s and d.
uint32_t BlendGeneric(uint32_t s, uint32_t d, const BlendFactors& f) {
  uint32_t sa = s >> 24;
  uint32_t da = d >> 24;
  uint32_t out[4];
  for (int k = 0; k < 3; ++k) {
    int shift = 16 - 8 * k;
    uint32_t sc = Channel(s, shift);
    uint32_t dc = Channel(d, shift);
    out[k] = Combine(sc, FactorByte(f.src, sc, dc, sa, da), dc, FactorByte(f.dst, sc, dc, sa, da));
  }
  uint32_t a = Combine(sa, FactorByte(f.srcAlpha, sa, da, sa, da), da, FactorByte(f.dstAlpha, sa, da, sa, da));
  return Pack(a, out[0], out[1], out[2]);
}

// Handles all four kinds one pixel at a time; `factors` is read for Generic only.
void BlendSpanScalar(BlendKind kind, const BlendFactors& factors, const uint32_t* src, uint32_t mod, uint32_t* dst,
                     int n) {
  const bool white = mod == 0xFFFFFFFFu;
  for (int i = 0; i < n; ++i) {
    uint32_t s = white ? src[i] : Modulate(src[i], mod);
    switch (kind) {
    case BlendKind::Opaque: dst[i] = s; break;
    case BlendKind::Alpha: dst[i] = BlendAlpha(s, dst[i]); break;
    case BlendKind::Additive: dst[i] = BlendAdditive(s, dst[i]); break;
    case BlendKind::Generic: dst[i] = BlendGeneric(s, dst[i], factors); break;
    }
  }
}

// `n` must not be negative: the copy below converts it to an unsigned size. `factors` has no
// effect unless `kind` is Generic.
void BlendSpan(BlendKind kind, const BlendFactors& factors, const uint32_t* src, uint32_t mod, uint32_t* dst, int n) {
  switch (kind) {
  case BlendKind::Opaque:
    if (mod == 0xFFFFFFFFu) {
      // Opaque spans are plain copies.
      std::memmove(dst, src, static_cast<size_t>(n) * sizeof(uint32_t));
      return;
    }
    SpanSimd<BlendKind::Opaque>(src, mod, dst, n);
    return;
  case BlendKind::Alpha: SpanSimd<BlendKind::Alpha>(src, mod, dst, n); return;
  case BlendKind::Additive: SpanSimd<BlendKind::Additive>(src, mod, dst, n); return;
  case BlendKind::Generic: BlendSpanScalar(kind, factors, src, mod, dst, n); return;
  }
}

} // namespace d3d9::raster
