#include "Platform/d3d9/Raster.h"

#include "Platform/d3d9/BlendAvx2.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>

namespace d3d9::raster {

namespace {

constexpr int kSubPixelBits = 8;
constexpr int64_t kSubPixel = 1 << kSubPixelBits;
// Clip-space guard band: |x|, |y| <= kGuard * w keeps snapped coordinates
// below 2^27, so edge products stay well inside 64 bits.
constexpr float kGuard = 64.0f;
constexpr float kNearW = 1e-5f;
constexpr int kChunk = 256;
constexpr int kPrefetchRows = 2;     // how far ahead triangles ask for target rows
constexpr int kTextureRowsAhead = 3; // ... and rectangles for texture rows
constexpr int kSideColumns = 2;      // clamped columns a one-run rectangle may have on each side

constexpr uint32_t kAddressWrap = 1;
constexpr uint32_t kAddressMirror = 2;
constexpr uint32_t kFilterPoint = 1;
constexpr uint32_t kCullCW = 2;
constexpr uint32_t kCullCCW = 3;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

int Address(int i, int size, uint32_t mode) {
  if (mode == kAddressWrap) {
    i %= size;
    return i < 0 ? i + size : i;
  }
  if (mode == kAddressMirror) {
    int period = 2 * size;
    i %= period;
    if (i < 0) i += period;
    return i < size ? i : period - 1 - i;
  }
  return i < 0 ? 0 : (i >= size ? size - 1 : i);
}

bool DepthPass(uint32_t func, float z, float stored) {
  switch (func) {
  case 1: return false;
  case 2: return z < stored;
  case 3: return z == stored;
  case 4: return z <= stored;
  case 5: return z > stored;
  case 6: return z != stored;
  case 7: return z >= stored;
  default: return true;
  }
}

int AttrsUsed(PixelRoutine r) {
  switch (r) {
  case PixelRoutine::Color: return 4;
  case PixelRoutine::TexTint: return 8;
  default: return 6;
  }
}

float PlaneDistance(const Vertex& v, int plane) {
  const float x = v.pos[0], y = v.pos[1], z = v.pos[2], w = v.pos[3];
  switch (plane) {
  case 0: return w - kNearW;
  case 1: return kGuard * w - x;
  case 2: return kGuard * w + x;
  case 3: return kGuard * w - y;
  case 4: return kGuard * w + y;
  case 5: return z;
  default: return w - z;
  }
}
constexpr int kPlaneCount = 7;

bool Finite(const Vertex& v) {
  for (float f : v.pos)
    if (!std::isfinite(f)) return false;
  return true;
}

bool Inside(const Vertex& v) {
  for (int p = 0; p < kPlaneCount; ++p)
    if (!(PlaneDistance(v, p) >= 0.0f)) return false;
  return true;
}

Vertex LerpVertex(const Vertex& a, const Vertex& b, float t) {
  Vertex r;
  for (int k = 0; k < 4; ++k) r.pos[k] = a.pos[k] + (b.pos[k] - a.pos[k]) * t;
  for (int k = 0; k < kAttrCount; ++k) r.attr[k] = a.attr[k] + (b.attr[k] - a.attr[k]) * t;
  return r;
}

} // namespace

namespace {

Rasterizer::ScreenVertex ToScreen(const DrawState& s, const Vertex& v) {
  Rasterizer::ScreenVertex sv;
  const double rhw = 1.0 / static_cast<double>(v.pos[3]);
  const double sx = s.viewportX + (v.pos[0] * rhw + 1.0) * s.viewportW * 0.5;
  const double sy = s.viewportY + (1.0 - v.pos[1] * rhw) * s.viewportH * 0.5;
  // Clipping arithmetic on extreme inputs can still overflow; such a vertex
  // (and its primitive) is dropped before anything is snapped. Within the
  // limit, snapped coordinates stay below 2^29 and edge terms below 2^61.
  const double z = s.minZ + v.pos[2] * rhw * (s.maxZ - s.minZ);
  constexpr double kLimit = 1 << 21;
  if (!(std::fabs(sx) < kLimit && std::fabs(sy) < kLimit && std::isfinite(z) && std::isfinite(rhw))) return sv;
  sv.X = static_cast<int64_t>(std::nearbyint(sx * kSubPixel));
  sv.Y = static_cast<int64_t>(std::nearbyint(sy * kSubPixel));
  sv.x = static_cast<float>(static_cast<double>(sv.X) / kSubPixel);
  sv.y = static_cast<float>(static_cast<double>(sv.Y) / kSubPixel);
  sv.z = static_cast<float>(z);
  sv.rhw = static_cast<float>(rhw);
  sv.ok = true;
  sv.attr = v.attr;
  return sv;
}

} // namespace

namespace {

// floor(t) as an integer; NaN and values beyond the 32-bit range give
// INT_MIN, as the SIMD conversion does.
inline int FloorToInt(float t) {
  if (!(t > -2147483648.0f && t < 2147483648.0f)) return INT32_MIN;
  int i = static_cast<int>(t);
  return i - (static_cast<float>(i) > t ? 1 : 0);
}

// Texture addressing of one axis, specialised for the common modes.
enum class Fold : uint8_t { Clamp, WrapPow2, Other };

struct Axis {
  int size;
  uint32_t mode;
  Fold fold;
};

template <Fold F>
inline int FoldIndex(const Axis& a, int i) {
  if (F == Fold::Clamp) return i < 0 ? 0 : (i >= a.size ? a.size - 1 : i);
  if (F == Fold::WrapPow2) return i & (a.size - 1);
  return Address(i, a.size, a.mode);
}

Axis MakeAxis(int size, uint32_t mode) {
  Fold f = Fold::Other;
  if (mode != kAddressWrap && mode != kAddressMirror) f = Fold::Clamp;
  if (mode == kAddressWrap && (size & (size - 1)) == 0) f = Fold::WrapPow2;
  return Axis{size, mode, f};
}

// Per-channel lerp with weight f/256, two channels per multiply:
// ((a * (256 - f) + b * f + 128) >> 8) in every byte.
inline uint32_t LerpPixel(uint32_t a, uint32_t b, uint32_t f) {
  const uint32_t g = 256 - f;
  const uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f + 0x00800080u) >> 8) & 0x00FF00FFu;
  const uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f + 0x00800080u)) & 0xFF00FF00u;
  return rb | ag;
}

template <bool Linear, Fold FU, Fold FV>
void SampleRun(const TextureView& tex, const Axis& ax, const Axis& ay, const float* u, const float* v, int n,
               uint32_t* out) {
  const float w = static_cast<float>(tex.width), h = static_cast<float>(tex.height);
  const uint32_t* px = tex.pixels;
  const size_t pitch = static_cast<size_t>(tex.pitch);
  for (int i = 0; i < n; ++i) {
    if (!Linear) {
      const int x = FoldIndex<FU>(ax, FloorToInt(u[i] * w));
      const int y = FoldIndex<FV>(ay, FloorToInt(v[i] * h));
      out[i] = px[static_cast<size_t>(y) * pitch + x];
      continue;
    }
    // Sample position in 1/256 texel steps, rounded: within 1/512 of a
    // texel centre the result is exactly that texel.
    const int tu = FloorToInt((u[i] * w - 0.5f) * 256.0f + 0.5f);
    const int tv = FloorToInt((v[i] * h - 0.5f) * 256.0f + 0.5f);
    const int x0 = tu >> 8, y0 = tv >> 8;
    const uint32_t fx = static_cast<uint32_t>(tu & 255), fy = static_cast<uint32_t>(tv & 255);
    const int xa = FoldIndex<FU>(ax, x0), xb = FoldIndex<FU>(ax, x0 + 1);
    const uint32_t* rowA = px + static_cast<size_t>(FoldIndex<FV>(ay, y0)) * pitch;
    const uint32_t* rowB = px + static_cast<size_t>(FoldIndex<FV>(ay, y0 + 1)) * pitch;
    const uint32_t top = LerpPixel(rowA[xa], rowA[xb], fx);
    const uint32_t bottom = LerpPixel(rowB[xa], rowB[xb], fx);
    out[i] = LerpPixel(top, bottom, fy);
  }
}

// Four bilinear samples at a time; the same arithmetic as the scalar loop,
// lane by lane, so spans and single samples agree.
template <Fold F>
inline __m128i FoldX4(__m128i i, const Axis& a) {
  if (F == Fold::WrapPow2) return _mm_and_si128(i, _mm_set1_epi32(a.size - 1));
  const __m128i hi = _mm_set1_epi32(a.size - 1);
  const __m128i over = _mm_cmpgt_epi32(i, hi);
  i = _mm_or_si128(_mm_and_si128(over, hi), _mm_andnot_si128(over, i));
  return _mm_andnot_si128(_mm_cmpgt_epi32(_mm_setzero_si128(), i), i);
}

// The four texels of four bilinear footprints whose corners may lie outside
// the texture: each index is folded on its axis first. a, b, c, d are the
// top-left, top-right, bottom-left and bottom-right texels, one lane each.
template <Fold FU, Fold FV>
inline void GatherFoldedX4(const uint32_t* px, size_t pitch, __m128i x0, __m128i y0, const Axis& ax, const Axis& ay,
                           __m128i& a, __m128i& b, __m128i& c, __m128i& d) {
  const __m128i one = _mm_set1_epi32(1);
  alignas(16) int32_t xa[4], xb[4], ya[4], yb[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(xa), FoldX4<FU>(x0, ax));
  _mm_store_si128(reinterpret_cast<__m128i*>(xb), FoldX4<FU>(_mm_add_epi32(x0, one), ax));
  _mm_store_si128(reinterpret_cast<__m128i*>(ya), FoldX4<FV>(y0, ay));
  _mm_store_si128(reinterpret_cast<__m128i*>(yb), FoldX4<FV>(_mm_add_epi32(y0, one), ay));
  alignas(16) uint32_t t00[4], t10[4], t01[4], t11[4];
  for (int k = 0; k < 4; ++k) {
    const uint32_t* rowA = px + static_cast<size_t>(ya[k]) * pitch;
    const uint32_t* rowB = px + static_cast<size_t>(yb[k]) * pitch;
    t00[k] = rowA[xa[k]];
    t10[k] = rowA[xb[k]];
    t01[k] = rowB[xa[k]];
    t11[k] = rowB[xb[k]];
  }
  a = _mm_load_si128(reinterpret_cast<const __m128i*>(t00));
  b = _mm_load_si128(reinterpret_cast<const __m128i*>(t10));
  c = _mm_load_si128(reinterpret_cast<const __m128i*>(t01));
  d = _mm_load_si128(reinterpret_cast<const __m128i*>(t11));
}

inline __m128i FloorX4(__m128 x) {
  const __m128i t = _mm_cvttps_epi32(x);
  const __m128i invalid = _mm_cmpeq_epi32(t, _mm_set1_epi32(INT32_MIN));
  const __m128i adjust = _mm_andnot_si128(invalid, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(t), x)));
  return _mm_add_epi32(t, adjust); // adjust is -1 where the truncation rounded up
}

// Weights of pixels 0, 1 (low) or 2, 3 (high) spread over their channels.
inline void SpreadWeights(__m128i f32, __m128i& lo, __m128i& hi) {
  const __m128i f16 = _mm_packs_epi32(f32, f32);
  const __m128i pairs = _mm_unpacklo_epi16(f16, f16);
  lo = _mm_unpacklo_epi32(pairs, pairs);
  hi = _mm_unpackhi_epi32(pairs, pairs);
}

inline __m128i Lerp16(__m128i a, __m128i b, __m128i g, __m128i f) {
  const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f)), _mm_set1_epi16(128));
  return _mm_srli_epi16(sum, 8);
}

} // namespace

void UvPlane::Fill(int n, float* u, float* v) const {
  auto fill = [&](float* out, float rb, float dk) {
    if (dk == 0.0f) {
      for (int i = 0; i < n; ++i) out[i] = rb;
    } else {
      for (int i = 0; i < n; ++i) out[i] = rb + dk * (dx0 + static_cast<float>(i));
    }
  };
  fill(u, uBase, uStep);
  fill(v, vBase, vStep);
}

namespace {

// Asks for the target pixels of a span before it is shaded: rows of a
// picture lie a whole pitch apart, so the blend would otherwise wait for each
// row's memory after the sampling instead of alongside it.
inline void PrefetchSpan(const uint32_t* dst, int n) {
  const char* p = reinterpret_cast<const char*>(dst);
  const char* last = reinterpret_cast<const char*>(dst + n - 1);
  for (; p <= last; p += 64) _mm_prefetch(p, _MM_HINT_T0);
  _mm_prefetch(last, _MM_HINT_T0);
}

// The first rows of a draw, which no row before them asks for: rows
// y0 .. min(y1, y0 + kPrefetchRows) - 1 of n pixels from `first` (row y0's).
inline void PrefetchFirstRows(const uint32_t* first, size_t pitch, int y0, int y1, int n) {
  if (n <= 0) return;
  for (int y = y0; y < std::min(y1, y0 + kPrefetchRows); ++y) PrefetchSpan(first + static_cast<size_t>(y - y0) * pitch, n);
}

// Coordinates of pixels i .. i + 3 of a span, read from arrays.
struct ArrayCoords {
  const float* u;
  const float* v;
  __m128 U(int i) const { return _mm_loadu_ps(u + i); }
  __m128 V(int i) const { return _mm_loadu_ps(v + i); }
};

// The same coordinates made on the spot from their row plane: base + step *
// (dx0 + i), the attribute loop's float operations lane by lane. Where the
// step is zero the loop writes the base alone; base + 0 * d differs from it
// at most in the sign of a zero, which the bilinear position (u * size - 0.5)
// does not see, so this is only for that road.
struct PlaneCoords {
  __m128 uBase, uStep, vBase, vStep, dx0;
  explicit PlaneCoords(const UvPlane& p)
      : uBase(_mm_set1_ps(p.uBase)), uStep(_mm_set1_ps(p.uStep)), vBase(_mm_set1_ps(p.vBase)),
        vStep(_mm_set1_ps(p.vStep)), dx0(_mm_set1_ps(p.dx0)) {}
  __m128 Offsets(int i) const {
    return _mm_add_ps(dx0, _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(i), _mm_setr_epi32(0, 1, 2, 3))));
  }
  __m128 U(int i) const { return _mm_add_ps(uBase, _mm_mul_ps(uStep, Offsets(i))); }
  __m128 V(int i) const { return _mm_add_ps(vBase, _mm_mul_ps(vStep, Offsets(i))); }
  // Pixels i .. i + 7 (the AVX2 kernel's).
  __attribute__((target("avx2"), always_inline)) void UV8(int i, __m256& u, __m256& v) const {
    const __m256 offsets =
        _mm256_add_ps(_mm256_broadcastss_ps(dx0),
                      _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))));
    u = _mm256_add_ps(_mm256_broadcastss_ps(uBase), _mm256_mul_ps(_mm256_broadcastss_ps(uStep), offsets));
    v = _mm256_add_ps(_mm256_broadcastss_ps(vBase), _mm256_mul_ps(_mm256_broadcastss_ps(vStep), offsets));
  }
};

// One span over two triangles: pixels before `split` take `first`'s plane,
// the others `second`'s. Each pixel's coordinates are made by its own
// triangle's operations; the other plane's values are dropped.
struct SplitCoords {
  PlaneCoords first, second;
  int split;
  __m128 Pick(int i, __m128 a, __m128 b) const {
    const __m128 takeA =
        _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_set1_epi32(split), _mm_add_epi32(_mm_set1_epi32(i), _mm_setr_epi32(0, 1, 2, 3))));
    return _mm_or_ps(_mm_and_ps(takeA, a), _mm_andnot_ps(takeA, b));
  }
  __m128 U(int i) const { return Pick(i, first.U(i), second.U(i)); }
  __m128 V(int i) const { return Pick(i, first.V(i), second.V(i)); }
  __attribute__((target("avx2"), always_inline)) void UV8(int i, __m256& u, __m256& v) const {
    // Eight pixels of one triangle need only its plane.
    if (split >= i + 8) return first.UV8(i, u, v);
    if (split <= i) return second.UV8(i, u, v);
    __m256 ua, va, ub, vb;
    first.UV8(i, ua, va);
    second.UV8(i, ub, vb);
    const __m256 takeA = _mm256_castsi256_ps(_mm256_cmpgt_epi32(
        _mm256_set1_epi32(split), _mm256_add_epi32(_mm256_set1_epi32(i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))));
    u = _mm256_blendv_ps(ub, ua, takeA);
    v = _mm256_blendv_ps(vb, va, takeA);
  }
};

