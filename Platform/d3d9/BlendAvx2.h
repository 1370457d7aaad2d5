#pragma once
// The AVX2 blend of eight pixels, shared by the blend spans and the
// rasteriser's one-pass rows: BlendGroup's operations on each 128-bit half
// (unpacks and packs stay inside halves), so the results are the same.
#include "Platform/d3d9/PixelOps.h"

#include <immintrin.h>

namespace d3d9::raster::avx2 {

#define OSTRANE_AVX2 __attribute__((target("avx2"), always_inline)) inline
OSTRANE_AVX2 __m256i Div255x16(__m256i x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}
OSTRANE_AVX2 __m256i Mul8x16(__m256i a, __m256i b) { return Div255x16(_mm256_mullo_epi16(a, b)); }
OSTRANE_AVX2 __m256i BroadcastAlpha8(__m256i px16) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
#undef OSTRANE_AVX2

// Eight pixels: raw source s against the target at dst (read only where the
// source needs it, through the mask when Masked); false where the target
// stays as it is.
template <BlendKind K, bool Masked>
__attribute__((target("avx2"), always_inline)) inline bool Blend8(__m256i s, __m256i mod16, bool white,
                                                                 const uint32_t* dst, __m256i mask, __m256i& out) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i ones = _mm256_set1_epi16(255);
  if (!white)
    s = _mm256_packus_epi16(Mul8x16(_mm256_unpacklo_epi8(s, zero), mod16),
                            Mul8x16(_mm256_unpackhi_epi8(s, zero), mod16));
  if (K == BlendKind::Opaque) {
    out = s;
    return true;
  }
  const __m256i sa = _mm256_and_si256(s, alphaMask);
  if (static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero))) == 0xFFFFFFFFu) return false;
  if (K == BlendKind::Alpha &&
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alphaMask))) == 0xFFFFFFFFu) {
    out = s;
    return true;
  }
  const __m256i d = Masked ? _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), mask)
                           : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
  const __m256i slo = _mm256_unpacklo_epi8(s, zero);
  const __m256i shi = _mm256_unpackhi_epi8(s, zero);
  const __m256i alo = BroadcastAlpha8(slo);
  const __m256i ahi = BroadcastAlpha8(shi);
  __m256i rgb;
  if (K == BlendKind::Alpha) {
    const __m256i dlo = _mm256_unpacklo_epi8(d, zero);
    const __m256i dhi = _mm256_unpackhi_epi8(d, zero);
    const __m256i xlo =
        _mm256_add_epi16(_mm256_mullo_epi16(slo, alo), _mm256_mullo_epi16(dlo, _mm256_sub_epi16(ones, alo)));
    const __m256i xhi =
        _mm256_add_epi16(_mm256_mullo_epi16(shi, ahi), _mm256_mullo_epi16(dhi, _mm256_sub_epi16(ones, ahi)));
    rgb = _mm256_packus_epi16(Div255x16(xlo), Div255x16(xhi));
  } else {
    rgb = _mm256_adds_epu8(_mm256_packus_epi16(Mul8x16(slo, alo), Mul8x16(shi, ahi)), d);
  }
  const __m256i alpha = _mm256_and_si256(_mm256_adds_epu8(s, d), alphaMask);
  out = _mm256_or_si256(_mm256_andnot_si256(alphaMask, rgb), alpha);
  return true;
}

// The modulator's channels as Blend8 takes them (both halves alike).
__attribute__((target("avx2"), always_inline)) inline __m256i Modulator(uint32_t mod) {
  const __m128i lane = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(mod)), _mm_setzero_si128());
  return _mm256_broadcastsi128_si256(_mm_unpacklo_epi64(lane, lane));
}

} // namespace d3d9::raster::avx2
