/*
 * Describes the vertex layouts to the renderer and keeps them in a registry indexed by id. Static
 * initialisation builds each format, which takes the next id and derives its FVF code from the
 * element list, and then registers a copy together with a factory for its buffer cache. The Format
 * functions return the static originals, while the registry hands out its own copies by id.
 */
#include "Ostrane/Core/Render/VertexFormat.h"

#include "Ostrane/Core/Render/BufferCache.h"

namespace render {

namespace {

// Ids follow the order of the Build calls, so adding or moving a format shifts the ids of those
// built after it.
uint32_t gNextFormatId = 0;

// An FVF code holds two bits per texture-coordinate set, starting at bit 16. Two components are
// the default and encode as 0; three components in set 1 give 1 << 18.
uint32_t TexCoordBits(uint32_t components, uint32_t set) {
  switch (components) {
    case 1: return 3u << (2 * set + 16);
    case 2: return 0;
    case 3: return 1u << (2 * set + 16);
    case 4: return 2u << (2 * set + 16);
    default: return 0;
  }
}

} // namespace

VertexFormat VertexFormat::Build(uint32_t vertexCapacity, uint32_t chunkCapacity, uint32_t stride,
                                 const std::vector<VertexElementDesc>& elements) {
  VertexFormat f;
  f.mId = gNextFormatId++;
  f.mVertexCapacity = vertexCapacity;
  f.mChunkCapacity = chunkCapacity;
  f.mStride = stride;
  uint32_t sets = 0;
  for (const VertexElementDesc& d : elements) {
    VertexElement e{d.mName, d.mComponents, d.mSize, d.mOffset};
    f.mElements.push_back(e);
    switch (d.mKind) {
      case VertexElementKind::Position: f.mFvf |= 0x002; break;
      case VertexElementKind::PositionW: f.mFvf |= 0x4002; break;
      case VertexElementKind::Normal: f.mFvf |= 0x010; break;
      case VertexElementKind::Diffuse: f.mFvf |= 0x040; break;
      case VertexElementKind::Specular: f.mFvf |= 0x080; break;
      case VertexElementKind::TexCoord:
        f.mFvf |= TexCoordBits(d.mComponents, sets);
        ++sets;
        f.mTexCoords.emplace_back(d.mComponents, d.mOffset);
        break;
    }
    // The first element in the list is taken as the position, whatever its kind.
    if (f.mElements.size() == 1) f.mPosition = e;
  }
  // The number of sets goes into the bits from 8 up. SVertex2D thus gets 0x4002 | 0x040 | 0x080 |
  // 0x100 = 0x41C2.
  if (sets >= 1 && sets <= 8) f.mFvf |= sets << 8;
  return f;
}

// A local static is built on first use, so the registry exists by the time the static formats
// below register themselves.
VertexFormatRegistry& VertexFormatRegistry::Instance() {
  static VertexFormatRegistry registry;
  return registry;
}

VertexFormatRegistry::~VertexFormatRegistry() {
  for (BufferDoubleCacheCreator* creator : mCreators) delete creator;
  for (VertexFormat* format : mFormats) delete format;
}

// Both vectors grow together, with null in the slots of ids not registered yet. Registering an id
// again deletes the earlier copy and its creator.
void VertexFormatRegistry::Register(const VertexFormat& format, BufferDoubleCacheCreator* creator) {
  if (mFormats.size() < format.mId + 1) {
    mFormats.resize(format.mId + 1, nullptr);
    mCreators.resize(format.mId + 1, nullptr);
  }
  delete mFormats[format.mId];
  delete mCreators[format.mId];
  mFormats[format.mId] = new VertexFormat(format);
  mCreators[format.mId] = creator;
}

const VertexFormat* VertexFormatRegistry::Get(uint32_t id) const { return id < mFormats.size() ? mFormats[id] : nullptr; }

BufferDoubleCacheCreator* VertexFormatRegistry::Creator(uint32_t id) const {
  return id < mCreators.size() ? mCreators[id] : nullptr;
}

namespace {

// The stride comes from sizeof(T), but the offsets and sizes in the element list are written by
// hand and must follow the structure's members.
template <class T>
VertexFormat BuildAndRegister(uint32_t vertexCapacity, uint32_t chunkCapacity,
                              const std::vector<VertexElementDesc>& elements) {
  VertexFormat f = VertexFormat::Build(vertexCapacity, chunkCapacity, sizeof(T), elements);
  VertexFormatRegistry::Instance().Register(f, new BufferDoubleCacheCreatorConcrete<T>());
  return f;
}

// One translation unit, so the build order (and with it the ids) is fixed.
const VertexFormat gFormat2D = BuildAndRegister<SVertex2D>(40960, 10240,
                                                           {{"pos", 4, 16, 0, VertexElementKind::PositionW},
                                                            {"diff", 4, 4, 16, VertexElementKind::Diffuse},
                                                            {"spec", 4, 4, 20, VertexElementKind::Specular},
                                                            {"tutv", 2, 8, 24, VertexElementKind::TexCoord}});
const VertexFormat gFormatGeom = BuildAndRegister<SVertexGeom>(5120, 1024,
                                                               {{"pos", 3, 12, 0, VertexElementKind::Position},
                                                                {"diff", 4, 4, 12, VertexElementKind::Diffuse}});
const VertexFormat gFormatRT = BuildAndRegister<SVertexRT>(0, 0,
                                                           {{"pos", 4, 16, 0, VertexElementKind::PositionW},
                                                            {"tutv", 2, 8, 16, VertexElementKind::TexCoord}});

} // namespace

// These return references to objects built at start-up, so a static initialiser in another
// translation unit must not rely on them: it may run first.
const VertexFormat& SVertex2D::Format() { return gFormat2D; }
const VertexFormat& SVertexGeom::Format() { return gFormatGeom; }
const VertexFormat& SVertexRT::Format() { return gFormatRT; }

} // namespace render