// Bilinear samples for pixels 0 .. n - 1 (n >= 4), four at a time; a span
// whose length is not a multiple of four ends with the group of its last
// four pixels, so nothing is read or written past n.
template <Fold FU, Fold FV, class Coords>
void SampleLinearX4(const TextureView& tex, const Axis& ax, const Axis& ay, const Coords& uv, int n, uint32_t* out) {
  const __m128 w = _mm_set1_ps(static_cast<float>(tex.width)), h = _mm_set1_ps(static_cast<float>(tex.height));
  const __m128 half = _mm_set1_ps(0.5f), scale = _mm_set1_ps(256.0f);
  const __m128i zero = _mm_setzero_si128(), mask8 = _mm_set1_epi32(255);
  const __m128i w256 = _mm_set1_epi16(256);
  const uint32_t* px = tex.pixels;
  const size_t pitch = static_cast<size_t>(tex.pitch);
  // The direct road computes texel offsets with 16-bit multiplies; a larger
  // image always takes the folding road.
  const bool direct = tex.pitch > 0 && tex.pitch <= INT16_MAX && tex.width <= INT16_MAX && tex.height <= INT16_MAX;
  const __m128i lastX = _mm_set1_epi32(direct ? tex.width - 2 : -1), lastY = _mm_set1_epi32(tex.height - 2);
  const __m128i pitch4 = _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(tex.pitch) << 16) | 1u));
  int i = 0;
  while (i + 4 <= n) {
    const __m128 fu = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(uv.U(i), w), half), scale), half);
    const __m128 fv = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(uv.V(i), h), half), scale), half);
    const __m128i tu = FloorX4(fu), tv = FloorX4(fv);
    const __m128i x0 = _mm_srai_epi32(tu, 8), y0 = _mm_srai_epi32(tv, 8);
    __m128i a, b, c, d; // top-left, top-right, bottom-left, bottom-right texels
    // Every footprint inside the texture (0 <= x0 <= width - 2, same for y):
    // no folding, and each row pair of texels is one 8-byte load. Folding
    // leaves such indices as they are, so this reads the same texels.
    const __m128i outside = _mm_or_si128(_mm_or_si128(x0, _mm_sub_epi32(lastX, x0)),
                                         _mm_or_si128(y0, _mm_sub_epi32(lastY, y0)));
    if (_mm_movemask_ps(_mm_castsi128_ps(outside)) == 0) {
      // x0 + y0 * pitch in one multiply-add: x0, y0 and the pitch fit in 15 bits here.
      alignas(16) int32_t at[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_madd_epi16(_mm_or_si128(x0, _mm_slli_epi32(y0, 16)), pitch4));
      const uint32_t* p0 = px + at[0];
      const uint32_t* p1 = px + at[1];
      const uint32_t* p2 = px + at[2];
      const uint32_t* p3 = px + at[3];
      auto pair = [](const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
      // [a0 b0 a1 b1], [a2 b2 a3 b3] -> [a0 a1 a2 a3], [b0 b1 b2 b3]
      auto split = [](__m128i q01, __m128i q23, __m128i& left, __m128i& right) {
        const __m128 f01 = _mm_castsi128_ps(q01), f23 = _mm_castsi128_ps(q23);
        left = _mm_castps_si128(_mm_shuffle_ps(f01, f23, _MM_SHUFFLE(2, 0, 2, 0)));
        right = _mm_castps_si128(_mm_shuffle_ps(f01, f23, _MM_SHUFFLE(3, 1, 3, 1)));
      };
      split(_mm_unpacklo_epi64(pair(p0), pair(p1)), _mm_unpacklo_epi64(pair(p2), pair(p3)), a, b);
      split(_mm_unpacklo_epi64(pair(p0 + pitch), pair(p1 + pitch)),
            _mm_unpacklo_epi64(pair(p2 + pitch), pair(p3 + pitch)), c, d);
    } else {
      GatherFoldedX4<FU, FV>(px, pitch, x0, y0, ax, ay, a, b, c, d);
    }
    __m128i fxLo, fxHi, fyLo, fyHi;
    SpreadWeights(_mm_and_si128(tu, mask8), fxLo, fxHi);
    SpreadWeights(_mm_and_si128(tv, mask8), fyLo, fyHi);
    const __m128i gxLo = _mm_sub_epi16(w256, fxLo), gxHi = _mm_sub_epi16(w256, fxHi);
    const __m128i gyLo = _mm_sub_epi16(w256, fyLo), gyHi = _mm_sub_epi16(w256, fyHi);
    const __m128i topLo = Lerp16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), gxLo, fxLo);
    const __m128i topHi = Lerp16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), gxHi, fxHi);
    const __m128i botLo = Lerp16(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero), gxLo, fxLo);
    const __m128i botHi = Lerp16(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero), gxHi, fxHi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packus_epi16(Lerp16(topLo, botLo, gyLo, fyLo), Lerp16(topHi, botHi, gyHi, fyHi)));
    i += 4;
    if (i < n && i + 4 > n) i = n - 4;
  }
}

// The same kernel with SSSE3 byte shuffles and rounding multiplies, for
// processors that have them (checked at run time). Per channel
// (a (256 - f) + b f + 128) >> 8 equals a + (((b - a) << 7) * f + 2^14) >> 15,
// the rounding high multiply, for bytes a, b and 0 <= f < 256.
// State of the SSSE3 kernel, shared with the AVX2 one (which runs its
// groups that touch the texture's border through the same code).
struct LinearSetup {
  __m128 w, h;
  const uint32_t* px;
  size_t pitch;
  __m128i lastX, lastY, pitch4;
  explicit LinearSetup(const TextureView& tex) {
    w = _mm_set1_ps(static_cast<float>(tex.width));
    h = _mm_set1_ps(static_cast<float>(tex.height));
    px = tex.pixels;
    pitch = static_cast<size_t>(tex.pitch);
    const bool direct =
        tex.pitch > 0 && tex.pitch <= INT16_MAX && tex.width <= INT16_MAX && tex.height <= INT16_MAX;
    lastX = _mm_set1_epi32(direct ? tex.width - 2 : -1);
    lastY = _mm_set1_epi32(tex.height - 2);
    pitch4 = _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(tex.pitch) << 16) | 1u));
  }
};

// Pixels i .. i + 3 of the SSSE3 kernel.
template <Fold FU, Fold FV, class Coords>
__attribute__((target("ssse3"), always_inline)) inline __m128i LinearGroupSsse3(const LinearSetup& k, const Axis& ax,
                                                                              const Axis& ay, const Coords& uv,
                                                                              int i) {
  const __m128 half = _mm_set1_ps(0.5f), scale = _mm_set1_ps(256.0f);
  const __m128i zero = _mm_setzero_si128();
  const uint32_t* px = k.px;
  const size_t pitch = k.pitch;
  constexpr char z = -128; // a shuffle index that writes zero
  // Low byte of lanes 0, 1 (or 2, 3) spread over the channels of two pixels.
  const __m128i spreadLo = _mm_setr_epi8(0, z, 0, z, 0, z, 0, z, 4, z, 4, z, 4, z, 4, z);
  const __m128i spreadHi = _mm_setr_epi8(8, z, 8, z, 8, z, 8, z, 12, z, 12, z, 12, z, 12, z);
  // [a0 b0 a1 b1] -> a0, a1 (or b0, b1) as 16-bit channels.
  const __m128i leftOf = _mm_setr_epi8(0, z, 1, z, 2, z, 3, z, 8, z, 9, z, 10, z, 11, z);
  const __m128i rightOf = _mm_setr_epi8(4, z, 5, z, 6, z, 7, z, 12, z, 13, z, 14, z, 15, z);
  const __m128 fu = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(uv.U(i), k.w), half), scale), half);
  const __m128 fv = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(uv.V(i), k.h), half), scale), half);
  const __m128i tu = FloorX4(fu), tv = FloorX4(fv);
  const __m128i x0 = _mm_srai_epi32(tu, 8), y0 = _mm_srai_epi32(tv, 8);
  __m128i aLo, aHi, bLo, bHi, cLo, cHi, dLo, dHi; // 16-bit channels of pixels 0, 1 (Lo) and 2, 3 (Hi)
  const __m128i outside = _mm_or_si128(_mm_or_si128(x0, _mm_sub_epi32(k.lastX, x0)),
                                       _mm_or_si128(y0, _mm_sub_epi32(k.lastY, y0)));
  if (_mm_movemask_ps(_mm_castsi128_ps(outside)) == 0) {
    alignas(16) int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_madd_epi16(_mm_or_si128(x0, _mm_slli_epi32(y0, 16)), k.pitch4));
    const uint32_t* p0 = px + at[0];
    const uint32_t* p1 = px + at[1];
    const uint32_t* p2 = px + at[2];
    const uint32_t* p3 = px + at[3];
    const __m128i top01 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1)));
    const __m128i top23 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p2)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p3)));
    const __m128i bot01 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + pitch)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1 + pitch)));
    const __m128i bot23 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p2 + pitch)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p3 + pitch)));
    aLo = _mm_shuffle_epi8(top01, leftOf);
    bLo = _mm_shuffle_epi8(top01, rightOf);
    aHi = _mm_shuffle_epi8(top23, leftOf);
    bHi = _mm_shuffle_epi8(top23, rightOf);
    cLo = _mm_shuffle_epi8(bot01, leftOf);
    dLo = _mm_shuffle_epi8(bot01, rightOf);
    cHi = _mm_shuffle_epi8(bot23, leftOf);
    dHi = _mm_shuffle_epi8(bot23, rightOf);
  } else {
    __m128i a, b, c, d;
    GatherFoldedX4<FU, FV>(px, pitch, x0, y0, ax, ay, a, b, c, d);
    aLo = _mm_unpacklo_epi8(a, zero);
    aHi = _mm_unpackhi_epi8(a, zero);
    bLo = _mm_unpacklo_epi8(b, zero);
    bHi = _mm_unpackhi_epi8(b, zero);
    cLo = _mm_unpacklo_epi8(c, zero);
    cHi = _mm_unpackhi_epi8(c, zero);
    dLo = _mm_unpacklo_epi8(d, zero);
    dHi = _mm_unpackhi_epi8(d, zero);
  }
  const __m128i fxLo = _mm_shuffle_epi8(tu, spreadLo), fxHi = _mm_shuffle_epi8(tu, spreadHi);
  const __m128i fyLo = _mm_shuffle_epi8(tv, spreadLo), fyHi = _mm_shuffle_epi8(tv, spreadHi);
  const __m128i topLo = _mm_add_epi16(aLo, _mm_mulhrs_epi16(_mm_slli_epi16(_mm_sub_epi16(bLo, aLo), 7), fxLo));
  const __m128i topHi = _mm_add_epi16(aHi, _mm_mulhrs_epi16(_mm_slli_epi16(_mm_sub_epi16(bHi, aHi), 7), fxHi));
  const __m128i botLo = _mm_add_epi16(cLo, _mm_mulhrs_epi16(_mm_slli_epi16(_mm_sub_epi16(dLo, cLo), 7), fxLo));
  const __m128i botHi = _mm_add_epi16(cHi, _mm_mulhrs_epi16(_mm_slli_epi16(_mm_sub_epi16(dHi, cHi), 7), fxHi));
  const __m128i lo = _mm_add_epi16(topLo, _mm_mulhrs_epi16(_mm_slli_epi16(_mm_sub_epi16(botLo, topLo), 7), fyLo));
  const __m128i hi = _mm_add_epi16(topHi, _mm_mulhrs_epi16(_mm_slli_epi16(_mm_sub_epi16(botHi, topHi), 7), fyHi));
  return _mm_packus_epi16(lo, hi);
}

// The same kernel with SSSE3 byte shuffles and rounding multiplies, for
// processors that have them (checked at run time). Per channel
// (a (256 - f) + b f + 128) >> 8 equals a + (((b - a) << 7) * f + 2^14) >> 15,
// the rounding high multiply, for bytes a, b and 0 <= f < 256.
template <Fold FU, Fold FV, class Coords>
__attribute__((target("ssse3"))) void SampleLinearX4Ssse3(const TextureView& tex, const Axis& ax, const Axis& ay,
                                                          const Coords& uv, int n, uint32_t* out) {
  const LinearSetup k(tex);
  int i = 0;
  while (i + 4 <= n) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), LinearGroupSsse3<FU, FV>(k, ax, ay, uv, i));
    i += 4;
    if (i < n && i + 4 > n) i = n - 4;
  }
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// Lambdas would not take the function's target; these helpers do.
#define OSTRANE_AVX2 __attribute__((target("avx2"), always_inline)) inline
// FloorX4's results: a whole float converts exactly, and NaN or anything
// outside the int range gives INT32_MIN either way.
OSTRANE_AVX2 __m256i FloorX8(__m256 x) { return _mm256_cvtps_epi32(_mm256_floor_ps(x)); }
OSTRANE_AVX2 __m256i LerpRound16(__m256i a, __m256i b, __m256i f) {
  return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), f));
}
// b where the mask is set, else a.
OSTRANE_AVX2 __m256i Select8(__m256i a, __m256i b, __m256i mask) { return _mm256_blendv_epi8(a, b, mask); }
// Left of the texture both sides of a footprint are column 0, right of it
// both are the last column; above it both rows are row 0, below it the last.
OSTRANE_AVX2 void ClampSides(__m256i& a, __m256i& b, __m256i& c, __m256i& d, __m256i l, __m256i r, __m256i t,
                             __m256i bt) {
  const __m256i a1 = Select8(a, b, r), b1 = Select8(b, a, l);
  const __m256i c1 = Select8(c, d, r), d1 = Select8(d, c, l);
  a = Select8(a1, c1, bt);
  b = Select8(b1, d1, bt);
  c = Select8(c1, a1, t);
  d = Select8(d1, b1, t);
}
// Texel pairs at a and b into the low half, at c and d into the high half.
OSTRANE_AVX2 __m256i TexelPairs(const uint32_t* a, const uint32_t* b, const uint32_t* c, const uint32_t* d) {
  auto pair = [](const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(pair(a), pair(b))),
                                 _mm_unpacklo_epi64(pair(c), pair(d)), 1);
}
#undef OSTRANE_AVX2

// The AVX2 kernel's constants and its group of eight pixels whose
// footprints are clamped into the texture (which holds a pair of texels in
// each direction and takes the 16-bit offsets of the direct road): each
// 128-bit half runs the SSSE3 group's operations on its four pixels
// (shuffles stay inside halves), so the samples are the same.
struct ClampedGroups {
  LinearSetup k;
  __m256 w, h, half, scale;
  __m256i lastX, lastY, pitch8, zero8;
  __m256i spreadLo, spreadHi, leftOf, rightOf, maskLo, maskHi;

