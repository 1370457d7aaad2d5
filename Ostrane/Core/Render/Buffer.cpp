/*
 * Hands out space in locked buffers and creates the typed handles that own them. Allocate only
 * moves mUsed forward, so successive grants lie next to each other until the back end's Lock or
 * Unlock resets the count.
 */
#include "Ostrane/Core/Render/Buffer.h"

#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/VertexFormat.h"

namespace render {

Buffer::Buffer(Render* render) : mRender(render) {
  if (mRender) mRender->RegisterBuffer(this);
}

Buffer::~Buffer() {
  if (mRender) mRender->UnregisterBuffer(this);
}

// Fails without touching the outputs unless the buffer is locked. With capacity 100 and 90 used, a
// request for 20 is granted 10, so callers must compare granted with n.
OEResultEnum Buffer::Allocate(uint32_t n, void** data, uint32_t* granted) {
  OE_RETURN_IF_FAILED(CheckLocked());
  if (mUsed >= mCapacity) {
    *data = nullptr;
    *granted = 0;
    return OE_OK;
  }
  *data = mData + static_cast<size_t>(mUsed) * mElementSize;
  const uint32_t before = mUsed;
  // Compared without adding, so a huge n cannot wrap the count.
  if (n >= mCapacity - before) {
    *granted = mCapacity - before;
    mUsed = mCapacity;
  } else {
    *granted = n;
    mUsed = before + n;
  }
  return OE_OK;
}

template <class T>
OEResultEnum VertexBuffer<T>::Create(Render* render, uint32_t count, VertexBuffer** out, bool dynamic) {
  *out = nullptr;
  VertexBufferImpl* impl = nullptr;
  OE_RETURN_IF_FAILED(render->CreateVertexBuffer(T::Format(), count, dynamic, &impl));
  *out = new VertexBuffer(impl);
  return OE_OK;
}

template <class T>
OEResultEnum IndexBuffer<T>::Create(Render* render, uint32_t count, IndexBuffer** out, bool dynamic) {
  *out = nullptr;
  IndexBufferImpl* impl = nullptr;
  OE_RETURN_IF_FAILED(render->CreateIndexBuffer(sizeof(T), count, dynamic, &impl));
  *out = new IndexBuffer(impl);
  return OE_OK;
}

// The Create bodies are visible only here, so a new element type needs its own line.
template class VertexBuffer<SVertex2D>;
template class VertexBuffer<SVertexGeom>;
template class VertexBuffer<SVertexRT>;
template class IndexBuffer<unsigned short>;
template class IndexBuffer<unsigned int>;

} // namespace render
