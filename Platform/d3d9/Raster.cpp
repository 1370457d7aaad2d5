#include "Platform/d3d9/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3d9::raster {

namespace {

constexpr int kSubPixelBits = 8;
constexpr int64_t kSubPixel = 1 << kSubPixelBits;
// Clip-space guard band: |x|, |y| <= kGuard * w keeps snapped coordinates
// below 2^27, so edge products stay well inside 64 bits.
constexpr float kGuard = 64.0f;
constexpr float kNearW = 1e-5f;
constexpr int kChunk = 256;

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

int SafeFloor(float f) {
  if (!(f > -1e8f)) return -100000000;
  if (f > 1e8f) return 100000000;
  return static_cast<int>(std::floor(f));
}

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

inline uint32_t Lerp8(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t ca = (a >> shift) & 0xFF;
    uint32_t cb = (b >> shift) & 0xFF;
    out |= ((ca * (256 - f) + cb * f + 128) >> 8) << shift;
  }
  return out;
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
  sv.X = static_cast<int64_t>(std::nearbyint(sx * kSubPixel));
  sv.Y = static_cast<int64_t>(std::nearbyint(sy * kSubPixel));
  sv.x = static_cast<float>(static_cast<double>(sv.X) / kSubPixel);
  sv.y = static_cast<float>(static_cast<double>(sv.Y) / kSubPixel);
  sv.z = static_cast<float>(s.minZ + v.pos[2] * rhw * (s.maxZ - s.minZ));
  sv.rhw = static_cast<float>(rhw);
  sv.ok = true;
  sv.attr = v.attr;
  return sv;
}

} // namespace