  __attribute__((target("avx2"))) explicit ClampedGroups(const TextureView& tex) : k(tex) {
    w = _mm256_broadcastss_ps(k.w);
    h = _mm256_broadcastss_ps(k.h);
    half = _mm256_set1_ps(0.5f);
    scale = _mm256_set1_ps(256.0f);
    lastX = _mm256_broadcastd_epi32(k.lastX);
    lastY = _mm256_broadcastd_epi32(k.lastY);
    pitch8 = _mm256_broadcastd_epi32(k.pitch4);
    zero8 = _mm256_setzero_si256();
    constexpr char z = -128;
    spreadLo = _mm256_setr_epi8(0, z, 0, z, 0, z, 0, z, 4, z, 4, z, 4, z, 4, z, 0, z, 0, z, 0, z, 0, z, 4, z, 4, z, 4,
                                z, 4, z);
    spreadHi = _mm256_setr_epi8(8, z, 8, z, 8, z, 8, z, 12, z, 12, z, 12, z, 12, z, 8, z, 8, z, 8, z, 8, z, 12, z, 12,
                                z, 12, z, 12, z);
    leftOf = _mm256_setr_epi8(0, z, 1, z, 2, z, 3, z, 8, z, 9, z, 10, z, 11, z, 0, z, 1, z, 2, z, 3, z, 8, z, 9, z, 10,
                              z, 11, z);
    rightOf = _mm256_setr_epi8(4, z, 5, z, 6, z, 7, z, 12, z, 13, z, 14, z, 15, z, 4, z, 5, z, 6, z, 7, z, 12, z, 13,
                               z, 14, z, 15, z);
    // A lane's mask over the eight bytes of pixel 0, 1 (or 2, 3) of its half.
    maskLo = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4,
                              4, 4);
    maskHi = _mm256_setr_epi8(8, 8, 8, 8, 8, 8, 8, 8, 12, 12, 12, 12, 12, 12, 12, 12, 8, 8, 8, 8, 8, 8, 8, 8, 12, 12,
                              12, 12, 12, 12, 12, 12);
  }
  // Whether clamped groups serve this texture.
  static bool Serves(const TextureView& tex, const LinearSetup& k) {
    return tex.width >= 2 && tex.height >= 2 && _mm_cvtsi128_si32(k.lastX) == tex.width - 2;
  }

  // The footprints' positions in 1/256 texel and their clamped top-left
  // texels' offsets into the picture.
  template <class Coords>
  __attribute__((target("avx2"), always_inline)) __m256i Corners(const Coords& uv, int i, __m256i& tu, __m256i& tv,
                                                                 __m256i& x0, __m256i& y0) const {
    __m256 u, v;
    uv.UV8(i, u, v);
    const __m256 fu = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(u, w), half), scale), half);
    const __m256 fv = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(v, h), half), scale), half);
    tu = FloorX8(fu);
    tv = FloorX8(fv);
    x0 = _mm256_srai_epi32(tu, 8);
    y0 = _mm256_srai_epi32(tv, 8);
    const __m256i cx = _mm256_min_epi32(_mm256_max_epi32(x0, zero8), lastX);
    const __m256i cy = _mm256_min_epi32(_mm256_max_epi32(y0, zero8), lastY);
    return _mm256_madd_epi16(_mm256_or_si256(cx, _mm256_slli_epi32(cy, 16)), pitch8);
  }

  template <class Coords>
  __attribute__((target("avx2"), always_inline)) __m256i Sample(const Coords& uv, int i) const {
    __m256i tu, tv, x0, y0;
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), Corners(uv, i, tu, tv, x0, y0));
    return Texels(tu, tv, x0, y0, at);
  }

  // Whether every footprint of the group reads only clear texels, by the
  // coverage's footprint bytes at the group's offsets `at` (as Corners gave
  // them): eight byte loads, which cost less than a gather of them here.
  __attribute__((target("avx2"), always_inline)) static bool ReadsOnlyClear(const uint8_t* footprints,
                                                                            const int32_t* at) {
    return (footprints[at[0]] | footprints[at[1]] | footprints[at[2]] | footprints[at[3]] | footprints[at[4]] |
            footprints[at[5]] | footprints[at[6]] | footprints[at[7]]) == 0;
  }

  // The samples of the footprints Corners gave, their offsets stored in `at`.
  __attribute__((target("avx2"), always_inline)) __m256i Texels(__m256i tu, __m256i tv, __m256i x0, __m256i y0,
                                                                const int32_t* at) const {
    const __m256i outside = _mm256_or_si256(_mm256_or_si256(x0, _mm256_sub_epi32(lastX, x0)),
                                            _mm256_or_si256(y0, _mm256_sub_epi32(lastY, y0)));
    const bool inside = _mm256_movemask_ps(_mm256_castsi256_ps(outside)) == 0;
    // Clamped footprints read the pair at the clamped corner, then take
    // the texel clamping picks for both sides: the texels folding reads.
    // Both rows from one offset each: the upper pairs from the picture, the
    // lower ones from a pitch further.
    const uint32_t* top = k.px;
    const uint32_t* bottom = k.px + k.pitch;
    const int32_t a0 = at[0], a1 = at[1], a2 = at[2], a3 = at[3], a4 = at[4], a5 = at[5], a6 = at[6], a7 = at[7];
    // Low half: pixels 0, 1 (Lo) and 2, 3 (Hi); high half: 4, 5 and 6, 7.
    const __m256i top01 = TexelPairs(top + a0, top + a1, top + a4, top + a5);
    const __m256i top23 = TexelPairs(top + a2, top + a3, top + a6, top + a7);
    const __m256i bot01 = TexelPairs(bottom + a0, bottom + a1, bottom + a4, bottom + a5);
    const __m256i bot23 = TexelPairs(bottom + a2, bottom + a3, bottom + a6, bottom + a7);
    __m256i aLo = _mm256_shuffle_epi8(top01, leftOf), bLo = _mm256_shuffle_epi8(top01, rightOf);
    __m256i aHi = _mm256_shuffle_epi8(top23, leftOf), bHi = _mm256_shuffle_epi8(top23, rightOf);
    __m256i cLo = _mm256_shuffle_epi8(bot01, leftOf), dLo = _mm256_shuffle_epi8(bot01, rightOf);
    __m256i cHi = _mm256_shuffle_epi8(bot23, leftOf), dHi = _mm256_shuffle_epi8(bot23, rightOf);
    if (!inside) { // inside the texture clamping picks nothing
      const __m256i left = _mm256_cmpgt_epi32(zero8, x0), right = _mm256_cmpgt_epi32(x0, lastX);
      const __m256i above = _mm256_cmpgt_epi32(zero8, y0), below = _mm256_cmpgt_epi32(y0, lastY);
      ClampSides(aLo, bLo, cLo, dLo, _mm256_shuffle_epi8(left, maskLo), _mm256_shuffle_epi8(right, maskLo),
                 _mm256_shuffle_epi8(above, maskLo), _mm256_shuffle_epi8(below, maskLo));
      ClampSides(aHi, bHi, cHi, dHi, _mm256_shuffle_epi8(left, maskHi), _mm256_shuffle_epi8(right, maskHi),
                 _mm256_shuffle_epi8(above, maskHi), _mm256_shuffle_epi8(below, maskHi));
    }
    const __m256i fxLo = _mm256_shuffle_epi8(tu, spreadLo), fxHi = _mm256_shuffle_epi8(tu, spreadHi);
    const __m256i fyLo = _mm256_shuffle_epi8(tv, spreadLo), fyHi = _mm256_shuffle_epi8(tv, spreadHi);
    const __m256i topLo = LerpRound16(aLo, bLo, fxLo), topHi = LerpRound16(aHi, bHi, fxHi);
    const __m256i botLo = LerpRound16(cLo, dLo, fxLo), botHi = LerpRound16(cHi, dHi, fxHi);
    return _mm256_packus_epi16(LerpRound16(topLo, botLo, fyLo), LerpRound16(topHi, botHi, fyHi));
  }
};

// Eight pixels at a time with AVX2, for row planes: clamped footprints as
// ClampedGroups; a group of eight that touches the texture's border under
// another fold goes through the SSSE3 group as two fours. A span shorter
// than eight is sampled as one eight of its row (lanes are independent and
// every footprint is folded or clamped into the texture), so `out` must hold
// eight samples.
template <Fold FU, Fold FV, class Coords = PlaneCoords>
__attribute__((target("avx2"))) void SampleLinearX8Avx2(const TextureView& tex, const Axis& ax, const Axis& ay,
                                                        const Coords& uv, int n, uint32_t* out) {
  const ClampedGroups g(tex);
  const LinearSetup& k = g.k;
  const bool clampPairs = FU == Fold::Clamp && FV == Fold::Clamp && ClampedGroups::Serves(tex, k);
  int i = 0;
  for (;;) {
    bool inside = clampPairs;
    if (!inside) {
      __m256 u, v;
      uv.UV8(i, u, v);
      const __m256 fu = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(u, g.w), g.half), g.scale), g.half);
      const __m256 fv = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(v, g.h), g.half), g.scale), g.half);
      const __m256i x0 = _mm256_srai_epi32(FloorX8(fu), 8), y0 = _mm256_srai_epi32(FloorX8(fv), 8);
      const __m256i outside = _mm256_or_si256(_mm256_or_si256(x0, _mm256_sub_epi32(g.lastX, x0)),
                                              _mm256_or_si256(y0, _mm256_sub_epi32(g.lastY, y0)));
      inside = _mm256_movemask_ps(_mm256_castsi256_ps(outside)) == 0;
    }
    if (inside) {
      // Inside the texture the clamped group reads what folding reads.
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), g.Sample(uv, i));
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), LinearGroupSsse3<FU, FV>(k, ax, ay, uv, i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), LinearGroupSsse3<FU, FV>(k, ax, ay, uv, i + 4));
    }
    i += 8;
    if (i >= n) break;
    if (i + 8 > n) {
      // The last pixels: one four or an eight ending at n, re-running some
      // (clamped footprints always take the eight: it has no branch).
      if (n - i <= 4 && !clampPairs) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 4), LinearGroupSsse3<FU, FV>(k, ax, ay, uv, n - 4));
        break;
      }
      i = n - 8;
    }
  }
}

// Pixels 0 .. n - 1 of a span of clamped footprints sampled and blended
// into dst in one pass, eight at a time: ClampedGroups' samples and the
// blend spans' Blend8, the last group through a mask. With the texture's
// footprint bytes (none: sample every group), groups over clear texels are
// skipped.
template <BlendKind K, class Coords>
__attribute__((target("avx2"))) void SampleBlendClampedAvx2(const ClampedGroups& g, const uint8_t* footprints,
                                                            const Coords& uv, int n, uint32_t mod, uint32_t* dst) {
  static_assert(K == BlendKind::Alpha || K == BlendKind::Additive, "a clear source must leave the target");
  const __m256i mod16 = avx2::Modulator(mod);
  const bool white = mod == 0xFFFFFFFFu;
  for (int i = 0; i < n; i += 8) {
    __m256i tu, tv, x0, y0;
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), g.Corners(uv, i, tu, tv, x0, y0));
    // A group reading only clear texels blends nothing: no need to sample it.
    if (footprints && ClampedGroups::ReadsOnlyClear(footprints, at)) continue;
    const __m256i src = g.Texels(tu, tv, x0, y0, at);
    __m256i out;
    if (n - i >= 8) {
      if (avx2::Blend8<K, false>(src, mod16, white, dst + i, mod16, out))
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    } else {
      // Lanes past the span blend nothing, as the padded group's zeros.
      const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
      if (avx2::Blend8<K, true>(_mm256_and_si256(src, mask), mod16, white, dst + i, mask, out))
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), mask, out);
    }
  }
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

template <bool Linear>
void SampleRunFolds(const TextureView& tex, const Axis& ax, const Axis& ay, const float* u, const float* v, int n,
                    uint32_t* out) {
  if (Linear && ax.fold == ay.fold && ax.fold != Fold::Other) {
    // Four-wide; the last samples re-run over the final four positions, or
    // over padded copies of a short span.
    const auto x4 = ax.fold == Fold::Clamp ? SampleLinearX4<Fold::Clamp, Fold::Clamp, ArrayCoords>
                                           : SampleLinearX4<Fold::WrapPow2, Fold::WrapPow2, ArrayCoords>;
    if (n >= 4) {
      x4(tex, ax, ay, ArrayCoords{u, v}, n, out);
    } else if (n > 0) {
      float u4[4], v4[4];
      uint32_t o4[4];
      for (int k = 0; k < 4; ++k) {
        u4[k] = u[k < n ? k : n - 1];
        v4[k] = v[k < n ? k : n - 1];
      }
      x4(tex, ax, ay, ArrayCoords{u4, v4}, 4, o4);
      for (int k = 0; k < n; ++k) out[k] = o4[k];
    }
  } else if (ax.fold == Fold::Clamp && ay.fold == Fold::Clamp) {
    SampleRun<Linear, Fold::Clamp, Fold::Clamp>(tex, ax, ay, u, v, n, out);
  } else if (ax.fold == Fold::WrapPow2 && ay.fold == Fold::WrapPow2) {
    SampleRun<Linear, Fold::WrapPow2, Fold::WrapPow2>(tex, ax, ay, u, v, n, out);
  } else
    SampleRun<Linear, Fold::Other, Fold::Other>(tex, ax, ay, u, v, n, out);
}

void SampleSpan(const TextureView& tex, const Sampler& s, const float* u, const float* v, int n, bool minify,
                uint32_t* out) {
  if (!tex.pixels || tex.width <= 0 || tex.height <= 0) {
    for (int i = 0; i < n; ++i) out[i] = 0xFF000000u;
    return;
  }
  const Axis ax = MakeAxis(tex.width, s.addressU);
  const Axis ay = MakeAxis(tex.height, s.addressV);
  const uint32_t filter = minify ? s.minFilter : s.magFilter;
  if (filter <= kFilterPoint)
    SampleRunFolds<false>(tex, ax, ay, u, v, n, out);
  else
    SampleRunFolds<true>(tex, ax, ay, u, v, n, out);
}

// Coordinates of a span given as planes: the four-wide bilinear road reads
// them straight from the plane; every other road gets them written out.
void SampleSpanPlane(const TextureView& tex, const Sampler& s, const UvPlane& plane, int n, bool minify, float* u,
                     float* v, uint32_t* out) {
  const bool linear = (minify ? s.minFilter : s.magFilter) > kFilterPoint;
  if (linear && n >= 4 && tex.pixels && tex.width > 0 && tex.height > 0) {
    const Axis ax = MakeAxis(tex.width, s.addressU);
    const Axis ay = MakeAxis(tex.height, s.addressV);
    if (ax.fold == ay.fold && ax.fold != Fold::Other) {
      const PlaneCoords uv(plane);
      const auto x4 = ax.fold == Fold::Clamp ? SampleLinearX4<Fold::Clamp, Fold::Clamp, PlaneCoords>
                                             : SampleLinearX4<Fold::WrapPow2, Fold::WrapPow2, PlaneCoords>;
      x4(tex, ax, ay, uv, n, out);
      return;
    }
  }
  plane.Fill(n, u, v);
  SampleSpan(tex, s, u, v, n, minify, out);
}

// out[i] = LerpPixel(a[i], b[i], f) with one weight for the whole row: the
// vertical step of a bilinear sample, or the horizontal one where every
// pixel sits at the same texel fraction. Eight at a time with the rounding
// high multiply, as the SSSE3 sampler's lerp (the same value for every byte
// a, b and weight f): (a (256 - f) + b f + 128) >> 8 =
// a + (((b - a) << 7) * f + 2^14) >> 15.
__attribute__((target("avx2"))) int LerpRowsAvx2(const uint32_t* a, const uint32_t* b, uint32_t f, int n,
                                                 uint32_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i f16 = _mm256_set1_epi16(static_cast<short>(f));
  auto lerp = [&](__m256i va, __m256i vb) __attribute__((target("avx2"))) {
    const __m256i alo = _mm256_unpacklo_epi8(va, zero), ahi = _mm256_unpackhi_epi8(va, zero);
    const __m256i lo = _mm256_add_epi16(
        alo, _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(_mm256_unpacklo_epi8(vb, zero), alo), 7), f16));
    const __m256i hi = _mm256_add_epi16(
        ahi, _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(_mm256_unpackhi_epi8(vb, zero), ahi), 7), f16));
    return _mm256_packus_epi16(lo, hi);
  };
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), lerp(va, vb));
  }
  if (i < n) {
    // The last 1 .. 7 through masked loads and stores: nothing past n is
    // read or written, and lanes are independent.
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i va = _mm256_maskload_epi32(reinterpret_cast<const int*>(a + i), mask);
    const __m256i vb = _mm256_maskload_epi32(reinterpret_cast<const int*>(b + i), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), mask, lerp(va, vb));
    i = n;
  }
  return i;
}

void LerpRows(const uint32_t* a, const uint32_t* b, uint32_t f, int n, uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i f16 = _mm_set1_epi16(static_cast<short>(f)), g16 = _mm_set1_epi16(static_cast<short>(256 - f));
  int i = n >= 8 && HasAvx2() ? LerpRowsAvx2(a, b, f, n, out) : 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i lo = Lerp16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero), g16, f16);
    const __m128i hi = Lerp16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero), g16, f16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
  for (; i < n; ++i) out[i] = LerpPixel(a[i], b[i], f);
}

