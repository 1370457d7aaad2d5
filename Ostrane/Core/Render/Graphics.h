#pragma once
// The 2D drawing context every draw callback receives. It holds what a draw
// needs besides the thing drawn: the renderer, the target, a private copy of
// the render state, the current shader, colour, tint, font and an optional
// 3-D transform. Its draw operations return draw-parameter objects; the
// draw happens when the owning object is destroyed (DrawParams.h). All
// device work goes through Render::SetState, Draw and DrawIndexed.
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/Math/Rect.h"
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Render/BufferCache.h"
#include "Ostrane/Core/Render/Color.h"
#include "Ostrane/Core/Render/DrawParams.h"
#include "Ostrane/Core/Render/RenderTypes.h"

#include <cstdint>
#include <string>

namespace math {
class Matrix4;
class Transform3D;
} // namespace math

namespace render {

class Font;
class Image;
class ParticleEmitter;
class Render;
class RenderTarget;
class Shader;
class ShaderTextured;

enum ShaderMode : int32_t {
  ShaderModeExplicit = 0,
  ShaderModeMultiply = 1,
  ShaderModeTint = 2,
};

using GeomVertexAllocation = BufferAllocation<VertexBuffer<SVertexGeom>>;
using Index32Allocation = BufferAllocation<IndexBuffer<unsigned int>>;

class Graphics {
 public:
  // Draws to the screen; the frame code brackets it with BeginFrame and
  // EndFrame.
  explicit Graphics(Render* render);
  // Draws into the target. Outside a frame it begins one itself and ends and
  // executes it when destroyed (without presenting).
  explicit Graphics(RenderTarget* target);
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  ~Graphics();

  // Replays what was recorded so far when this context owns the frame.
  OEResultEnum Flush();

  OEResultEnum SetBlendMode(int32_t mode);
  int32_t GetBlendMode() const { return mState.mBlendMode; }
  OEResultEnum SetColor(const Color& color);
  OEResultEnum SetColor(float r, float g, float b, float a);
  const Color& GetColor() const { return mColor; }
  OEResultEnum SetClipRect(const math::RectF& rect);
  OEResultEnum ResetClipRect();
  // 1 multiplying, 2 tinting textured shader; other modes change nothing.
  OEResultEnum SetShaderMode(int32_t mode);
  int32_t GetShaderMode() const { return mShaderMode; }
  // Mode 0 with the given shader, or with the multiplying shader when none
  // is given. Textured draws set its texture variable, so only a textured
  // shader (or one derived from it) is taken.
  OEResultEnum SetShader(ShaderTextured* shader);
  ShaderTextured* GetShader() const { return mShader; }
  // Always clears this context's own target.
  OEResultEnum Clear(uint32_t flags, const Color* color, float depth, uint32_t stencil);

  DrawUntransformedParam<DrawImageParam> DrawImage(const Image* image);
  DrawUntransformedParam<DrawImageParam> DrawImage(const Image* image, const math::RectF& source);
  DrawTransform2DParam<DrawImageParam> DrawImageInRect(const Image* image, const math::RectF& destination);
  DrawTransform2DParam<DrawImageParam> DrawImage(const Image* image, const math::RectF& source,
                                                 const math::RectF& destination);
  // The text must outlive the statement that draws it.
  DrawUntransformedParam<DrawTextParam> DrawText(const std::wstring& text);
  DrawUntransformedParam<DrawTextParam> DrawText(const std::wstring& text, float wrapWidth, float indent,
                                                 int32_t alignment, bool spreadLetters);
  DrawUntransformedParam<DrawParticlesParam> DrawParticles(ParticleEmitter* emitter);
  // When the renderer's caches cannot supply the vertices, the returned
  // object draws nothing and the failure is logged.
  DrawUntransformedParam<DrawCustomParam> DrawLine(const math::Point2& from, const math::Point2& to);
  DrawUntransformedParam<DrawCustomParam> FillRect(const math::RectF& rect);
  DrawUntransformedParam<DrawCustomParam> DrawCustom(int32_t type, SVertexGeom* vertices,
                                                     const GeomVertexAllocation& vertexAllocation, Shader* shader);
  DrawUntransformedParam<DrawCustomParam> DrawCustom(int32_t type, SVertexGeom* vertices,
                                                     const Index32Allocation& indexAllocation,
                                                     const GeomVertexAllocation& vertexAllocation, Shader* shader);

  const math::Matrix4* GetProjection() const;
  Render* GetRender() const { return mRender; }
  RenderTarget* GetTarget() const { return mTarget; }
  const RenderState& GetState() const { return mState; }
  // Packed diffuse and the tint word of textured vertices (green: tint,
  // blue: its complement).
  uint32_t PackedColor() const { return mColor.ToPacked(); }
  uint32_t TintWord() const;

  // Set directly by callers (layers, the game).
  Font* mFont = nullptr;
  float mTint = 0.0f;
  math::Transform3D* mTransform = nullptr;

 private:
  friend class GraphicsFriend;

  void InitCommon();
  OEResultEnum ApplyTransform3D(void* vertices, const VertexFormat& format, uint32_t count);
  OEResultEnum ApplyHalfPixelOffset(void* vertices, const VertexFormat& format, uint32_t count);

  Render* mRender = nullptr;
  RenderTarget* mTarget = nullptr;
  Shader* mGeomShader = nullptr;
  ShaderTextured* mShader = nullptr;
  RenderState mState;
  bool mStateDirty = true;
  int32_t mShaderMode = ShaderModeExplicit;
  Color mColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool mOwnsFrame = false;
};

} // namespace render
