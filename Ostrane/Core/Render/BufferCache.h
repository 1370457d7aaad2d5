#pragma once
// Per-format buffer caches: room for n vertices or indices per draw, taken
// first-fit from a large primary buffer and then from extra chunks made on
// demand. Consecutive allocations from one buffer are consecutive elements,
// which is what lets the renderer merge the draws that use them. Chunks stay
// for later frames: a cache grows to the largest frame and never shrinks.
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Render/Buffer.h"
#include "Ostrane/Core/Render/VertexFormat.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace render {

template <class H>
struct BufferAllocation {
  uint32_t mFirst = 0; // first granted element in its buffer
  uint32_t mCount = 0;
  H* mBuffer = nullptr;
};

class BufferDoubleCacheBase {
 public:
  explicit BufferDoubleCacheBase(Render* render) : mRender(render) {}
  BufferDoubleCacheBase(const BufferDoubleCacheBase&) = delete;
  BufferDoubleCacheBase& operator=(const BufferDoubleCacheBase&) = delete;
  virtual ~BufferDoubleCacheBase() = default;

  // OE_FAIL when already begun (it stays begun).
  virtual OEResultEnum Begin() = 0;
  // Unlocks every locked buffer; OE_FAIL when not begun or an unlock failed.
  virtual OEResultEnum End() = 0;

  bool IsBegun() const { return mBegun; }
  uint32_t ChunkCapacity() const { return mChunkCapacity; }

 protected:
  Render* mRender;
  bool mBegun = false;
  uint32_t mChunkCapacity = 0;
};

template <class H>
class BufferDoubleCache : public BufferDoubleCacheBase {
 public:
  using Element = typename H::Element;

  explicit BufferDoubleCache(Render* render) : BufferDoubleCacheBase(render) {}
  ~BufferDoubleCache() override {
    delete mPrimary;
    // Chunks go whatever the begun state: a cache deleted mid-frame would
    // otherwise keep device buffers registered with a renderer that is
    // going away.
    for (H* chunk : mChunks) delete chunk;
    mChunks.clear();
  }

  // Index caches take the capacities as given; vertex caches replace a 0 by
  // their format's capacity.
  static OEResultEnum Create(Render* render, uint32_t primaryCapacity, uint32_t chunkCapacity,
                             BufferDoubleCache** out) {
    *out = nullptr;
    auto* cache = new BufferDoubleCache(render);
    if constexpr (IsVertexCache()) {
      const VertexFormat& format = Element::Format();
      if (primaryCapacity == 0) primaryCapacity = format.mVertexCapacity;
      if (chunkCapacity == 0) chunkCapacity = format.mChunkCapacity;
    }
    const OEResultEnum result = H::Create(render, primaryCapacity, &cache->mPrimary);
    if (result != OE_OK) {
      delete cache;
      return result;
    }
    cache->mChunkCapacity = chunkCapacity;
    *out = cache;
    return OE_OK;
  }

  OEResultEnum Begin() override {
    if (mBegun) return OE_FAIL;
    mBegun = true;
    return OE_OK;
  }

  OEResultEnum End() override {
    OEResultEnum result = OE_OK;
    if (UnlockIfLocked(mPrimary) != OE_OK) result = OE_FAIL;
    for (H* chunk : mChunks) {
      if (UnlockIfLocked(chunk) != OE_OK) result = OE_FAIL;
    }
    if (!mBegun) return OE_FAIL;
    mBegun = false;
    return result;
  }

  OEResultEnum Allocate(uint32_t n, Element** data, BufferAllocation<H>* record) {
    if (!mBegun) return OE_FAIL;
    H* chosen = nullptr;
    if (HasRoom(mPrimary, n)) {
      chosen = mPrimary;
    } else {
      for (H* chunk : mChunks) {
        if (HasRoom(chunk, n)) {
          chosen = chunk;
          break;
        }
      }
    }
    if (chosen) {
      // A failing lock shows in Buffer::Allocate, which hands out nothing.
      if (!chosen->GetImpl()->IsLocked()) chosen->GetImpl()->Lock();
    } else {
      if (n > mChunkCapacity) return OE_FAIL;
      H* chunk = nullptr;
      OE_RETURN_IF_FAILED(H::Create(mRender, mChunkCapacity, &chunk));
      mChunks.push_back(chunk);
      chunk->GetImpl()->Lock();
      chosen = chunk;
    }
    record->mFirst = chosen->GetImpl()->Used();
    record->mCount = n;
    record->mBuffer = chosen;
    void* memory = nullptr;
    uint32_t granted = 0;
    OE_RETURN_IF_FAILED(chosen->GetImpl()->Allocate(n, &memory, &granted));
    *data = static_cast<Element*>(memory);
    return granted == n ? OE_OK : OE_FAIL;
  }

  H* Primary() const { return mPrimary; }
  const std::vector<H*>& Chunks() const { return mChunks; }

 private:
  static constexpr bool IsVertexCache() { return std::is_same<typename H::Impl, VertexBufferImpl>::value; }

  static bool HasRoom(H* buffer, uint32_t n) {
    const Buffer* impl = buffer->GetImpl();
    return impl->Capacity() - impl->Used() >= n;
  }

  static OEResultEnum UnlockIfLocked(H* buffer) {
    if (!buffer || !buffer->GetImpl()->IsLocked()) return OE_OK;
    return buffer->GetImpl()->Unlock();
  }

  H* mPrimary = nullptr;
  std::vector<H*> mChunks;
};

template <class T>
class BufferDoubleCacheCreatorConcrete : public BufferDoubleCacheCreator {
 public:
  OEResultEnum Create(Render* render, uint32_t vertexCapacity, uint32_t chunkCapacity,
                      BufferDoubleCacheBase** out) override {
    BufferDoubleCache<VertexBuffer<T>>* cache = nullptr;
    const OEResultEnum result = BufferDoubleCache<VertexBuffer<T>>::Create(render, vertexCapacity, chunkCapacity, &cache);
    *out = cache;
    return result;
  }
};

using VertexCache2D = BufferDoubleCache<VertexBuffer<SVertex2D>>;
using VertexCacheGeom = BufferDoubleCache<VertexBuffer<SVertexGeom>>;
using VertexCacheRT = BufferDoubleCache<VertexBuffer<SVertexRT>>;
using IndexCache16 = BufferDoubleCache<IndexBuffer<unsigned short>>;
using IndexCache32 = BufferDoubleCache<IndexBuffer<unsigned int>>;

} // namespace render