// out[i] = LerpPixel(row[taps[i].a], row[taps[i].b], taps[i].f).
void LerpColumns(const uint32_t* row, const ColumnTap* taps, int n, uint32_t* out) {
  const __m128i zero = _mm_setzero_si128(), w256 = _mm_set1_epi16(256);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const ColumnTap* t = taps + i;
    const __m128i va = _mm_setr_epi32(static_cast<int>(row[t[0].a]), static_cast<int>(row[t[1].a]),
                                      static_cast<int>(row[t[2].a]), static_cast<int>(row[t[3].a]));
    const __m128i vb = _mm_setr_epi32(static_cast<int>(row[t[0].b]), static_cast<int>(row[t[1].b]),
                                      static_cast<int>(row[t[2].b]), static_cast<int>(row[t[3].b]));
    __m128i fLo, fHi;
    SpreadWeights(_mm_setr_epi32(t[0].f, t[1].f, t[2].f, t[3].f), fLo, fHi);
    const __m128i lo = Lerp16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero), _mm_sub_epi16(w256, fLo), fLo);
    const __m128i hi = Lerp16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero), _mm_sub_epi16(w256, fHi), fHi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
  for (; i < n; ++i) out[i] = LerpPixel(row[taps[i].a], row[taps[i].b], static_cast<uint32_t>(taps[i].f));
}

// out[i] = LerpPixel(p[i], p[i + 1], f[i]) with a weight per column, eight
// at a time: LerpRowsAvx2's arithmetic with the weights of each group of
// eight read from w, spread as the unpacks lay out its channels (pixels
// 0, 1, 4, 5, then 2, 3, 6, 7; 32 values a group). Returns how many were done.
__attribute__((target("avx2"))) int LerpRunAvx2(const uint32_t* p, const uint16_t* w, int n, uint32_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= n; i += 8, w += 32) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
    const __m256i fLo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
    const __m256i fHi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 16));
    const __m256i alo = _mm256_unpacklo_epi8(va, zero), ahi = _mm256_unpackhi_epi8(va, zero);
    const __m256i lo = _mm256_add_epi16(
        alo, _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(_mm256_unpacklo_epi8(vb, zero), alo), 7), fLo));
    const __m256i hi = _mm256_add_epi16(
        ahi, _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(_mm256_unpackhi_epi8(vb, zero), ahi), 7), fHi));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}

// One texture row filtered across the columns of a draw: the run of texel
// pairs a, a + 1 whose first columns step evenly (1:1, mirrored, halved)
// with contiguous loads, the rest (borders, other scales) by their taps.
// The same LerpPixel as the sampler's first step. A run at one fraction is
// lerped as texture row against itself shifted by one (mirrored or halved
// draws: over the texels it spans, then picked out); a 1:1 run whose
// fractions vary (by one here and there where the texture's size is no
// power of two) takes a weight per column, spread once per draw.
struct ColumnPlan {
  const ColumnTap* taps;
  int n;
  int runBegin = 0, runEnd = 0; // taps[runBegin .. runEnd) read a, a + 1, a stepping by `step`
  int step = 1;
  bool oneWeight = true;             // ... all at one fraction
  const uint16_t* weights = nullptr; // the run's spread weights, where LerpRunAvx2 takes them
  uint32_t* scratch = nullptr;       // room for the texels a stepped run spans
  ColumnPlan(const ColumnTap* t, int count, std::vector<uint16_t>& weightStore, std::vector<uint32_t>& scratchStore)
      : taps(t), n(count) {
    int i = 0;
    while (i < n && taps[i].b != taps[i].a + 1) ++i;
    if (i + 1 >= n) return;
    const int s = taps[i + 1].a - taps[i].a;
    if (s != 1 && s != -1 && s != 2 && s != -2) return;
    int j = i + 1;
    bool same = true;
    while (j < n && taps[j].a == taps[i].a + s * (j - i) && taps[j].b == taps[j].a + 1) {
      same = same && taps[j].f == taps[i].f;
      ++j;
    }
    if (j - i < 8 || (s != 1 && !same)) return;
    runBegin = i;
    runEnd = j;
    step = s;
    oneWeight = same;
    if (s != 1) {
      scratchStore.resize(static_cast<size_t>(std::abs(s)) * (j - i) + 8);
      scratch = scratchStore.data();
    }
    if (same || !HasAvx2()) return;
    const int groups = (j - i) / 8;
    weightStore.resize(static_cast<size_t>(groups) * 32);
    static const int kLanes[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    for (int g = 0; g < groups; ++g)
      for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 4; ++c)
          weightStore[static_cast<size_t>(g) * 32 + k * 4 + c] = static_cast<uint16_t>(taps[i + g * 8 + kLanes[k]].f);
    weights = weightStore.data();
  }
  // Columns from .. to - 1 of `out` (each column's value is the same
  // whichever range it is filtered in).
  void Filter(const uint32_t* row, uint32_t* out, int from, int to) const {
    auto columns = [&](int b, int e) {
      b = std::max(b, from);
      e = std::min(e, to);
      if (b < e) LerpColumns(row, taps + b, e - b, out + b);
    };
    if (runEnd <= runBegin) {
      columns(0, n);
      return;
    }
    columns(0, runBegin);
    const int b = std::max(runBegin, from), e = std::min(runEnd, to);
    if (b < e) {
      const int len = e - b;
      const uint32_t f = static_cast<uint32_t>(taps[runBegin].f);
      uint32_t* run = out + b;
      if (step != 1) {
        // Every texel pair the run spans, then each column's own.
        const int first = taps[b].a, low = std::min(first, taps[e - 1].a);
        const int span = std::abs(step) * (len - 1) + 1;
        LerpRows(row + low, row + low + 1, f, span, scratch);
        const uint32_t* src = scratch + (first - low);
        for (int k = 0; k < len; ++k) run[k] = src[step * k];
      } else if (oneWeight) {
        const uint32_t* p = row + taps[b].a;
        LerpRows(p, p + 1, f, len, run);
      } else {
        // The spread weights go by groups of eight from the run's start.
        const int g = runBegin + (b - runBegin) / 8 * 8;
        const int done = weights ? LerpRunAvx2(row + taps[g].a, weights + (g - runBegin) / 8 * 32, e - g, out + g) : 0;
        const int rest = std::max(g + done, b);
        if (rest < e) LerpColumns(row, taps + rest, e - rest, out + rest);
      }
    }
    columns(runEnd, n);
  }
};

// One row of a 1:1 draw at one column fraction in one pass, eight columns
// at a time: column i filters texels i, i + 1 of both texture rows across,
// then the two down, then blends; the arithmetic of the row filter, of
// LerpRows and of BlendSpan, kept in registers. Reads top[0 .. n] and
// bottom[0 .. n], nothing past them. Mirrored, column i reads texels -i and
// -i + 1 instead (top[1 - n .. 1]): the same pairs, loaded in turn and
// reversed across the lanes.
template <BlendKind K, bool Mirrored = false>
__attribute__((target("avx2"), always_inline)) inline void OnePassRowAvx2(const uint32_t* top, const uint32_t* bottom,
                                                                         uint32_t fx, uint32_t fy, uint32_t mod,
                                                                         uint32_t* dst, int n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i wx = _mm256_set1_epi16(static_cast<short>(fx)), wy = _mm256_set1_epi16(static_cast<short>(fy));
  const __m256i mod16 = avx2::Modulator(mod);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const bool white = mod == 0xFFFFFFFFu;
  int i = 0;
  for (;;) {
    const bool tail = n - i < 8;
    const int count = tail ? n - i : 8;
    const __m256i mask = tail ? _mm256_cmpgt_epi32(_mm256_set1_epi32(count), lanes) : zero;
    auto load = [&](const uint32_t* p) __attribute__((target("avx2"))) {
      return tail ? _mm256_maskload_epi32(reinterpret_cast<const int*>(p), mask)
                  : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    };
    __m256i t0, t1, b0, b1;
    if (Mirrored) {
      // Lane k of the group reads texel -(i + k): the count texels ending
      // there, lane order turned round (lanes past the count stay clear).
      const ptrdiff_t first = -static_cast<ptrdiff_t>(i) - (count - 1);
      const __m256i turn = _mm256_sub_epi32(_mm256_set1_epi32(count - 1), lanes);
      auto turned = [&](const uint32_t* p) __attribute__((target("avx2"))) {
        const __m256i v = _mm256_permutevar8x32_epi32(load(p), turn);
        return tail ? _mm256_and_si256(v, mask) : v;
      };
      t0 = turned(top + first), t1 = turned(top + first + 1), b0 = turned(bottom + first), b1 = turned(bottom + first + 1);
    } else {
      t0 = load(top + i), t1 = load(top + i + 1), b0 = load(bottom + i), b1 = load(bottom + i + 1);
    }
    const __m256i lo = LerpRound16(LerpRound16(_mm256_unpacklo_epi8(t0, zero), _mm256_unpacklo_epi8(t1, zero), wx),
                                   LerpRound16(_mm256_unpacklo_epi8(b0, zero), _mm256_unpacklo_epi8(b1, zero), wx), wy);
    const __m256i hi = LerpRound16(LerpRound16(_mm256_unpackhi_epi8(t0, zero), _mm256_unpackhi_epi8(t1, zero), wx),
                                   LerpRound16(_mm256_unpackhi_epi8(b0, zero), _mm256_unpackhi_epi8(b1, zero), wx), wy);
    const __m256i src = _mm256_packus_epi16(lo, hi);
    __m256i out;
    if (tail) {
      if (avx2::Blend8<K, true>(src, mod16, white, dst + i, mask, out))
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), mask, out);
      return;
    }
    if (avx2::Blend8<K, false>(src, mod16, white, dst + i, mask, out))
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    i += 8;
    if (i == n) return;
  }
}

using LeanSampler = void (*)(const TextureView&, const Axis&, const Axis&, const PlaneCoords&, int, uint32_t*);

// The bilinear row-plane kernel for this processor and fold.
LeanSampler PickLeanSampler(Fold fold) {
  return HasAvx2()    ? (fold == Fold::Clamp ? SampleLinearX8Avx2<Fold::Clamp, Fold::Clamp>
                                             : SampleLinearX8Avx2<Fold::WrapPow2, Fold::WrapPow2>)
         : HasSsse3() ? (fold == Fold::Clamp ? SampleLinearX4Ssse3<Fold::Clamp, Fold::Clamp, PlaneCoords>
                                             : SampleLinearX4Ssse3<Fold::WrapPow2, Fold::WrapPow2, PlaneCoords>)
                      : (fold == Fold::Clamp ? SampleLinearX4<Fold::Clamp, Fold::Clamp, PlaneCoords>
                                             : SampleLinearX4<Fold::WrapPow2, Fold::WrapPow2, PlaneCoords>);
}

inline int Fold1(const Axis& a, int i) {
  return a.fold == Fold::Clamp ? FoldIndex<Fold::Clamp>(a, i) : FoldIndex<Fold::WrapPow2>(a, i);
}

// The visible texels of a draw row's two texture rows, among the columns
// the draw reads. A row's lower texture row is mostly the next one's upper,
// so the last row's span is kept.
struct RowPairCover {
  const Coverage* cover;
  Coverage::Columns columns;
  int keptRow = INT_MIN, keptFirst = 0, keptLast = -1;
  bool keptAny = false;

  RowPairCover(const Coverage* c, const Coverage::Columns& read) : cover(c), columns(read) {}
  // The first and last visible texel columns of rows ya and yb together;
  // false when neither holds one.
  bool Span(int ya, int yb, int& first, int& last) {
    int f2 = 0, l2 = -1;
    first = 0, last = -1;
    const bool inA = ya == keptRow ? keptAny : cover->RowSpan(ya, columns, first, last);
    if (ya == keptRow) first = keptFirst, last = keptLast;
    const bool inB = yb != ya && cover->RowSpan(yb, columns, f2, l2);
    if (yb != ya) keptRow = yb, keptAny = inB, keptFirst = f2, keptLast = l2;
    if (!inA && !inB) return false;
    if (!inA) first = f2, last = l2;
    if (inA && inB) first = std::min(first, f2), last = std::max(last, l2);
    return true;
  }
};

// The run columns lo .. hi - 1 (runBegin <= lo, hi <= runEnd) that read a
// texel of first .. last, where run column i reads texel runA + i - runBegin
// (mirrored: runA - i + runBegin) and the one after.
inline void RunColumnsReading(bool mirrored, int runA, int runBegin, int runEnd, int first, int last, int& lo,
                              int& hi) {
  lo = mirrored ? std::max(runBegin, runA - last + runBegin) : std::max(runBegin, first - 1 - runA + runBegin);
  hi = mirrored ? std::min(runEnd, runA - first + runBegin + 2) : std::min(runEnd, last - runA + runBegin + 1);
}

// Where row py of a rectangle whose v follows y alone samples its texture,
// in 1/256 texel: the plane's v at the row's first column x0, as the
// sampler takes it.
struct RowTexturePosition {
  float vBase, vDdy, vDdx, v0x, v0y, x0, h;
  int At(int py) const {
    const float rowV = vBase + vDdy * (static_cast<float>(py) - v0y);
    const float v = rowV + vDdx * (x0 - v0x);
    return FloorToInt((v * h - 0.5f) * 256.0f + 0.5f);
  }
};

// A 1:1 rectangle at one column fraction, its rows cut to the columns that
// read a visible texel where a map of them is given: run column i
// (runBegin <= i < runEnd) reads texels runA + i - runBegin (mirrored:
// runA - i + runBegin) and the one after at fraction fx; the few side
// columns around the run read their clamped taps.
struct OnePassRect {
  uint32_t* target;
  size_t targetPitch;
  int x0, y0, y1, n;
  const uint32_t* pixels;
  size_t pitch;
  Axis ay;
  RowTexturePosition rows;
  const ColumnTap* taps;
  int runBegin, runEnd, runA;
  uint32_t fx;
  const Coverage* cover;      // none: every column is drawn
  Coverage::Columns columns; // every texel the columns read
  int readLow, readHigh;     // the texture columns asked for ahead
  int aheadLow, aheadHigh;   // ... and the target columns aheadLow .. aheadHigh - 1
  uint32_t mod;
  BlendKind blend;
  BlendFactors factors;
};