uint32_t Rasterizer::Sample(const TextureView& tex, const Sampler& s, float u, float v, bool minify) {
  if (!tex.pixels || tex.width <= 0 || tex.height <= 0) return 0xFF000000u;
  const uint32_t filter = minify ? s.minFilter : s.magFilter;
  const float fu = u * static_cast<float>(tex.width);
  const float fv = v * static_cast<float>(tex.height);
  if (filter <= kFilterPoint) {
    int x = Address(SafeFloor(fu), tex.width, s.addressU);
    int y = Address(SafeFloor(fv), tex.height, s.addressV);
    return tex.pixels[static_cast<size_t>(y) * tex.pitch + x];
  }
  const float bu = fu - 0.5f;
  const float bv = fv - 0.5f;
  const int x0 = SafeFloor(bu);
  const int y0 = SafeFloor(bv);
  // Weights in 1/256 steps, rounded, so a sample within 1/512 of a texel
  // centre reads that texel exactly.
  uint32_t wx = static_cast<uint32_t>(std::min(256.0f, std::max(0.0f, (bu - std::floor(bu)) * 256.0f + 0.5f)));
  uint32_t wy = static_cast<uint32_t>(std::min(256.0f, std::max(0.0f, (bv - std::floor(bv)) * 256.0f + 0.5f)));
  const int xa = Address(x0, tex.width, s.addressU);
  const int xb = Address(x0 + 1, tex.width, s.addressU);
  const uint32_t* rowA = tex.pixels + static_cast<size_t>(Address(y0, tex.height, s.addressV)) * tex.pitch;
  const uint32_t* rowB = tex.pixels + static_cast<size_t>(Address(y0 + 1, tex.height, s.addressV)) * tex.pitch;
  uint32_t top = Lerp8(rowA[xa], rowA[xb], wx);
  uint32_t bottom = Lerp8(rowB[xa], rowB[xb], wx);
  return Lerp8(top, bottom, wy);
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

  std::vector<uint32_t> sequential;
  if (!indices) {
    sequential.resize(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i) sequential[i] = i;
    indices = sequential.data();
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
      if (state.fastPaths && t + 1 < primCount && TryQuad(state, tri, tri + 3)) {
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
  for (int i = 0; i < n; ++i) sv[i] = ToScreen(state, in[i]);
  for (int i = 1; i + 1 < n; ++i) RasterTriangle(state, sv[0], sv[i], sv[i + 1]);
}

void Rasterizer::RasterTriangle(const DrawState& state, const ScreenVertex& a, const ScreenVertex& bIn,
                                const ScreenVertex& cIn) {
  int64_t area = (bIn.X - a.X) * (cIn.Y - a.Y) - (bIn.Y - a.Y) * (cIn.X - a.X);
  if (area == 0) return;
  // Positive area is clockwise on screen (y down).
  if (state.cull == kCullCCW && area < 0) return;
  if (state.cull == kCullCW && area > 0) return;
  const ScreenVertex* v[3] = {&a, &bIn, &cIn};
  if (area < 0) std::swap(v[1], v[2]);
  ++mStats.triangles;

  int64_t minX = std::min({v[0]->X, v[1]->X, v[2]->X});
  int64_t maxX = std::max({v[0]->X, v[1]->X, v[2]->X});
  int64_t minY = std::min({v[0]->Y, v[1]->Y, v[2]->Y});
  int64_t maxY = std::max({v[0]->Y, v[1]->Y, v[2]->Y});
  int x0 = static_cast<int>(std::max<int64_t>(mClip.left, CeilDiv(minX, kSubPixel)));
  int x1 = static_cast<int>(std::min<int64_t>(mClip.right - 1, FloorDiv(maxX, kSubPixel)));
  int y0 = static_cast<int>(std::max<int64_t>(mClip.top, CeilDiv(minY, kSubPixel)));
  int y1 = static_cast<int>(std::min<int64_t>(mClip.bottom - 1, FloorDiv(maxY, kSubPixel)));
  if (x0 > x1 || y0 > y1) return;

  struct Edge {
    int64_t dX, dY, X, Y, bias;
  } edges[3];
  for (int e = 0; e < 3; ++e) {
    const ScreenVertex* p = v[e];
    const ScreenVertex* q = v[(e + 1) % 3];
    Edge& E = edges[e];
    E.dX = q->X - p->X;
    E.dY = q->Y - p->Y;
    E.X = p->X;
    E.Y = p->Y;
    // Top-left rule: left edges and top edges own the pixels on them.
    bool inclusive = E.dY < 0 || (E.dY == 0 && E.dX > 0);
    E.bias = inclusive ? 1 : 0;
  }

  // Attribute planes relative to vertex 0, in pixels.
  const int attrCount = AttrsUsed(state.routine);
  const bool perspective = !(v[0]->rhw == v[1]->rhw && v[1]->rhw == v[2]->rhw);
  const double ex1 = v[1]->x - v[0]->x, ey1 = v[1]->y - v[0]->y;
  const double ex2 = v[2]->x - v[0]->x, ey2 = v[2]->y - v[0]->y;
  const double det = ex1 * ey2 - ex2 * ey1;
  float base[kAttrCount + 2], ddx[kAttrCount + 2], ddy[kAttrCount + 2];
  auto plane = [&](int k, double f0, double f1, double f2) {
    double d1 = f1 - f0, d2 = f2 - f0;
    base[k] = static_cast<float>(f0);
    ddx[k] = static_cast<float>((d1 * ey2 - d2 * ey1) / det);
    ddy[k] = static_cast<float>((d2 * ex1 - d1 * ex2) / det);
  };
  for (int k = 0; k < attrCount; ++k) {
    if (perspective)
      plane(k, v[0]->attr[k] * v[0]->rhw, v[1]->attr[k] * v[1]->rhw, v[2]->attr[k] * v[2]->rhw);
    else
      plane(k, v[0]->attr[k], v[1]->attr[k], v[2]->attr[k]);
  }
  const int zSlot = kAttrCount, wSlot = kAttrCount + 1;
  plane(zSlot, v[0]->z, v[1]->z, v[2]->z);
  if (perspective) plane(wSlot, v[0]->rhw, v[1]->rhw, v[2]->rhw);

  bool minify = false;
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
    minify = rho > 1.0;
  }

  const bool needZ = state.zEnable && state.depth.values;
  float attrBuf[kAttrCount][kChunk];
  float zBuf[kChunk];
  float wBuf[kChunk];
  const float* attrPtr[kAttrCount];
  for (int k = 0; k < kAttrCount; ++k) attrPtr[k] = attrBuf[k];

  for (int py = y0; py <= y1; ++py) {
    const int64_t Py = static_cast<int64_t>(py) * kSubPixel;
    int64_t lo = x0, hi = x1;
    for (const Edge& E : edges) {
      const int64_t A = -E.dY * kSubPixel;
      const int64_t B = E.dX * (Py - E.Y) + E.dY * E.X;
      const int64_t K = -(B + E.bias);
      if (A > 0) {
        lo = std::max(lo, FloorDiv(K, A) + 1);
      } else if (A < 0) {
        hi = std::min(hi, CeilDiv(K, A) - 1);
      } else if (B + E.bias <= 0) {
        hi = lo - 1;
      }
    }
    if (lo > hi) continue;
    const float dy = static_cast<float>(py) - v[0]->y;
    for (int64_t cx = lo; cx <= hi; cx += kChunk) {
      const int n = static_cast<int>(std::min<int64_t>(kChunk, hi - cx + 1));
      const float dx0 = static_cast<float>(cx) - v[0]->x;
      float rowBase[kAttrCount + 2];
      for (int k = 0; k < attrCount; ++k) rowBase[k] = base[k] + ddy[k] * dy;
      rowBase[zSlot] = base[zSlot] + ddy[zSlot] * dy;
      if (perspective) {
        rowBase[wSlot] = base[wSlot] + ddy[wSlot] * dy;
        for (int i = 0; i < n; ++i)
          wBuf[i] = 1.0f / (rowBase[wSlot] + ddx[wSlot] * (dx0 + static_cast<float>(i)));
      }
      for (int k = 0; k < attrCount; ++k) {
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
      ShadeSpan(state, py, static_cast<int>(cx), n, attrPtr, needZ ? zBuf : nullptr, minify);
    }
  }
}

void Rasterizer::ShadeSpan(const DrawState& state, int y, int x, int n, const float* const* attrs, const float* z,
                           bool minify) {
  uint32_t colors[kChunk];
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
  const float* r = attrs[kAttrColor];
  const float* g = attrs[kAttrColor + 1];
  const float* b = attrs[kAttrColor + 2];
  const float* a = attrs[kAttrColor + 3];
  auto color = [&](int i) { return Pack(ToByte(a[i]), ToByte(r[i]), ToByte(g[i]), ToByte(b[i])); };
  auto texel = [&](int i) {
    return Sample(state.texture, state.sampler, attrs[kAttrTex0][i], attrs[kAttrTex0 + 1][i], minify);
  };
  switch (state.routine) {
  case PixelRoutine::Color:
    for (int i = 0; i < n; ++i) colors[i] = color(i);
    break;
  case PixelRoutine::TexMult:
    for (int i = 0; i < n; ++i) colors[i] = Modulate(texel(i), color(i));
    break;
  case PixelRoutine::TexMultColor2:
    for (int i = 0; i < n; ++i) colors[i] = Modulate(Modulate(texel(i), color(i)), state.color2);
    break;
  case PixelRoutine::TexTint:
    for (int i = 0; i < n; ++i) {
      uint32_t t = texel(i);
      uint32_t c = color(i);
      uint32_t tg = ToByte(attrs[kAttrTex1][i]);
      uint32_t tb = ToByte(attrs[kAttrTex1 + 1][i]);
      auto mix = [&](int shift) {
        uint32_t v = Mul8(Channel(t, shift), tb) + Mul8(Channel(c, shift), tg);
        return v > 255 ? 255u : v;
      };
      colors[i] = Pack(Mul8(t >> 24, c >> 24), mix(16), mix(8), mix(0));
    }
    break;
  }
  uint32_t* dst = state.target.pixels + static_cast<size_t>(y) * state.target.pitch + x;
  if (all) {
    BlendSpan(state.blend, state.factors, colors, 0xFFFFFFFFu, dst, n);
    return;
  }
  for (int i = 0; i < n;) {
    if (!pass[i]) {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && pass[j]) ++j;
    BlendSpan(state.blend, state.factors, colors + i, 0xFFFFFFFFu, dst + i, j - i);
    i = j;
  }
}

bool Rasterizer::TryQuad(const DrawState& state, const uint32_t* t1, const uint32_t* t2) {
  if (state.routine != PixelRoutine::TexMult || !state.texture.pixels) return false;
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
  const uint32_t mod = Pack(ToByte(A.attr[3]), ToByte(A.attr[0]), ToByte(A.attr[1]), ToByte(A.attr[2]));
  const int n = x1 - x0;
  const int tx0 = ku + su * static_cast<int>(x0 - pxa);
  if (su < 0 && static_cast<int>(mTexels.size()) < n) mTexels.resize(n);
  for (int y = y0; y < y1; ++y) {
    const int ty = kv + sv * static_cast<int>(y - pya);
    const uint32_t* row = tex.pixels + static_cast<size_t>(ty) * tex.pitch;
    const uint32_t* src = row + tx0;
    if (su < 0) {
      for (int i = 0; i < n; ++i) mTexels[i] = row[tx0 - i];
      src = mTexels.data();
    }
    uint32_t* dst = state.target.pixels + static_cast<size_t>(y) * state.target.pitch + x0;
    BlendSpan(state.blend, state.factors, src, mod, dst, n);
  }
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
              state.zEnable && state.depth.values ? &z : nullptr, false);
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
            state.zEnable && state.depth.values ? &z : nullptr, false);
}

} // namespace d3d9::raster
