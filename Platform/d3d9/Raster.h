#pragma once
// The software rasteriser behind the device: clip-space vertices in, pixels
// of an A8R8G8B8 target out. Direct3D 9 conventions: pixel centres sit on
// integer coordinates and edges follow the top-left rule on 1/256-pixel
// snapped positions. Coverage is exact integer work; attributes are
// interpolated in float and every colour operation is 8-bit integer
// arithmetic, so the same input always gives the same pixels.
#include "Platform/d3d9/Coverage.h"
#include "Platform/d3d9/PixelOps.h"

#include <cstdint>
#include <vector>

namespace d3d9::raster {

struct Target {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0; // in pixels
};

struct DepthTarget {
  float* values = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

struct TextureView {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  const Coverage* coverage = nullptr; // none: every texel may be visible
};

struct Sampler {
  uint32_t addressU = 1; // D3DTADDRESS values
  uint32_t addressV = 1;
  uint32_t magFilter = 1; // D3DTEXF values
  uint32_t minFilter = 1;
};

// The native pixel programs the shader compiler maps sources to.
enum class PixelRoutine : uint8_t {
  Color,         // the interpolated colour
  TexMult,       // colour x texture, all four channels
  TexTint,       // rgb = texture x tint.y + colour x tint.x, a = texture.a x colour.a
  TexMultColor2, // colour x texture x constant colour
};

// Interpolated attributes: colour r, g, b, a (0..1), texture pair 0, texture pair 1.
constexpr int kAttrCount = 8;
constexpr int kAttrColor = 0;
constexpr int kAttrTex0 = 4;
constexpr int kAttrTex1 = 6;

struct Vertex {
  float pos[4]; // clip space
  float attr[kAttrCount];
};

// Texture coordinates of a span as planes, pixel i at
// uBase + uStep * (dx0 + i) (and the same for v), uBase alone where uStep is
// zero: what the interpolation writes out, made where it is sampled.
struct UvPlane {
  float uBase = 0, uStep = 0, vBase = 0, vStep = 0, dx0 = 0;
  void Fill(int n, float* u, float* v) const;
};

// Where a column of an axis-aligned draw samples: both texel columns of its
// footprint (folded) and the weight of the right one.
struct ColumnTap {
  int32_t a, b, f;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct DrawState {
  Target target;
  DepthTarget depth; // values none: no depth buffer
  float viewportX = 0, viewportY = 0, viewportW = 0, viewportH = 0, minZ = 0, maxZ = 1;
  bool scissorEnable = false;
  Rect scissor;
  uint32_t cull = 1; // D3DCULL value
  bool zEnable = false;
  bool zWrite = true;
  uint32_t zFunc = 4; // D3DCMP value
  BlendKind blend = BlendKind::Opaque;
  BlendFactors factors;
  PixelRoutine routine = PixelRoutine::Color;
  TextureView texture; // pixels none: samples read opaque black
  Sampler sampler;
  uint32_t color2 = 0xFFFFFFFFu;
  bool fastPaths = true;
};

enum class Topology : uint8_t { PointList, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan };

struct Stats {
  uint64_t blitQuads = 0;
  uint64_t triangles = 0;
  uint64_t rectQuads = 0;   // triangle pairs drawn as one rectangle
  uint64_t pairedQuads = 0; // triangle pairs walked row by row together
};

class Rasterizer {
public:
  // Draws primCount primitives. `indices` (none: 0, 1, 2, ...) index into
  // `vertices`; the caller has checked every index against the vertex count.
  void Draw(const DrawState& state, Topology topology, const Vertex* vertices, uint32_t vertexCount,
            const uint32_t* indices, uint32_t primCount);

  const Stats& GetStats() const { return mStats; }

  // Texture lookup as the pixel programs do it; exposed for tests.
  static uint32_t Sample(const TextureView& tex, const Sampler& s, float u, float v, bool minify);
  static void SampleSpanForTest(const TextureView& tex, const Sampler& s, const float* u, const float* v, int n,
                                bool minify, uint32_t* out);

  // A vertex after the viewport transform.
  struct ScreenVertex {
    int64_t X = 0, Y = 0; // snapped, 1/256 pixel
    float x = 0, y = 0;   // the snapped position in pixels
    float z = 0;
    float rhw = 1;
    bool ok = false; // inside every clip plane
    const float* attr = nullptr;
  };

private:
  struct Setup;
  struct Rows;
  void PrepareVertices(const DrawState& state, const Vertex* vertices, uint32_t count);
  void Triangle(const DrawState& state, uint32_t i0, uint32_t i1, uint32_t i2);
  void TriangleClipped(const DrawState& state, const Vertex& a, const Vertex& b, const Vertex& c);
  void RasterTriangle(const DrawState& state, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);
  int MakeSetup(const DrawState& state, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                Setup& s) const;
  void RasterSetup(const DrawState& state, const Setup& s);
  bool TryQuad(const DrawState& state, const uint32_t* t1, const uint32_t* t2);
  // Two triangles filling an axis-aligned rectangle with one shading.
  bool TryRectQuad(const DrawState& state, const uint32_t* t1, const uint32_t* t2);
  // Two triangles walked row by row together, side by side spans as one.
  bool TryPairQuad(const DrawState& state, const uint32_t* t1, const uint32_t* t2);
  void Line(const DrawState& state, uint32_t i0, uint32_t i1);
  void Point(const DrawState& state, uint32_t i0);
  // uv none: the texture coordinates are attrs[kAttrTex0], attrs[kAttrTex0 + 1].
  void ShadeSpan(const DrawState& state, int y, int x, int count, const float* const* attrs, const float* z,
                 bool minify, const uint32_t* flatColor, const UvPlane* uv = nullptr);

  Rect mClip;
  const Vertex* mVertices = nullptr;
  std::vector<ScreenVertex> mScreen;
  std::vector<uint32_t> mTexels;
  std::vector<uint32_t> mSequential; // 0, 1, 2, ... for draws without indices
  // Rectangle draws: a row's samples, the columns' taps, and two texture
  // rows filtered across the columns (which rows: mFilteredRow).
  std::vector<uint32_t> mRowTexels;
  std::vector<ColumnTap> mTaps;
  std::vector<uint16_t> mRunWeights; // the columns' weights, spread for eight-wide lerps
  std::vector<uint32_t> mRunTexels;  // a mirrored or halved run's texel pairs, filtered
  std::vector<uint32_t> mFiltered[2];
  int mFilteredRow[2] = {0, 0};
  int mFilteredFrom[2] = {0, 0}, mFilteredTo[2] = {0, 0}; // the columns filtered

  Stats mStats;
};

} // namespace d3d9::raster