template <BlendKind K, bool Mirrored>
__attribute__((target("avx2"))) void DrawOnePassRect(const OnePassRect& rect) {
  // A copy the stores cannot reach, so its fields stay in registers.
  const OnePassRect r = rect;
  // Each row's position is worked out kTextureRowsAhead rows early, when its
  // lower texture row is asked for: a picture's rows lie a whole pitch
  // apart, and the rows would wait for them in turn.
  constexpr int kRing = 4;
  static_assert(kTextureRowsAhead < kRing, "a ring slot for each row ahead and the current one");
  int ahead[kRing];
  auto lookAhead = [&](int py) {
    const int tv = r.rows.At(py);
    ahead[(py - r.y0) & (kRing - 1)] = tv;
    const int ty = Fold1(r.ay, (tv >> 8) + 1);
    if (r.readLow <= r.readHigh)
      PrefetchSpan(r.pixels + static_cast<size_t>(ty) * r.pitch + r.readLow, r.readHigh - r.readLow + 1);
  };
  for (int py = r.y0; py < std::min(r.y1, r.y0 + kTextureRowsAhead); ++py) lookAhead(py);
  PrefetchFirstRows(r.target + static_cast<size_t>(r.y0) * r.targetPitch + r.x0 + r.aheadLow, r.targetPitch, r.y0,
                    r.y1, r.aheadHigh - r.aheadLow);
  RowPairCover visible(r.cover, r.columns);
  // The side columns that can read a visible texel at all: a sprite frame's
  // border is mostly clear, and so mostly none are left. A one-run
  // rectangle has at most kSideColumns on each side.
  assert(r.runBegin <= kSideColumns && r.n - r.runEnd <= kSideColumns);
  int sides[2 * kSideColumns];
  int sideCount = 0;
  for (int i = 0; i < r.n; ++i) {
    if (i == r.runBegin) i = r.runEnd;
    if (i >= r.n) break;
    const ColumnTap& t = r.taps[i];
    auto seen = [&](int c) { return !r.cover || (c >= r.cover->FirstColumn() && c <= r.cover->LastColumn()); };
    if (seen(t.a) || seen(t.b)) sides[sideCount++] = i;
  }
  for (int py = r.y0; py < r.y1; ++py) {
    uint32_t* dst = r.target + static_cast<size_t>(py) * r.targetPitch + r.x0;
    if (py + kPrefetchRows < r.y1 && r.aheadLow < r.aheadHigh)
      PrefetchSpan(dst + static_cast<size_t>(kPrefetchRows) * r.targetPitch + r.aheadLow, r.aheadHigh - r.aheadLow);
    if (py + kTextureRowsAhead < r.y1) lookAhead(py + kTextureRowsAhead);
    const int tv = ahead[(py - r.y0) & (kRing - 1)];
    const int ya = Fold1(r.ay, tv >> 8), yb = Fold1(r.ay, (tv >> 8) + 1);
    int first = r.columns.c0, last = r.columns.c1;
    if (r.cover && !visible.Span(ya, yb, first, last)) continue;
    const uint32_t* rowA = r.pixels + static_cast<size_t>(ya) * r.pitch;
    const uint32_t* rowB = r.pixels + static_cast<size_t>(yb) * r.pitch;
    const uint32_t fy = static_cast<uint32_t>(tv & 255);
    // A side column reading a visible texel, from its two filtered texel
    // pairs (the lerps of the row filter and of LerpRows), blended alone.
    auto side = [&](int i) {
      const ColumnTap& t = r.taps[i];
      if (!((t.a >= first && t.a <= last) || (t.b >= first && t.b <= last))) return;
      const uint32_t f = static_cast<uint32_t>(t.f);
      const uint32_t src = LerpPixel(LerpPixel(rowA[t.a], rowA[t.b], f), LerpPixel(rowB[t.a], rowB[t.b], f), fy);
      BlendSpanScalar(r.blend, r.factors, &src, r.mod, dst + i, 1);
    };
    for (int k = 0; k < sideCount; ++k) side(sides[k]);
    int lo = 0, hi = 0;
    RunColumnsReading(Mirrored, r.runA, r.runBegin, r.runEnd, first, last, lo, hi);
    if (lo < hi) {
      const size_t a = static_cast<size_t>(Mirrored ? r.runA - lo + r.runBegin : r.runA + lo - r.runBegin);
      OnePassRowAvx2<K, Mirrored>(rowA + a, rowB + a, r.fx, fy, r.mod, dst + lo, hi - lo);
    }
  }
}

// The texture's map of visible texels where the blend lets clear texels
// leave the target as it is (alpha and additive) and the map fits it.
const Coverage* SkippableCoverage(const DrawState& state) {
  const TextureView& tex = state.texture;
  if (state.blend != BlendKind::Alpha && state.blend != BlendKind::Additive) return nullptr;
  if (!tex.coverage || tex.coverage->Width() != tex.width || tex.coverage->Height() != tex.height) return nullptr;
  return tex.coverage;
}
} // namespace

void Rasterizer::SampleSpanForTest(const TextureView& tex, const Sampler& s, const float* u, const float* v, int n,
                                   bool minify, uint32_t* out) {
  SampleSpan(tex, s, u, v, n, minify, out);
}

uint32_t Rasterizer::Sample(const TextureView& tex, const Sampler& s, float u, float v, bool minify) {
  uint32_t out;
  SampleSpan(tex, s, &u, &v, 1, minify, &out);
  return out;
}

void Rasterizer::PrepareVertices(const DrawState& state, const Vertex* vertices, uint32_t count) {
  mVertices = vertices;
  mScreen.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (Inside(vertices[i])) {
      mScreen[i] = ToScreen(state, vertices[i]);
    } else {
      mScreen[i] = ScreenVertex();
    }
  }
}

void Rasterizer::Draw(const DrawState& state, Topology topology, const Vertex* vertices, uint32_t vertexCount,
                      const uint32_t* indices, uint32_t primCount) {
  if (!state.target.pixels || primCount == 0 || vertexCount == 0) return;
  // The drawable area: target, viewport and scissor.
  Rect clip{0, 0, state.target.width, state.target.height};
  clip.left = std::max(clip.left, static_cast<int>(std::ceil(state.viewportX)));
  clip.top = std::max(clip.top, static_cast<int>(std::ceil(state.viewportY)));
  clip.right = std::min(clip.right, static_cast<int>(std::ceil(state.viewportX + state.viewportW)));
  clip.bottom = std::min(clip.bottom, static_cast<int>(std::ceil(state.viewportY + state.viewportH)));
  if (state.scissorEnable) {
    clip.left = std::max(clip.left, state.scissor.left);
    clip.top = std::max(clip.top, state.scissor.top);
    clip.right = std::min(clip.right, state.scissor.right);
    clip.bottom = std::min(clip.bottom, state.scissor.bottom);
  }
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  mClip = clip;
  PrepareVertices(state, vertices, vertexCount);

  if (!indices) {
    if (mSequential.size() < vertexCount) {
      const size_t old = mSequential.size();
      mSequential.resize(vertexCount);
      for (size_t i = old; i < vertexCount; ++i) mSequential[i] = static_cast<uint32_t>(i);
    }
    indices = mSequential.data();
  }

  switch (topology) {
  case Topology::PointList:
    for (uint32_t p = 0; p < primCount; ++p) Point(state, indices[p]);
    break;
  case Topology::LineList:
    for (uint32_t p = 0; p < primCount; ++p) Line(state, indices[2 * p], indices[2 * p + 1]);
    break;
  case Topology::LineStrip:
    for (uint32_t p = 0; p < primCount; ++p) Line(state, indices[p], indices[p + 1]);
    break;
  case Topology::TriangleList:
    for (uint32_t t = 0; t < primCount; ++t) {
      const uint32_t* tri = indices + 3 * t;
      if (state.fastPaths && t + 1 < primCount && (TryQuad(state, tri, tri + 3) || TryRectQuad(state, tri, tri + 3) ||
                                                  TryPairQuad(state, tri, tri + 3))) {
        ++t;
        continue;
      }
      Triangle(state, tri[0], tri[1], tri[2]);
    }
    break;
  case Topology::TriangleStrip:
    for (uint32_t t = 0; t < primCount; ++t) {
      // Odd triangles swap their first two vertices to keep the winding.
      if (t & 1)
        Triangle(state, indices[t + 1], indices[t], indices[t + 2]);
      else
        Triangle(state, indices[t], indices[t + 1], indices[t + 2]);
    }
    break;
  case Topology::TriangleFan:
    for (uint32_t t = 0; t < primCount; ++t) Triangle(state, indices[0], indices[t + 1], indices[t + 2]);
    break;
  }
}

void Rasterizer::Triangle(const DrawState& state, uint32_t i0, uint32_t i1, uint32_t i2) {
  const ScreenVertex& a = mScreen[i0];
  const ScreenVertex& b = mScreen[i1];
  const ScreenVertex& c = mScreen[i2];
  if (a.ok && b.ok && c.ok) {
    RasterTriangle(state, a, b, c);
    return;
  }
  TriangleClipped(state, mVertices[i0], mVertices[i1], mVertices[i2]);
}

void Rasterizer::TriangleClipped(const DrawState& state, const Vertex& a, const Vertex& b, const Vertex& c) {
  // A primitive with a non-finite corner has no defined shape: it is dropped.
  if (!Finite(a) || !Finite(b) || !Finite(c)) return;
  Vertex bufA[kPlaneCount + 3];
  Vertex bufB[kPlaneCount + 3];
  Vertex* in = bufA;
  Vertex* out = bufB;
  int n = 3;
  in[0] = a;
  in[1] = b;
  in[2] = c;
  for (int p = 0; p < kPlaneCount && n > 0; ++p) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const Vertex& cur = in[i];
      const Vertex& next = in[(i + 1) % n];
      float dc = PlaneDistance(cur, p);
      float dn = PlaneDistance(next, p);
      bool cin = dc >= 0.0f;
      bool nin = dn >= 0.0f;
      if (cin) out[m++] = cur;
      if (cin != nin) out[m++] = LerpVertex(cur, next, dc / (dc - dn));
    }
    std::swap(in, out);
    n = m;
  }
  if (n < 3) return;
  ScreenVertex sv[kPlaneCount + 3];
  for (int i = 0; i < n; ++i) {
    sv[i] = ToScreen(state, in[i]);
    if (!sv[i].ok) return;
  }
  for (int i = 1; i + 1 < n; ++i) RasterTriangle(state, sv[0], sv[i], sv[i + 1]);
}

// Everything a triangle's pixels are made from: its corners in drawing
// order, its clipped box and edges, and its attribute planes.
struct Rasterizer::Setup {
  const ScreenVertex* v[3] = {};
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  struct Edge {
    int64_t dX, dY, X, Y, bias;
  } edges[3];
  int attrCount = 0;
  bool perspective = false, flat = false, needZ = false, minify = false;
  uint32_t flatColor = 0;
  float base[kAttrCount + 2] = {}, ddx[kAttrCount + 2] = {}, ddy[kAttrCount + 2] = {};

  bool Empty() const { return x0 > x1 || y0 > y1; }
  // The same value for every pixel, whichever of the two setups makes it:
  // the same first corner, flags and planes, bit for bit.
  bool ShadesLike(const Setup& o) const {
    if (v[0]->x != o.v[0]->x || v[0]->y != o.v[0]->y || attrCount != o.attrCount || perspective != o.perspective ||
        flat != o.flat || needZ != o.needZ || minify != o.minify || flatColor != o.flatColor)
      return false;
    auto same = [&](int k) {
      return std::memcmp(&base[k], &o.base[k], sizeof(float)) == 0 &&
             std::memcmp(&ddx[k], &o.ddx[k], sizeof(float)) == 0 &&
             std::memcmp(&ddy[k], &o.ddy[k], sizeof(float)) == 0;
    };
    for (int k = flat ? kAttrTex0 : 0; k < attrCount; ++k)
      if (!same(k)) return false;
    if (needZ && !same(kAttrCount)) return false;
    if (perspective && !same(kAttrCount + 1)) return false;
    return true;
  }
};

// 0: nothing to draw and not counted (no area, culled); 1: counted, set up
// unless its box is empty.
int Rasterizer::MakeSetup(const DrawState& state, const ScreenVertex& a, const ScreenVertex& bIn,
                          const ScreenVertex& cIn, Setup& s) const {
  int64_t area = (bIn.X - a.X) * (cIn.Y - a.Y) - (bIn.Y - a.Y) * (cIn.X - a.X);
  if (area == 0) return 0;
  // Positive area is clockwise on screen (y down).
  if (state.cull == kCullCCW && area < 0) return 0;
  if (state.cull == kCullCW && area > 0) return 0;
  const ScreenVertex** v = s.v;
  v[0] = &a;
  v[1] = &bIn;
  v[2] = &cIn;
  if (area < 0) std::swap(v[1], v[2]);

  int64_t minX = std::min({v[0]->X, v[1]->X, v[2]->X});
  int64_t maxX = std::max({v[0]->X, v[1]->X, v[2]->X});
  int64_t minY = std::min({v[0]->Y, v[1]->Y, v[2]->Y});
  int64_t maxY = std::max({v[0]->Y, v[1]->Y, v[2]->Y});
  s.x0 = static_cast<int>(std::max<int64_t>(mClip.left, CeilDiv(minX, kSubPixel)));
  s.x1 = static_cast<int>(std::min<int64_t>(mClip.right - 1, FloorDiv(maxX, kSubPixel)));
  s.y0 = static_cast<int>(std::max<int64_t>(mClip.top, CeilDiv(minY, kSubPixel)));
  s.y1 = static_cast<int>(std::min<int64_t>(mClip.bottom - 1, FloorDiv(maxY, kSubPixel)));
  if (s.Empty()) return 1;

  for (int e = 0; e < 3; ++e) {
    const ScreenVertex* p = v[e];
    const ScreenVertex* q = v[(e + 1) % 3];
    Setup::Edge& E = s.edges[e];
    E.dX = q->X - p->X;
    E.dY = q->Y - p->Y;
    E.X = p->X;
    E.Y = p->Y;
    // Top-left rule: left edges and top edges own the pixels on them.
    bool inclusive = E.dY < 0 || (E.dY == 0 && E.dX > 0);
    E.bias = inclusive ? 1 : 0;
  }

  // Attribute planes relative to vertex 0, in pixels.
  const int attrCount = s.attrCount = AttrsUsed(state.routine);
  const bool perspective = s.perspective = !(v[0]->rhw == v[1]->rhw && v[1]->rhw == v[2]->rhw);
  // A triangle of one colour shades with that colour as given, whatever the
  // interpolation would round to.
  bool flat = true;
  for (int k = 0; k < 4; ++k) flat = flat && v[0]->attr[k] == v[1]->attr[k] && v[0]->attr[k] == v[2]->attr[k];
  s.flat = flat;
  s.flatColor =
      flat ? Pack(ToByte(v[0]->attr[3]), ToByte(v[0]->attr[0]), ToByte(v[0]->attr[1]), ToByte(v[0]->attr[2])) : 0;
  const double ex1 = v[1]->x - v[0]->x, ey1 = v[1]->y - v[0]->y;
  const double ex2 = v[2]->x - v[0]->x, ey2 = v[2]->y - v[0]->y;
  const double det = ex1 * ey2 - ex2 * ey1;
  float* base = s.base;
  float* ddx = s.ddx;
  float* ddy = s.ddy;
  auto plane = [&](int k, double f0, double f1, double f2) {
    double d1 = f1 - f0, d2 = f2 - f0;
    base[k] = static_cast<float>(f0);
    ddx[k] = static_cast<float>((d1 * ey2 - d2 * ey1) / det);
    ddy[k] = static_cast<float>((d2 * ex1 - d1 * ex2) / det);
  };
  // A flat triangle's colour planes and a depth-less draw's z plane are
  // never read.
  const bool needZ = s.needZ = state.zEnable && state.depth.values;
  for (int k = flat ? kAttrTex0 : 0; k < attrCount; ++k) {
    if (perspective)
      plane(k, v[0]->attr[k] * v[0]->rhw, v[1]->attr[k] * v[1]->rhw, v[2]->attr[k] * v[2]->rhw);
    else
      plane(k, v[0]->attr[k], v[1]->attr[k], v[2]->attr[k]);
  }
  const int zSlot = kAttrCount, wSlot = kAttrCount + 1;
  if (needZ) plane(zSlot, v[0]->z, v[1]->z, v[2]->z);
  if (perspective) plane(wSlot, v[0]->rhw, v[1]->rhw, v[2]->rhw);

  s.minify = false;
  if (state.routine != PixelRoutine::Color && state.texture.pixels) {
    // Texture footprint from the unweighted coordinate planes.
    auto grad = [&](int k, double& gx, double& gy) {
      double d1 = v[1]->attr[k] - v[0]->attr[k], d2 = v[2]->attr[k] - v[0]->attr[k];
      gx = (d1 * ey2 - d2 * ey1) / det;
      gy = (d2 * ex1 - d1 * ex2) / det;
    };
    double ux, uy, vx, vy;
    grad(kAttrTex0, ux, uy);
    grad(kAttrTex0 + 1, vx, vy);
    ux *= state.texture.width;
    uy *= state.texture.width;
    vx *= state.texture.height;
    vy *= state.texture.height;
    double rho = std::max(ux * ux + vx * vx, uy * uy + vy * vy);
    s.minify = rho > 1.0;
  }
  return 1;
}

void Rasterizer::RasterTriangle(const DrawState& state, const ScreenVertex& a, const ScreenVertex& bIn,
                                const ScreenVertex& cIn) {
  Setup s;
  if (!MakeSetup(state, a, bIn, cIn, s)) return;
  ++mStats.triangles;
  if (s.Empty()) return;
  RasterSetup(state, s);
}

