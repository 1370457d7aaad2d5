/*
 * Forwards to the private state and vertex steps of the one context given to Bind. The setters
 * write into that context's own RenderState and raise its dirty flag; ApplyState then passes both
 * to the renderer, so shader and buffers have to be set before it is called.
 */
#include "Ostrane/Core/Render/GraphicsFriend.h"

#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/Shader.h"

namespace render {

// Only addresses are kept, so the context must outlive the binding. Binding null clears all three
// pointers, and apart from ApplyProjection the methods below dereference them unchecked.
void GraphicsFriend::Bind(Graphics* graphics) {
  mBoundGraphics = graphics;
  mBoundRender = graphics ? graphics->mRender : nullptr;
  mBoundState = graphics ? &graphics->mState : nullptr;
}

OEResultEnum GraphicsFriend::ApplyProjection(Shader* shader) {
  if (!shader || !mBoundGraphics) return OE_FAIL;
  shader->SetProjection(mBoundGraphics->GetProjection());
  return OE_OK;
}

void GraphicsFriend::SetShaderImpl(ShaderImpl* impl) {
  mBoundState->mShader = impl;
  mBoundGraphics->mStateDirty = true;
}

void GraphicsFriend::SetVertexBuffer(VertexBufferImpl* buffer) {
  mBoundState->mVertexBuffer = buffer;
  mBoundGraphics->mStateDirty = true;
}

void GraphicsFriend::SetIndexBuffer(IndexBufferImpl* buffer) {
  mBoundState->mIndexBuffer = buffer;
  mBoundGraphics->mStateDirty = true;
}

OEResultEnum GraphicsFriend::ApplyState() {
  const OEResultEnum result = mBoundRender->SetState(mBoundState, mBoundGraphics->mStateDirty);
  if (result == OE_OK) mBoundGraphics->mStateDirty = false;
  return result;
}

OEResultEnum GraphicsFriend::ApplyTransform3D(void* vertices, const VertexFormat& format, uint32_t count) {
  return mBoundGraphics->ApplyTransform3D(vertices, format, count);
}

OEResultEnum GraphicsFriend::ApplyHalfPixelOffset(void* vertices, const VertexFormat& format, uint32_t count) {
  return mBoundGraphics->ApplyHalfPixelOffset(vertices, format, count);
}

} // namespace render
