#pragma once
// Vertex layouts and their process-wide registry. The three formats are
// built during static initialisation, in the order that gives their ids
// (SVertex2D 0, SVertexGeom 1, SVertexRT 2); each registers a factory for
// the buffer cache of its vertices.
#include "Ostrane/Core/Base/Result.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace render {

class Render;
class BufferDoubleCacheBase;

struct VertexElement {
  std::string mName;
  uint32_t mComponents = 0;
  uint32_t mSize = 0;
  uint32_t mOffset = 0;
};

enum class VertexElementKind { Position, PositionW, Normal, Diffuse, Specular, TexCoord };

struct VertexElementDesc {
  const char* mName;
  uint32_t mComponents;
  uint32_t mSize;
  uint32_t mOffset;
  VertexElementKind mKind;
};

struct VertexFormat {
  uint32_t mId = 0;
  uint32_t mVertexCapacity = 0; // primary capacity of the cache; 0: no cache
  uint32_t mChunkCapacity = 0;
  uint32_t mStride = 0;
  uint32_t mFvf = 0;
  VertexElement mPosition;
  std::vector<VertexElement> mElements;
  // (component count, offset) of each texture-coordinate element.
  std::vector<std::pair<uint32_t, uint32_t>> mTexCoords;

  // Takes the next id and computes the FVF code; does not register.
  static VertexFormat Build(uint32_t vertexCapacity, uint32_t chunkCapacity, uint32_t stride,
                            const std::vector<VertexElementDesc>& elements);
};

class BufferDoubleCacheCreator {
 public:
  virtual ~BufferDoubleCacheCreator() = default;
  virtual OEResultEnum Create(Render* render, uint32_t vertexCapacity, uint32_t chunkCapacity,
                              BufferDoubleCacheBase** out) = 0;
};

struct SVertex2D {
  float x, y, z, w;
  uint32_t diffuse;
  uint32_t specular; // green: tint amount, blue: 255 minus it
  float u, v;
  static const VertexFormat& Format();
};

struct SVertexGeom {
  float x, y, z;
  uint32_t diffuse;
  static const VertexFormat& Format();
};

struct SVertexRT {
  float x, y, z, w;
  float u, v;
  static const VertexFormat& Format();
};

static_assert(sizeof(SVertex2D) == 32 && sizeof(SVertexGeom) == 16 && sizeof(SVertexRT) == 24,
              "vertex structures must match their strides");

// The registry, indexed by format id.
class VertexFormatRegistry {
 public:
  static VertexFormatRegistry& Instance();
  ~VertexFormatRegistry();

  // Stores a copy of the format and takes the creator.
  void Register(const VertexFormat& format, BufferDoubleCacheCreator* creator);

  uint32_t Count() const { return static_cast<uint32_t>(mFormats.size()); }
  // None for an unknown id.
  const VertexFormat* Get(uint32_t id) const;
  BufferDoubleCacheCreator* Creator(uint32_t id) const;

 private:
  VertexFormatRegistry() = default;
  std::vector<VertexFormat*> mFormats;
  std::vector<BufferDoubleCacheCreator*> mCreators;
};

template <class T>
struct VertexFormatOf {
  static const VertexFormat& Get() { return T::Format(); }
};

} // namespace render