// The pixel spans of a triangle's rows, top to bottom from its box's first
// row. Per edge and row, pixel x is inside when A x > K(y), A = -dY * 256 and
// K(y) = -(dX (y * 256 - Y) + dY X + bias). K falls by dX * 256 per row, so
// floor(K / |A|) is carried from row to row with its remainder: exact, and
// no division per row.
struct Rasterizer::Rows {
  struct Walk {
    int sign = 0; // sign of A; 0: horizontal edge
    int64_t q = 0, r = 0, d = 1, sq = 0, sr = 0;
    int64_t rowTest = 0, rowStep = 0; // horizontal edges: B + bias, per row
  } walks[3];
  int64_t x0, x1;
  explicit Rows(const Setup& s) : x0(s.x0), x1(s.x1) {
    for (int e = 0; e < 3; ++e) {
      const Setup::Edge& E = s.edges[e];
      Walk& W = walks[e];
      const int64_t A = -E.dY * kSubPixel;
      const int64_t B0 = E.dX * (static_cast<int64_t>(s.y0) * kSubPixel - E.Y) + E.dY * E.X;
      if (A == 0) {
        W.rowTest = B0 + E.bias;
        W.rowStep = E.dX * kSubPixel;
        continue;
      }
      W.sign = A > 0 ? 1 : -1;
      W.d = A > 0 ? A : -A;
      const int64_t K0 = -(B0 + E.bias);
      W.q = FloorDiv(K0, W.d);
      W.r = K0 - W.q * W.d;
      const int64_t S = -E.dX * kSubPixel;
      W.sq = FloorDiv(S, W.d);
      W.sr = S - W.sq * W.d;
    }
  }
  // The span of the current row (lo > hi: none), then on to the next row.
  __attribute__((always_inline)) void Next(int64_t& lo, int64_t& hi) {
    lo = x0;
    hi = x1;
    for (Walk& W : walks) {
      if (W.sign > 0) {
        lo = std::max(lo, W.q + 1);
      } else if (W.sign < 0) {
        hi = std::min(hi, -W.q - 1);
      } else if (W.rowTest <= 0) {
        hi = lo - 1;
      }
      // The carry follows the edge's slope, too irregular for a branch.
      W.r += W.sr;
      const int64_t carry = W.r >= W.d ? 1 : 0;
      W.r -= W.d & -carry;
      W.q += W.sq + carry;
      W.rowTest += W.rowStep;
    }
  }
};

void Rasterizer::RasterSetup(const DrawState& state, const Setup& s) {
  const ScreenVertex* const* v = s.v;
  const int x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1;
  const int attrCount = s.attrCount;
  const bool perspective = s.perspective, flat = s.flat, needZ = s.needZ, minify = s.minify;
  const uint32_t flatColor = s.flatColor;
  const float* base = s.base;
  const float* ddx = s.ddx;
  const float* ddy = s.ddy;
  const int zSlot = kAttrCount, wSlot = kAttrCount + 1;

  float attrBuf[kAttrCount][kChunk];
  float zBuf[kChunk];
  float wBuf[kChunk];
  const float* attrPtr[kAttrCount];
  for (int k = 0; k < kAttrCount; ++k) attrPtr[k] = attrBuf[k];

  Rows rows(s);
  // Affine texture coordinates are sampled straight from their planes.
  const bool planeUv = state.fastPaths && !perspective && state.routine != PixelRoutine::Color;
  // Flat-coloured bilinear sprites without depth go from the sampler to the
  // blend directly, with the operations ShadeSpan applies to them.
  const TextureView& tex = state.texture;
  const Axis ax = MakeAxis(tex.width, state.sampler.addressU);
  const Axis ay = MakeAxis(tex.height, state.sampler.addressV);
  const bool lean = planeUv && flat && !needZ && tex.pixels && tex.width > 0 && tex.height > 0 &&
                    (minify ? state.sampler.minFilter : state.sampler.magFilter) > kFilterPoint &&
                    (state.routine == PixelRoutine::TexMult || state.routine == PixelRoutine::TexMultColor2) &&
                    ax.fold == ay.fold && ax.fold != Fold::Other;
  const LeanSampler leanSample = PickLeanSampler(ax.fold);
  uint32_t leanTexels[kChunk + 8];
  for (int py = y0; py <= y1; ++py) {
    int64_t lo, hi;
    rows.Next(lo, hi);
    if (lo > hi) continue;
    if (py + kPrefetchRows <= y1) {
      // The rows below overlap this one's span, give or take the edge slopes.
      const int64_t plo = std::max<int64_t>(x0, lo - 8), phi = std::min<int64_t>(x1, hi + 8);
      PrefetchSpan(state.target.pixels + static_cast<size_t>(py + kPrefetchRows) * state.target.pitch + plo,
                   static_cast<int>(phi - plo + 1));
    }
    const float dy = static_cast<float>(py) - v[0]->y;
    for (int64_t cx = lo; cx <= hi; cx += kChunk) {
      const int n = static_cast<int>(std::min<int64_t>(kChunk, hi - cx + 1));
      const float dx0 = static_cast<float>(cx) - v[0]->x;
      float rowBase[kAttrCount + 2];
      const int firstAttr = flat ? kAttrTex0 : 0;
      for (int k = firstAttr; k < attrCount; ++k) rowBase[k] = base[k] + ddy[k] * dy;
      if (needZ) rowBase[zSlot] = base[zSlot] + ddy[zSlot] * dy;
      if (perspective) {
        rowBase[wSlot] = base[wSlot] + ddy[wSlot] * dy;
        for (int i = 0; i < n; ++i)
          wBuf[i] = 1.0f / (rowBase[wSlot] + ddx[wSlot] * (dx0 + static_cast<float>(i)));
      }
      UvPlane uv;
      if (planeUv) {
        uv = UvPlane{rowBase[kAttrTex0], ddx[kAttrTex0], rowBase[kAttrTex0 + 1], ddx[kAttrTex0 + 1], dx0};
      }
      if (lean) {
        uint32_t* dst = state.target.pixels + static_cast<size_t>(py) * state.target.pitch + cx;
        PrefetchSpan(dst, n);
        // A span shorter than four is sampled as four pixels of its row (eight
        // with AVX2; the sampler folds whatever lies outside the texture); the
        // rest is unused.
        leanSample(tex, ax, ay, PlaneCoords(uv), std::max(n, 4), leanTexels);
        if (state.routine == PixelRoutine::TexMult) {
          BlendSpan(state.blend, state.factors, leanTexels, flatColor, dst, n);
        } else {
          if (flatColor != 0xFFFFFFFFu)
            for (int i = 0; i < n; ++i) leanTexels[i] = Modulate(leanTexels[i], flatColor);
          BlendSpan(state.blend, state.factors, leanTexels, state.color2, dst, n);
        }
        continue;
      }
      for (int k = firstAttr; k < attrCount; ++k) {
        if (planeUv && (k == kAttrTex0 || k == kAttrTex0 + 1)) continue;
        float* out = attrBuf[k];
        const float rb = rowBase[k], dk = ddx[k];
        if (perspective) {
          for (int i = 0; i < n; ++i) out[i] = (rb + dk * (dx0 + static_cast<float>(i))) * wBuf[i];
        } else if (dk == 0.0f) {
          for (int i = 0; i < n; ++i) out[i] = rb;
        } else {
          for (int i = 0; i < n; ++i) out[i] = rb + dk * (dx0 + static_cast<float>(i));
        }
      }
      if (needZ)
        for (int i = 0; i < n; ++i) zBuf[i] = rowBase[zSlot] + ddx[zSlot] * (dx0 + static_cast<float>(i));
      ShadeSpan(state, py, static_cast<int>(cx), n, attrPtr, needZ ? zBuf : nullptr, minify,
                flat ? &flatColor : nullptr, planeUv ? &uv : nullptr);
    }
  }
}

void Rasterizer::ShadeSpan(const DrawState& state, int y, int x, int n, const float* const* attrs, const float* z,
                           bool minify, const uint32_t* flatColor, const UvPlane* uv) {
  uint32_t colors[kChunk];
  uint32_t texels[kChunk];
  uint8_t pass[kChunk];
  bool all = true;
  if (z) {
    float* depth = state.depth.values + static_cast<size_t>(y) * state.depth.pitch + x;
    for (int i = 0; i < n; ++i) {
      pass[i] = DepthPass(state.zFunc, z[i], depth[i]) ? 1 : 0;
      if (pass[i] && state.zWrite) depth[i] = z[i];
      all = all && pass[i];
    }
  }
  uint32_t* dst = state.target.pixels + static_cast<size_t>(y) * state.target.pitch + x;
  PrefetchSpan(dst, n);
  const float* r = attrs[kAttrColor];
  const float* g = attrs[kAttrColor + 1];
  const float* b = attrs[kAttrColor + 2];
  const float* a = attrs[kAttrColor + 3];
  auto color = [&](int i) { return Pack(ToByte(a[i]), ToByte(r[i]), ToByte(g[i]), ToByte(b[i])); };
  if (state.routine != PixelRoutine::Color) {
    if (uv) {
      float u[kChunk], v[kChunk];
      SampleSpanPlane(state.texture, state.sampler, *uv, n, minify, u, v, texels);
    } else {
      SampleSpan(state.texture, state.sampler, attrs[kAttrTex0], attrs[kAttrTex0 + 1], n, minify, texels);
    }
  }
  // The blend stage applies one last modulator itself (the same formula).
  const uint32_t* src = colors;
  uint32_t mod = 0xFFFFFFFFu;
  switch (state.routine) {
  case PixelRoutine::Color:
    if (flatColor) {
      for (int i = 0; i < n; ++i) colors[i] = *flatColor;
    } else {
      for (int i = 0; i < n; ++i) colors[i] = color(i);
    }
    break;
  case PixelRoutine::TexMult:
    if (flatColor) {
      src = texels;
      mod = *flatColor;
    } else {
      for (int i = 0; i < n; ++i) colors[i] = Modulate(texels[i], color(i));
    }
    break;
  case PixelRoutine::TexMultColor2:
    if (flatColor) {
      if (*flatColor == 0xFFFFFFFFu) {
        src = texels;
      } else {
        for (int i = 0; i < n; ++i) colors[i] = Modulate(texels[i], *flatColor);
      }
    } else {
      for (int i = 0; i < n; ++i) colors[i] = Modulate(texels[i], color(i));
    }
    mod = state.color2;
    break;
  case PixelRoutine::TexTint:
    for (int i = 0; i < n; ++i) {
      const uint32_t t = texels[i];
      const uint32_t c = flatColor ? *flatColor : color(i);
      const uint32_t tg = ToByte(attrs[kAttrTex1][i]);
      const uint32_t tb = ToByte(attrs[kAttrTex1 + 1][i]);
      auto mix = [&](int shift) {
        uint32_t m = Mul8(Channel(t, shift), tb) + Mul8(Channel(c, shift), tg);
        return m > 255 ? 255u : m;
      };
      colors[i] = Pack(Mul8(t >> 24, c >> 24), mix(16), mix(8), mix(0));
    }
    break;
  }
  if (all) {
    BlendSpan(state.blend, state.factors, src, mod, dst, n);
    return;
  }
  for (int i = 0; i < n;) {
    if (!pass[i]) {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && pass[j]) ++j;
    BlendSpan(state.blend, state.factors, src + i, mod, dst + i, j - i);
    i = j;
  }
}

bool Rasterizer::TryQuad(const DrawState& state, const uint32_t* t1, const uint32_t* t2) {
  if (state.routine == PixelRoutine::Color || !state.texture.pixels) return false;
  if (state.zEnable && state.depth.values) return false;
  // The two triangles share one edge, which must be the rectangle's diagonal.
  int shared1[2], shared2[2], ns = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (t1[i] == t2[j] && ns < 2) {
        shared1[ns] = i;
        shared2[ns] = j;
        ++ns;
      }
  if (ns != 2) return false;
  const uint32_t s0 = t1[shared1[0]], s1 = t1[shared1[1]];
  const uint32_t u1 = t1[3 - shared1[0] - shared1[1]];
  const uint32_t u2 = t2[3 - shared2[0] - shared2[1]];
  if (u1 == u2 || s0 == s1) return false;
  const ScreenVertex* q[4] = {&mScreen[s0], &mScreen[s1], &mScreen[u1], &mScreen[u2]};
  for (const ScreenVertex* p : q)
    if (!p->ok || p->rhw != q[0]->rhw) return false;
  const ScreenVertex &A = *q[0], &C = *q[1], &B = *q[2], &D = *q[3];
  if (A.X == C.X || A.Y == C.Y) return false;
  bool bOnAx = B.X == A.X && B.Y == C.Y;
  bool bOnCx = B.X == C.X && B.Y == A.Y;
  if (!bOnAx && !bOnCx) return false;
  if (bOnAx && !(D.X == C.X && D.Y == A.Y)) return false;
  if (bOnCx && !(D.X == A.X && D.Y == C.Y)) return false;

  // Culling looks at each triangle's own winding.
  auto culled = [&](const uint32_t* t) {
    const ScreenVertex &a = mScreen[t[0]], &b = mScreen[t[1]], &c = mScreen[t[2]];
    int64_t area = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
    return (state.cull == kCullCCW && area < 0) || (state.cull == kCullCW && area > 0);
  };
  bool c1 = culled(t1), c2 = culled(t2);
  if (c1 != c2) return false;
  if (c1) return true;

  // One colour for the whole quad; u follows x only and v follows y only.
  for (const ScreenVertex* p : q)
    for (int k = 0; k < 4; ++k)
      if (p->attr[k] != A.attr[k]) return false;
  const uint32_t color = Pack(ToByte(A.attr[3]), ToByte(A.attr[0]), ToByte(A.attr[1]), ToByte(A.attr[2]));
  // The pixel program as "texels x pre, then the blend stage's x mod".
  uint32_t pre = 0xFFFFFFFFu, mod = color;
  if (state.routine == PixelRoutine::TexMultColor2) {
    pre = color;
    mod = state.color2;
  } else if (state.routine == PixelRoutine::TexTint) {
    // Only a zero tint is a plain product: rgb = texel, a = texel.a x colour.a.
    for (const ScreenVertex* p : q)
      if (ToByte(p->attr[kAttrTex1]) != 0 || ToByte(p->attr[kAttrTex1 + 1]) != 255) return false;
    mod = color | 0x00FFFFFFu;
  }
  for (const ScreenVertex* p : q)
    for (const ScreenVertex* o : q) {
      if (p->X == o->X && p->attr[kAttrTex0] != o->attr[kAttrTex0]) return false;
      if (p->Y == o->Y && p->attr[kAttrTex0 + 1] != o->attr[kAttrTex0 + 1]) return false;
    }

  const ScreenVertex& L = A.X < C.X ? A : C;
  const ScreenVertex& R = A.X < C.X ? C : A;
  const ScreenVertex& T = A.Y < C.Y ? A : C;
  const ScreenVertex& Bt = A.Y < C.Y ? C : A;
  const int64_t pxa = CeilDiv(L.X, kSubPixel), pxb = CeilDiv(R.X, kSubPixel);
  const int64_t pya = CeilDiv(T.Y, kSubPixel), pyb = CeilDiv(Bt.Y, kSubPixel);

  // Texel mapping: one texel per pixel (mirrored allowed), sampled within
  // 1/1024 of texel centres, so every filter reads exactly one texel.
  const TextureView& tex = state.texture;
  auto axis = [](double p0, double p1, double t0, double t1, int size, int64_t first, int64_t count, int& k0,
                 int& step) {
    if (count <= 0) return true;
    const double scale = (t1 - t0) * size / (p1 - p0);
    step = scale > 0 ? 1 : -1;
    if (std::fabs(scale - step) * static_cast<double>(count) > 1.0 / 2048.0) return false;
    const double start = t0 * size + (static_cast<double>(first) - p0) * scale - 0.5;
    const double k = std::nearbyint(start);
    if (std::fabs(start - k) > 1.0 / 1024.0) return false;
    k0 = static_cast<int>(k);
    const int64_t last = k0 + step * (count - 1);
    return k0 >= 0 && k0 < size && last >= 0 && last < size;
  };
  int ku = 0, su = 1, kv = 0, sv = 1;
  if (!axis(L.x, R.x, L.attr[kAttrTex0], R.attr[kAttrTex0], tex.width, pxa, pxb - pxa, ku, su)) return false;
  if (!axis(T.y, Bt.y, T.attr[kAttrTex0 + 1], Bt.attr[kAttrTex0 + 1], tex.height, pya, pyb - pya, kv, sv))
    return false;

  ++mStats.blitQuads;
  const int x0 = static_cast<int>(std::max<int64_t>(pxa, mClip.left));
  const int x1 = static_cast<int>(std::min<int64_t>(pxb, mClip.right));
  const int y0 = static_cast<int>(std::max<int64_t>(pya, mClip.top));
  const int y1 = static_cast<int>(std::min<int64_t>(pyb, mClip.bottom));
  if (x0 >= x1 || y0 >= y1) return true;
  const int n = x1 - x0;
  const int tx0 = ku + su * static_cast<int>(x0 - pxa);
  const bool copy = su < 0 || pre != 0xFFFFFFFFu;
  if (copy && static_cast<int>(mTexels.size()) < n) mTexels.resize(n);
  // Under the alpha and additive blends a clear texel leaves the target as
  // it is: each row is cut to its visible texels.
  const Coverage* cover = SkippableCoverage(state);
  // An opaque picture under the alpha blend at full colour replaces what it
  // covers: its rows are copied.
  const bool replaces =
      cover && cover->Opaque() && state.blend == BlendKind::Alpha && pre == 0xFFFFFFFFu && mod == 0xFFFFFFFFu;
  const int txLast = tx0 + su * (n - 1);
  const Coverage::Columns read = Coverage::Range(std::min(tx0, txLast), std::max(tx0, txLast));
  PrefetchFirstRows(state.target.pixels + static_cast<size_t>(y0) * state.target.pitch + x0, state.target.pitch, y0,
                    y1, n);
  for (int y = y0; y < y1; ++y) {
    const int ty = kv + sv * static_cast<int>(y - pya);
    const uint32_t* row = tex.pixels + static_cast<size_t>(ty) * tex.pitch;
    uint32_t* dst = state.target.pixels + static_cast<size_t>(y) * state.target.pitch + x0;
    if (y + kPrefetchRows < y1) PrefetchSpan(dst + static_cast<size_t>(kPrefetchRows) * state.target.pitch, n);
    int lo = 0, hi = n; // columns lo .. hi - 1
    if (cover) {
      int first = 0, last = 0;
      if (!cover->RowSpan(ty, read, first, last)) continue;
      lo = su > 0 ? first - tx0 : tx0 - last;
      hi = (su > 0 ? last - tx0 : tx0 - first) + 1;
    }
    const int m = hi - lo;
    const uint32_t* src = row + tx0 + lo;
    if (copy) {
      for (int i = 0; i < m; ++i) mTexels[i] = row[tx0 + su * (lo + i)];
      if (pre != 0xFFFFFFFFu)
        for (int i = 0; i < m; ++i) mTexels[i] = Modulate(mTexels[i], pre);
      src = mTexels.data();
    }
    if (replaces)
      std::memcpy(dst + lo, src, static_cast<size_t>(m) * sizeof(uint32_t));
    else
      BlendSpan(state.blend, state.factors, src, mod, dst + lo, m);
  }
  return true;
}

