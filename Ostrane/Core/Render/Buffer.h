#pragma once
// Back-end buffers of fixed-size elements and the typed handles that own
// them. A buffer registers with its renderer for the whole of its life so
// that the back end can release and re-create it around a device loss.
#include "Ostrane/Core/Base/Result.h"

#include <cstdint>

namespace render {

class Render;
struct VertexFormat;

class Buffer {
 public:
  explicit Buffer(Render* render);
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  virtual ~Buffer();

  // Maps the whole buffer, discarding its old contents; used = 0.
  virtual OEResultEnum Lock() = 0;
  // used = 0, data none.
  virtual OEResultEnum Unlock() = 0;
  virtual OEResultEnum OnResetDevice() = 0;
  virtual OEResultEnum OnLostDevice() = 0;
  // OE_OK only while a device buffer exists and is locked.
  virtual OEResultEnum CheckLocked() = 0;

  // Takes room for n elements from the locked buffer. A buffer already full
  // grants 0 elements; one with less room than n grants what is left.
  OEResultEnum Allocate(uint32_t n, void** data, uint32_t* granted);

  Render* GetRender() const { return mRender; }
  uint32_t ElementSize() const { return mElementSize; }
  uint32_t Capacity() const { return mCapacity; }
  uint32_t Used() const { return mUsed; }
  bool IsLocked() const { return mLocked; }
  void* Data() const { return mData; }

 protected:
  Render* mRender;
  uint32_t mElementSize = 0;
  uint32_t mCapacity = 0;
  bool mLocked = false;
  unsigned char* mData = nullptr;
  uint32_t mUsed = 0;
};

class VertexBufferImpl : public Buffer {
 public:
  using Buffer::Buffer;
  virtual OEResultEnum Create(const VertexFormat& format, uint32_t count, bool dynamic) = 0;
  uint32_t FormatId() const { return mFormatId; }

 protected:
  uint32_t mFormatId = 0;
};

class IndexBufferImpl : public Buffer {
 public:
  using Buffer::Buffer;
  // The index size (2 or 4) is the element size.
  virtual OEResultEnum Create(uint32_t indexSize, uint32_t count, bool dynamic) = 0;
  uint32_t IndexSize() const { return mElementSize; }
};

// Owns its back-end buffer.
template <class T>
class VertexBuffer {
 public:
  using Element = T;
  using Impl = VertexBufferImpl;
  explicit VertexBuffer(VertexBufferImpl* impl) : mImpl(impl) {}
  VertexBuffer(const VertexBuffer&) = delete;
  VertexBuffer& operator=(const VertexBuffer&) = delete;
  virtual ~VertexBuffer() { delete mImpl; }

  static OEResultEnum Create(Render* render, uint32_t count, VertexBuffer** out, bool dynamic = true);

  VertexBufferImpl* GetImpl() const { return mImpl; }

 private:
  VertexBufferImpl* mImpl;
};

template <class T>
class IndexBuffer {
 public:
  using Element = T;
  using Impl = IndexBufferImpl;
  explicit IndexBuffer(IndexBufferImpl* impl) : mImpl(impl) {}
  IndexBuffer(const IndexBuffer&) = delete;
  IndexBuffer& operator=(const IndexBuffer&) = delete;
  virtual ~IndexBuffer() { delete mImpl; }

  static OEResultEnum Create(Render* render, uint32_t count, IndexBuffer** out, bool dynamic = true);

  IndexBufferImpl* GetImpl() const { return mImpl; }

 private:
  IndexBufferImpl* mImpl;
};

} // namespace render
