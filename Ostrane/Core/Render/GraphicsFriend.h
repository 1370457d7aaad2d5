#pragma once
// The binding of a drawing context, its renderer and its state. Draw
// payloads, fonts and particle emitters start with one, so they can reach
// the context's state and its private vertex steps.
#include "Ostrane/Core/Base/Result.h"

#include <cstdint>

namespace render {

class Graphics;
class Render;
class Shader;
class ShaderImpl;
class VertexBufferImpl;
class IndexBufferImpl;
struct RenderState;
struct VertexFormat;

class GraphicsFriend {
 public:
  void Bind(Graphics* graphics);
  bool IsBound() const { return mBoundGraphics != nullptr; }

  OEResultEnum ApplyProjection(Shader* shader);
  // Each marks the context's state as changed.
  void SetShaderImpl(ShaderImpl* impl);
  void SetVertexBuffer(VertexBufferImpl* buffer);
  void SetIndexBuffer(IndexBufferImpl* buffer);
  // Hands the state to the renderer; the context stays dirty on failure so
  // the next draw hands it over again.
  OEResultEnum ApplyState();
  OEResultEnum ApplyTransform3D(void* vertices, const VertexFormat& format, uint32_t count);
  OEResultEnum ApplyHalfPixelOffset(void* vertices, const VertexFormat& format, uint32_t count);

  Graphics* mBoundGraphics = nullptr;
  Render* mBoundRender = nullptr;
  RenderState* mBoundState = nullptr;
};

} // namespace render