bool Rasterizer::TryRectQuad(const DrawState& state, const uint32_t* t1, const uint32_t* t2) {
  // Only the lean road's draws: flat-coloured bilinear sprites without depth.
  if (state.routine != PixelRoutine::TexMult && state.routine != PixelRoutine::TexMultColor2) return false;
  const TextureView& tex = state.texture;
  if (!tex.pixels || tex.width <= 0 || tex.height <= 0 || (state.zEnable && state.depth.values)) return false;
  const Axis ax = MakeAxis(tex.width, state.sampler.addressU);
  const Axis ay = MakeAxis(tex.height, state.sampler.addressV);
  if (ax.fold != ay.fold || ax.fold == Fold::Other) return false;
  // The triangles share the rectangle's diagonal, and their first corner.
  if (t1[0] != t2[0]) return false;
  int shared1[2], ns = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (t1[i] == t2[j] && ns < 2) shared1[ns++] = i;
  if (ns != 2) return false;
  const uint32_t s0 = t1[shared1[0]], s1 = t1[shared1[1]];
  uint32_t u1 = t1[3 - shared1[0] - shared1[1]], u2 = t2[0];
  for (int j = 0; j < 3; ++j)
    if (t2[j] != s0 && t2[j] != s1) u2 = t2[j];
  if (u1 == u2 || s0 == s1) return false;
  const ScreenVertex* q[4] = {&mScreen[s0], &mScreen[s1], &mScreen[u1], &mScreen[u2]};
  for (const ScreenVertex* p : q) {
    if (!p->ok) return false;
    // Pixel offsets from the first corner are exact in float wherever a
    // span starts: corners and target well inside 2^14 pixels.
    if (!(std::fabs(p->x) < 16384.0f && std::fabs(p->y) < 16384.0f)) return false;
  }
  if (mClip.right > 16384 || mClip.bottom > 16384) return false;
  const ScreenVertex &A = *q[0], &C = *q[1], &B = *q[2], &D = *q[3];
  if (A.X == C.X || A.Y == C.Y) return false;
  const bool bOnAx = B.X == A.X && B.Y == C.Y;
  const bool bOnCx = B.X == C.X && B.Y == A.Y;
  if (!bOnAx && !bOnCx) return false;
  if (bOnAx && !(D.X == C.X && D.Y == A.Y)) return false;
  if (bOnCx && !(D.X == A.X && D.Y == C.Y)) return false;

  // Both triangles must shade every pixel alike; then the pair is its
  // rectangle (the diagonal's pixels belong to exactly one of them).
  Setup sa, sb;
  const int ra = MakeSetup(state, mScreen[t1[0]], mScreen[t1[1]], mScreen[t1[2]], sa);
  const int rb = MakeSetup(state, mScreen[t2[0]], mScreen[t2[1]], mScreen[t2[2]], sb);
  if (ra != rb) return false;
  if (ra == 0) return true;
  if (sa.Empty() != sb.Empty()) return false;
  if (sa.Empty()) {
    mStats.triangles += 2;
    return true;
  }
  if (!sa.ShadesLike(sb) || sa.perspective || !sa.flat) return false;
  if ((sa.minify ? state.sampler.minFilter : state.sampler.magFilter) <= kFilterPoint) return false;
  mStats.triangles += 2;
  ++mStats.rectQuads;

  const ScreenVertex& L = A.X < C.X ? A : C;
  const ScreenVertex& R = A.X < C.X ? C : A;
  const ScreenVertex& T = A.Y < C.Y ? A : C;
  const ScreenVertex& Bt = A.Y < C.Y ? C : A;
  const int x0 = static_cast<int>(std::max<int64_t>(CeilDiv(L.X, kSubPixel), mClip.left));
  const int x1 = static_cast<int>(std::min<int64_t>(CeilDiv(R.X, kSubPixel), mClip.right));
  int y0 = static_cast<int>(std::max<int64_t>(CeilDiv(T.Y, kSubPixel), mClip.top));
  int y1 = static_cast<int>(std::min<int64_t>(CeilDiv(Bt.Y, kSubPixel), mClip.bottom));
  if (x0 >= x1 || y0 >= y1) return true;

  const int n = x1 - x0;
  const int ku = kAttrTex0, kv = kAttrTex0 + 1;
  const float v0x = sa.v[0]->x, v0y = sa.v[0]->y;
  const float w = static_cast<float>(tex.width), h = static_cast<float>(tex.height);
  if (static_cast<int>(mRowTexels.size()) < n + 8) mRowTexels.resize(static_cast<size_t>(n) + 8);
  uint32_t* texels = mRowTexels.data();
  // u follows x alone and v follows y alone: each column's footprint and
  // weight hold for every row and each texture row is filtered across the
  // columns once, for all the rows that read it. Same texels, same weights,
  // the same two lerps per sample as the sampler's.
  const bool separable = sa.ddy[ku] == 0.0f && sa.ddx[kv] == 0.0f;
  if (separable) {
    mTaps.resize(static_cast<size_t>(n));
    const float rbU = sa.base[ku] + sa.ddy[ku] * (static_cast<float>(y0) - v0y);
    int i = 0;
    {
      // Four columns at a time, the scalar loop's operations lane by lane.
      const __m128 rb4 = _mm_set1_ps(rbU), step4 = _mm_set1_ps(sa.ddx[ku]), v0x4 = _mm_set1_ps(v0x);
      const __m128 w4 = _mm_set1_ps(w), half = _mm_set1_ps(0.5f), scale = _mm_set1_ps(256.0f);
      const __m128i one = _mm_set1_epi32(1), lanes = _mm_setr_epi32(0, 1, 2, 3), mask8 = _mm_set1_epi32(255);
      const bool clamp = ax.fold == Fold::Clamp;
      for (; i + 4 <= n; i += 4) {
        const __m128 off = _mm_sub_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x0 + i), lanes)), v0x4);
        const __m128 u = _mm_add_ps(rb4, _mm_mul_ps(step4, off));
        const __m128i tu = FloorX4(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(u, w4), half), scale), half));
        const __m128i c = _mm_srai_epi32(tu, 8);
        alignas(16) int32_t a[4], b[4], f[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(a),
                        clamp ? FoldX4<Fold::Clamp>(c, ax) : FoldX4<Fold::WrapPow2>(c, ax));
        _mm_store_si128(reinterpret_cast<__m128i*>(b), clamp ? FoldX4<Fold::Clamp>(_mm_add_epi32(c, one), ax)
                                                             : FoldX4<Fold::WrapPow2>(_mm_add_epi32(c, one), ax));
        _mm_store_si128(reinterpret_cast<__m128i*>(f), _mm_and_si128(tu, mask8));
        for (int k = 0; k < 4; ++k) mTaps[i + k] = ColumnTap{a[k], b[k], f[k]};
      }
    }
    for (; i < n; ++i) {
      const float u = rbU + sa.ddx[ku] * (static_cast<float>(x0 + i) - v0x);
      const int tu = FloorToInt((u * w - 0.5f) * 256.0f + 0.5f);
      const int c = tu >> 8;
      mTaps[i] = ColumnTap{Fold1(ax, c), Fold1(ax, c + 1), tu & 255};
    }
    for (auto& f : mFiltered) f.resize(static_cast<size_t>(n) + 8);
    mFilteredRow[0] = mFilteredRow[1] = INT_MIN;
  }
  const ColumnPlan plan(mTaps.data(), separable ? n : 0, mRunWeights, mRunTexels);
  // Columns from .. to - 1 of texture row ty filtered, kept for the rows
  // after (not the one holding `keep`).
  auto filtered = [&](int ty, int keep, int from, int to) -> const uint32_t* {
    for (int k = 0; k < 2; ++k)
      if (mFilteredRow[k] == ty) {
        if (from < mFilteredFrom[k] || to > mFilteredTo[k]) {
          mFilteredFrom[k] = std::min(from, mFilteredFrom[k]);
          mFilteredTo[k] = std::max(to, mFilteredTo[k]);
          plan.Filter(tex.pixels + static_cast<size_t>(ty) * tex.pitch, mFiltered[k].data(), mFilteredFrom[k],
                      mFilteredTo[k]);
        }
        return mFiltered[k].data();
      }
    const int k = mFilteredRow[0] == keep ? 1 : 0;
    mFilteredRow[k] = ty;
    mFilteredFrom[k] = from;
    mFilteredTo[k] = to;
    plan.Filter(tex.pixels + static_cast<size_t>(ty) * tex.pitch, mFiltered[k].data(), from, to);
    return mFiltered[k].data();
  };
  // Under the alpha and additive blends a pixel whose texels are all clear
  // leaves the target as it is: each row is cut to the columns that read a
  // texel of a covered block.
  const Coverage* cover = separable ? SkippableCoverage(state) : nullptr;
  // Where the columns lie on one 1:1 run but for a few clamped ones at the
  // sides, run column i reads texels a = runA + step (i - runBegin) and
  // a + 1, so the columns reading a range of texels follow by arithmetic.
  const int runBegin = plan.runBegin, runEnd = plan.runEnd, step = plan.step;
  const bool oneRun = runEnd > runBegin && (step == 1 || step == -1) && runBegin <= kSideColumns &&
                      n - runEnd <= kSideColumns;
  if (!oneRun) cover = nullptr;
  // Rows of a 1:1 run at one fraction, mirrored or not, with its few side
  // columns, go through in one pass.
  const bool white = sa.flatColor == 0xFFFFFFFFu;
  const bool onePass = separable && HasAvx2() && oneRun && plan.oneWeight &&
                       (state.routine == PixelRoutine::TexMult || white) &&
                       (state.blend == BlendKind::Alpha || state.blend == BlendKind::Additive ||
                        state.blend == BlendKind::Opaque);
  const int runA = cover || onePass ? mTaps[runBegin].a : 0;
  int tapLow = 0, tapHigh = 0;
  if (cover || onePass) {
    tapLow = std::min(mTaps[0].a, mTaps[n - 1].a);
    tapHigh = std::max(mTaps[0].b, mTaps[n - 1].b);
    // The side columns (the run's lie between its ends).
    for (int i = 0; i < n; ++i) {
      if (i == runBegin) i = runEnd;
      if (i >= n) break;
      tapLow = std::min({tapLow, mTaps[i].a, mTaps[i].b});
      tapHigh = std::max({tapHigh, mTaps[i].a, mTaps[i].b});
    }
  }
  const Coverage::Columns tapColumns = Coverage::Range(tapLow, tapHigh);
  const LeanSampler leanSample = PickLeanSampler(ax.fold);
  const RowTexturePosition rows{sa.base[kv], sa.ddy[kv], sa.ddx[kv], v0x, v0y, static_cast<float>(x0), h};
  if (cover) {
    // Sprite frames are mostly clear above and below the figure: the rows
    // reading only rows outside its rectangle go before any row work.
    auto clear = [&](int py) {
      const int tv = rows.At(py);
      return cover->RowsClear(Fold1(ay, tv >> 8), Fold1(ay, (tv >> 8) + 1));
    };
    while (y0 < y1 && clear(y0)) ++y0;
    while (y1 > y0 && clear(y1 - 1)) --y1;
    if (y0 == y1) return true;
  }
  // The texture rows are asked for a few rows ahead as well: a picture's
  // rows lie a whole pitch apart, and the rows would wait for them in turn.
  int readLow = separable ? std::max(0, std::min(mTaps[0].a, mTaps[n - 1].a)) : 0;
  int readHigh = separable ? std::min(tex.width - 1, std::max(mTaps[0].b, mTaps[n - 1].b)) : 0;
  // Target columns asked for ahead: all, or those that can read a visible
  // texel (the side columns with them).
  int aheadLow = 0, aheadHigh = n;
  if (cover) {
    readLow = std::max(readLow, cover->FirstColumn());
    readHigh = std::min(readHigh, cover->LastColumn());
    RunColumnsReading(step != 1, runA, runBegin, runEnd, cover->FirstColumn(), cover->LastColumn(), aheadLow,
                      aheadHigh);
    if (runBegin > 0) aheadLow = 0;
    if (runEnd < n) aheadHigh = n;
  }
  if (onePass) {
    // The units' road: rows cut to their visible columns, in one pass.
    const uint32_t onePassMod = state.routine == PixelRoutine::TexMult ? sa.flatColor : state.color2;
    const OnePassRect rect{state.target.pixels, static_cast<size_t>(state.target.pitch), x0, y0, y1, n,
                           tex.pixels, static_cast<size_t>(tex.pitch), ay, rows,
                           mTaps.data(), runBegin, runEnd, runA, static_cast<uint32_t>(mTaps[runBegin].f),
                           cover, tapColumns, readLow, readHigh, aheadLow, aheadHigh, onePassMod, state.blend,
                           state.factors};
    const auto draw = step == 1 ? (state.blend == BlendKind::Alpha      ? DrawOnePassRect<BlendKind::Alpha, false>
                                   : state.blend == BlendKind::Additive ? DrawOnePassRect<BlendKind::Additive, false>
                                                                        : DrawOnePassRect<BlendKind::Opaque, false>)
                                : (state.blend == BlendKind::Alpha      ? DrawOnePassRect<BlendKind::Alpha, true>
                                   : state.blend == BlendKind::Additive ? DrawOnePassRect<BlendKind::Additive, true>
                                                                        : DrawOnePassRect<BlendKind::Opaque, true>);
    draw(rect);
    return true;
  }
  auto prefetchTextureRow = [&](int py) {
    const int ty = Fold1(ay, (rows.At(py) >> 8) + 1);
    if (readLow <= readHigh)
      PrefetchSpan(tex.pixels + static_cast<size_t>(ty) * tex.pitch + readLow, readHigh - readLow + 1);
  };
  if (separable)
    for (int py = y0; py < std::min(y1, y0 + kTextureRowsAhead); ++py) prefetchTextureRow(py);
  RowPairCover visible(cover, tapColumns);
  PrefetchFirstRows(state.target.pixels + static_cast<size_t>(y0) * state.target.pitch + x0 + aheadLow,
                    state.target.pitch, y0, y1, aheadHigh - aheadLow);
  for (int py = y0; py < y1; ++py) {
    uint32_t* dst = state.target.pixels + static_cast<size_t>(py) * state.target.pitch + x0;
    if (py + kPrefetchRows < y1 && aheadLow < aheadHigh)
      PrefetchSpan(dst + static_cast<size_t>(kPrefetchRows) * state.target.pitch + aheadLow, aheadHigh - aheadLow);
    if (separable && py + kTextureRowsAhead < y1) prefetchTextureRow(py + kTextureRowsAhead);
    int lo = 0, hi = n; // the row's columns lo .. hi - 1
    if (separable) {
      const int tv = rows.At(py);
      const int ya = Fold1(ay, tv >> 8), yb = Fold1(ay, (tv >> 8) + 1);
      if (cover) {
        int first = 0, last = -1;
        if (!visible.Span(ya, yb, first, last)) continue;
        // A column reads one of them when a + 1 >= first and a <= last.
        const auto reads = [&](int i) {
          const ColumnTap& t = mTaps[i];
          return (t.a >= first && t.a <= last) || (t.b >= first && t.b <= last);
        };
        int runLo = 0, runHi = 0;
        RunColumnsReading(step != 1, runA, runBegin, runEnd, first, last, runLo, runHi);
        lo = 0;
        while (lo < runBegin && !reads(lo)) ++lo;
        if (lo == runBegin) lo = runLo < runHi ? runLo : runEnd;
        while (lo < n && lo >= runEnd && !reads(lo)) ++lo;
        hi = n;
        while (hi > runEnd && !reads(hi - 1)) --hi;
        if (hi == runEnd) hi = runLo < runHi ? runHi : runBegin;
        while (hi > 0 && hi <= runBegin && !reads(hi - 1)) --hi;
        if (lo >= hi) continue;
      }
      const uint32_t* top = filtered(ya, INT_MIN, lo, hi);
      const uint32_t* bottom = filtered(yb, ya, lo, hi);
      LerpRows(top + lo, bottom + lo, static_cast<uint32_t>(tv & 255), hi - lo, texels + lo);
    } else {
      const float dy = static_cast<float>(py) - v0y;
      const float rbU = sa.base[ku] + sa.ddy[ku] * dy, rbV = sa.base[kv] + sa.ddy[kv] * dy;
      for (int cx = 0; cx < n; cx += kChunk) {
        const int m = std::min(kChunk, n - cx);
        const UvPlane uv{rbU, sa.ddx[ku], rbV, sa.ddx[kv], static_cast<float>(x0 + cx) - v0x};
        leanSample(tex, ax, ay, PlaneCoords(uv), std::max(m, 4), texels + cx);
      }
    }
    const int m = hi - lo;
    if (state.routine == PixelRoutine::TexMult) {
      BlendSpan(state.blend, state.factors, texels + lo, sa.flatColor, dst + lo, m);
    } else {
      if (sa.flatColor != 0xFFFFFFFFu)
        for (int i = lo; i < hi; ++i) texels[i] = Modulate(texels[i], sa.flatColor);
      BlendSpan(state.blend, state.factors, texels + lo, state.color2, dst + lo, m);
    }
  }
  return true;
}

