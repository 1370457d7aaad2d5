#pragma once
// The renderer's command stream: records of a 4-byte opcode and its payload,
// written while a frame is recorded and replayed once by Render::Execute.
// The stream lives in memory only; object references are in-process
// pointers stored at pointer width, valid until the replay of their frame.
#include "Ostrane/Core/Base/MemoryStream.h"

#include <cstdint>

namespace render {

enum Opcode : uint32_t {
  OpClear = 0,
  OpBeginScene = 1,
  OpEndScene = 2,
  OpPresent = 3,
  OpSetTarget = 4,
  OpSetBackBuffer = 5,
  OpSetShader = 6,
  OpSetShaderConstants = 7,
  OpSetVertexFormat = 8,
  OpSetVertexBuffer = 9,
  OpSetIndexBuffer = 10,
  OpSetBlendMode = 11,
  OpSetScissorEnable = 12,
  OpSetScissorRect = 13,
  OpSetDepth = 14,
  OpUnused = 15, // never recorded
  OpDraw = 16,
  OpDrawIndexed = 17,
  OpEnd = 18,
};

// Only the growth rule differs from a memory stream: the capacity grows by
// half at a time (or to the need plus 1024 bytes) and never shrinks, so a
// frame allocates nothing once the buffer has reached its working size.
class CommandBuffer : public base::MemoryStream {
 public:
  void Resize(uint32_t needed, bool keep) override;

  // Reads stop at the limit: the capacity past the recorded records holds
  // stale bytes, which a damaged record must not be able to reach.
  uint32_t Read(void* buffer, uint32_t count) override;
  void SetReadLimit(uint32_t limit) { mReadLimit = limit; }
  void ClearReadLimit() { mReadLimit = 0xFFFFFFFFu; }

  // Record helpers; false when the stream took fewer bytes than asked.
  template <class T>
  bool Put(const T& value) {
    return Write(&value, sizeof(T)) == sizeof(T);
  }
  template <class T>
  bool Get(T& value) {
    return Read(&value, sizeof(T)) == sizeof(T);
  }

 private:
  uint32_t mReadLimit = 0xFFFFFFFFu;
};

} // namespace render