namespace {
// The rows of two triangles sharing an edge, top to bottom, each row's
// spans handed to span(target pixels, coordinates, count): the first
// triangle's span and then the second's, as the triangles one after the
// other would give each pixel; side by side spans as one split span, every
// pixel from its own triangle's plane.
template <class SetupT, class RowsT, class Span>
__attribute__((target("avx2"))) void WalkPairRows(const SetupT& sa, const SetupT& sb, RowsT& rowsA, RowsT& rowsB,
                                                  uint32_t* target, size_t pitch, const Span& span) {
  const int ku = kAttrTex0, kv = kAttrTex0 + 1;
  auto plane = [&](const SetupT& t, float dy, int64_t lo) {
    return PlaneCoords(UvPlane{t.base[ku] + t.ddy[ku] * dy, t.ddx[ku], t.base[kv] + t.ddy[kv] * dy, t.ddx[kv],
                               static_cast<float>(lo) - t.v[0]->x});
  };
  const int yTop = std::min(sa.y0, sb.y0), yBottom = std::max(sa.y1, sb.y1);
  const int xLeft = std::min(sa.x0, sb.x0), xRight = std::max(sa.x1, sb.x1);
  PrefetchFirstRows(target + static_cast<size_t>(yTop) * pitch + xLeft, pitch, yTop, yBottom + 1, xRight - xLeft + 1);
  for (int py = yTop; py <= yBottom; ++py) {
    int64_t loA = 0, hiA = -1, loB = 0, hiB = -1;
    if (py >= sa.y0 && py <= sa.y1) rowsA.Next(loA, hiA);
    if (py >= sb.y0 && py <= sb.y1) rowsB.Next(loB, hiB);
    const bool hasA = loA <= hiA, hasB = loB <= hiB;
    if (!hasA && !hasB) continue;
    uint32_t* row = target + static_cast<size_t>(py) * pitch;
    if (py + kPrefetchRows <= yBottom) {
      // As the single triangles do: the rows below lie around this one's spans.
      const int64_t first = hasA && hasB ? std::min(loA, loB) : hasA ? loA : loB;
      const int64_t last = hasA && hasB ? std::max(hiA, hiB) : hasA ? hiA : hiB;
      const int64_t plo = std::max<int64_t>(xLeft, first - 8), phi = std::min<int64_t>(xRight, last + 8);
      if (plo <= phi) PrefetchSpan(row + kPrefetchRows * pitch + plo, static_cast<int>(phi - plo + 1));
    }
    const float dyA = static_cast<float>(py) - sa.v[0]->y, dyB = static_cast<float>(py) - sb.v[0]->y;
    if (hasA && hasB && (hiA + 1 == loB || hiB + 1 == loA)) {
      const bool aLeft = hiA + 1 == loB;
      const int64_t lo = aLeft ? loA : loB, hi = aLeft ? hiB : hiA;
      const SplitCoords uv{aLeft ? plane(sa, dyA, lo) : plane(sb, dyB, lo), aLeft ? plane(sb, dyB, lo) : plane(sa, dyA, lo),
                           static_cast<int>((aLeft ? loB : loA) - lo)};
      span(row + lo, uv, static_cast<int>(hi - lo + 1));
      continue;
    }
    // A span of one triangle as a split span whose split lies past its end.
    if (hasA) {
      const PlaneCoords uv = plane(sa, dyA, loA);
      span(row + loA, SplitCoords{uv, uv, INT_MAX}, static_cast<int>(hiA - loA + 1));
    }
    if (hasB) {
      const PlaneCoords uv = plane(sb, dyB, loB);
      span(row + loB, SplitCoords{uv, uv, INT_MAX}, static_cast<int>(hiB - loB + 1));
    }
  }
}
} // namespace

bool Rasterizer::TryPairQuad(const DrawState& state, const uint32_t* t1, const uint32_t* t2) {
  // The lean road's draws with clamped bilinear sampling on the AVX2 kernel,
  // which reads every footprint's texel pairs directly.
  if (!HasAvx2()) return false;
  if (state.routine != PixelRoutine::TexMult && state.routine != PixelRoutine::TexMultColor2) return false;
  const TextureView& tex = state.texture;
  if (!tex.pixels || tex.width < 2 || tex.height < 2 || (state.zEnable && state.depth.values)) return false;
  if (tex.pitch <= 0 || tex.pitch > INT16_MAX || tex.width > INT16_MAX || tex.height > INT16_MAX) return false;
  const Axis ax = MakeAxis(tex.width, state.sampler.addressU);
  const Axis ay = MakeAxis(tex.height, state.sampler.addressV);
  if (ax.fold != Fold::Clamp || ay.fold != Fold::Clamp) return false;
  // Worth it only for triangles sharing an edge.
  int shared = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) shared += t1[i] == t2[j];
  if (shared < 2) return false;
  for (const uint32_t* t : {t1, t2})
    for (int i = 0; i < 3; ++i) {
      const ScreenVertex& p = mScreen[t[i]];
      // Pixel offsets from each first corner are exact in float wherever a
      // span starts: corners and target well inside 2^14 pixels.
      if (!p.ok || !(std::fabs(p.x) < 16384.0f && std::fabs(p.y) < 16384.0f)) return false;
    }
  if (mClip.right > 16384 || mClip.bottom > 16384) return false;
  Setup sa, sb;
  if (!MakeSetup(state, mScreen[t1[0]], mScreen[t1[1]], mScreen[t1[2]], sa) || sa.Empty()) return false;
  if (!MakeSetup(state, mScreen[t2[0]], mScreen[t2[1]], mScreen[t2[2]], sb) || sb.Empty()) return false;
  // One modulation for the whole row: both flat in the same colour.
  if (!sa.flat || !sb.flat || sa.flatColor != sb.flatColor || sa.perspective || sb.perspective) return false;
  if ((sa.minify ? state.sampler.minFilter : state.sampler.magFilter) <= kFilterPoint) return false;
  if ((sb.minify ? state.sampler.minFilter : state.sampler.magFilter) <= kFilterPoint) return false;
  mStats.triangles += 2;
  ++mStats.pairedQuads;

  // Row by row, side by side spans sampled as one and blended in one go.
  Rows rowsA(sa), rowsB(sb);
  const int width = std::max(sa.x1, sb.x1) - std::min(sa.x0, sb.x0) + 1;
  if (static_cast<int>(mRowTexels.size()) < width + 8) mRowTexels.resize(static_cast<size_t>(width) + 8);
  uint32_t* texels = mRowTexels.data();
  const uint32_t color = sa.flatColor;
  const ClampedGroups groups(tex);
  uint32_t* target = state.target.pixels;
  const size_t pitch = static_cast<size_t>(state.target.pitch);
  // Under the alpha and additive blends with one modulation, each span is
  // sampled and blended in one pass.
  const bool oneModulation = state.routine == PixelRoutine::TexMult || color == 0xFFFFFFFFu;
  const uint32_t spanMod = state.routine == PixelRoutine::TexMult ? color : state.color2;
  const Coverage* cover = SkippableCoverage(state);
  const uint8_t* footprints = cover && cover->Pitch() == tex.pitch ? cover->Footprints() : nullptr;
  auto walkOnePass = [&](auto blend) {
    WalkPairRows(sa, sb, rowsA, rowsB, target, pitch,
                 [&](uint32_t* dst, const SplitCoords& uv, int n) __attribute__((target("avx2"))) {
                   PrefetchSpan(dst, n);
                   SampleBlendClampedAvx2<decltype(blend)::value>(groups, footprints, uv, n, spanMod, dst);
                 });
  };
  if (oneModulation && state.blend == BlendKind::Alpha) {
    walkOnePass(std::integral_constant<BlendKind, BlendKind::Alpha>{});
    return true;
  }
  if (oneModulation && state.blend == BlendKind::Additive) {
    walkOnePass(std::integral_constant<BlendKind, BlendKind::Additive>{});
    return true;
  }
  WalkPairRows(sa, sb, rowsA, rowsB, target, pitch, [&](uint32_t* dst, const SplitCoords& uv, int n) {
    PrefetchSpan(dst, n);
    SampleLinearX8Avx2<Fold::Clamp, Fold::Clamp, SplitCoords>(tex, ax, ay, uv, n, texels);
    if (state.routine == PixelRoutine::TexMult) {
      BlendSpan(state.blend, state.factors, texels, color, dst, n);
    } else {
      if (color != 0xFFFFFFFFu)
        for (int i = 0; i < n; ++i) texels[i] = Modulate(texels[i], color);
      BlendSpan(state.blend, state.factors, texels, state.color2, dst, n);
    }
  });
  return true;
}

void Rasterizer::Line(const DrawState& state, uint32_t i0, uint32_t i1) {
  Vertex a = mVertices[i0];
  Vertex b = mVertices[i1];
  if (!(mScreen[i0].ok && mScreen[i1].ok)) {
    if (!Finite(a) || !Finite(b)) return;
    // Parametric clip against the same planes as triangles.
    float t0 = 0.0f, t1 = 1.0f;
    for (int p = 0; p < kPlaneCount; ++p) {
      float da = PlaneDistance(a, p), db = PlaneDistance(b, p);
      if (!(da >= 0.0f) && !(db >= 0.0f)) return;
      if (da < 0.0f) t0 = std::max(t0, da / (da - db));
      if (db < 0.0f) t1 = std::min(t1, da / (da - db));
    }
    if (t0 >= t1) return;
    Vertex ca = LerpVertex(a, b, t0), cb = LerpVertex(a, b, t1);
    a = ca;
    b = cb;
  }
  const ScreenVertex sa = ToScreen(state, a);
  const ScreenVertex sb = ToScreen(state, b);
  if (!sa.ok || !sb.ok) return;
  const double dx = sb.x - sa.x, dy = sb.y - sa.y;
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  const double major0 = xMajor ? sa.x : sa.y, major1 = xMajor ? sb.x : sb.y;
  const double dMajor = major1 - major0;
  if (dMajor == 0.0) return;
  // Pixels whose centre the line crosses on the major axis, half-open at the far end.
  const double mn = std::min(major0, major1), mx = std::max(major0, major1);
  const int64_t first = static_cast<int64_t>(std::ceil(mn)), last = static_cast<int64_t>(std::ceil(mx)) - 1;
  const int attrCount = AttrsUsed(state.routine);
  float attrVal[kAttrCount];
  const float* attrPtr[kAttrCount];
  for (int k = 0; k < kAttrCount; ++k) attrPtr[k] = &attrVal[k];
  for (int64_t m = first; m <= last; ++m) {
    const double t = (static_cast<double>(m) - major0) / dMajor;
    const double minor = xMajor ? sa.y + t * dy : sa.x + t * dx;
    const int64_t mn2 = static_cast<int64_t>(std::ceil(minor - 0.5));
    const int64_t px = xMajor ? m : mn2, py = xMajor ? mn2 : m;
    if (px < mClip.left || px >= mClip.right || py < mClip.top || py >= mClip.bottom) continue;
    for (int k = 0; k < attrCount; ++k) attrVal[k] = static_cast<float>(a.attr[k] + t * (b.attr[k] - a.attr[k]));
    float z = static_cast<float>(sa.z + t * (sb.z - sa.z));
    ShadeSpan(state, static_cast<int>(py), static_cast<int>(px), 1, attrPtr,
              state.zEnable && state.depth.values ? &z : nullptr, false, nullptr);
  }
}

void Rasterizer::Point(const DrawState& state, uint32_t i0) {
  const ScreenVertex& s = mScreen[i0];
  if (!s.ok) return;
  const int64_t px = static_cast<int64_t>(std::ceil(s.x - 0.5));
  const int64_t py = static_cast<int64_t>(std::ceil(s.y - 0.5));
  if (px < mClip.left || px >= mClip.right || py < mClip.top || py >= mClip.bottom) return;
  const float* attrPtr[kAttrCount];
  for (int k = 0; k < kAttrCount; ++k) attrPtr[k] = &s.attr[k];
  float z = s.z;
  ShadeSpan(state, static_cast<int>(py), static_cast<int>(px), 1, attrPtr,
            state.zEnable && state.depth.values ? &z : nullptr, false, nullptr);
}

} // namespace d3d9::raster
