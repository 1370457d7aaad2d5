/*
 * Holds the drawing state for one target and makes the draw objects that later act on it. Image,
 * text and particle operations only record what to draw, while lines and rectangles write their
 * vertices into the renderer's caches at once; in both cases the returned object does the drawing
 * when it is destroyed. Those objects point back to this context, so it must outlive them. The
 * vertex steps at the end are applied to positions just before submission. A context made for a
 * render target may also own the frame, which it then ends and replays itself.
 */
#include "Ostrane/Core/Render/Graphics.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/Math/Transform3D.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/RenderTarget.h"
#include "Ostrane/Core/Render/Shader.h"
#include "Ostrane/Core/Render/Texture.h"

#include <cmath>

namespace render {

namespace {

// Translations and rotations this close to zero count as none.
constexpr float kNearZero = 0.0002f;

bool Significant(float v) { return std::fabs(v) > kNearZero; }

} // namespace

// Draws with the renderer's default offset and scale and begins no frame; that is left to the code
// around it.
Graphics::Graphics(Render* render) : mRender(render) {
  InitCommon();
  mState.mOffsetX = render->DefaultOffsetX();
  mState.mOffsetY = render->DefaultOffsetY();
  mState.mScaleX = render->DefaultScaleX();
  mState.mScaleY = render->DefaultScaleY();
}

// The target and its texture must exist, and the target must outlive the context, which goes on
// reading its projection.
Graphics::Graphics(RenderTarget* target) : mRender(target->GetTexture()->GetRender()), mTarget(target) {
  // Has to be asked before BeginFrame. If a frame is already running, this context joins it and
  // leaves ending it to whoever began it.
  mOwnsFrame = !mRender->IsFrameBegun();
  if (mOwnsFrame) mRender->BeginFrame();
  InitCommon();
  mState.mTarget = target->GetTexture();
  mState.mOffsetX = target->mOffsetX;
  mState.mOffsetY = target->mOffsetY;
  mState.mScaleX = target->mScaleX;
  mState.mScaleY = target->mScaleY;
}

void Graphics::InitCommon() {
  mGeomShader = mRender->GeomShader();
  SetShaderMode(ShaderModeMultiply);
  mState.mBlendMode = BlendAlpha;
}

// Only the frame's owner ends and replays it. The results are dropped here, so a caller who needs
// to know of a failure has to call Flush first.
Graphics::~Graphics() {
  if (!mOwnsFrame) return;
  mRender->EndFrame();
  mRender->Execute();
}

// Sends the draws recorded so far to the target without giving up the context. In a context that
// does not own the frame it does nothing and still reports success.
OEResultEnum Graphics::Flush() {
  if (!mOwnsFrame) return OE_OK;
  // The replay needs the pending draw recorded and the caches unlocked, so
  // the frame is ended first and begun again for the draws still to come.
  const OEResultEnum ended = mRender->EndFrame();
  const OEResultEnum replayed = mRender->Execute();
  const OEResultEnum begun = mRender->BeginFrame();
  // All three steps are attempted whatever the earlier ones returned, so that drawing can go on;
  // the first error in order is the one reported.
  if (ended != OE_OK) return ended;
  return replayed != OE_OK ? replayed : begun;
}

// Blend mode and clipping belong to the render state, so changing them marks it dirty for the next
// draw to pick up.
OEResultEnum Graphics::SetBlendMode(int32_t mode) {
  mState.mBlendMode = mode;
  mStateDirty = true;
  return OE_OK;
}

// Needs no dirty mark, because the colour travels in the vertices. Lines and rectangles take it
// when they are created, images when they are drawn.
OEResultEnum Graphics::SetColor(const Color& color) {
  mColor = color;
  return OE_OK;
}

OEResultEnum Graphics::SetColor(float r, float g, float b, float a) { return SetColor(Color(r, g, b, a)); }

OEResultEnum Graphics::SetClipRect(const math::RectF& rect) {
  mState.mScissorEnable = true;
  mState.mScissorRect = rect;
  mStateDirty = true;
  return OE_OK;
}

// Only the switch is cleared; the old rectangle stays stored but has no effect until SetClipRect
// replaces it and turns clipping on.
OEResultEnum Graphics::ResetClipRect() {
  mState.mScissorEnable = false;
  mStateDirty = true;
  return OE_OK;
}

// Chooses one of the renderer's built-in shaders. Mode and shader are written together and only
// once the shader is known to exist, so a failure leaves the former pair in use. Any other mode
// value is ignored and reported as success.
OEResultEnum Graphics::SetShaderMode(int32_t mode) {
  if (mode == mShaderMode) return OE_OK;
  ShaderTextured* shader = nullptr;
  if (mode == ShaderModeMultiply) {
    shader = mRender->TexturedMultShader();
  } else if (mode == ShaderModeTint) {
    shader = mRender->TexturedTintShader();
  } else {
    return OE_OK;
  }
  if (!shader) return OE_FAIL;
  mShaderMode = mode;
  mShader = shader;
  return OE_OK;
}

// Null selects the multiply shader, but the mode still becomes explicit. A later SetShaderMode for
// multiply or tint therefore does not match the current mode and really switches.
OEResultEnum Graphics::SetShader(ShaderTextured* shader) {
  ShaderTextured* textured = shader ? shader : mRender->TexturedMultShader();
  if (!textured) return OE_FAIL;
  mShaderMode = ShaderModeExplicit;
  mShader = textured;
  return OE_OK;
}

OEResultEnum Graphics::Clear(uint32_t flags, const Color* color, float depth, uint32_t stencil) {
  // Several contexts can share one renderer, so this context's target state is set first for the
  // clear to act on.
  OE_RETURN_IF_FAILED(mRender->SetTargetState(&mState));
  return mRender->Clear(flags, color, depth, stencil);
}

// Packs the tint and its complement into two neighbouring bytes that add up to 255. A tint of 1
// gives 0xFF00, 0 gives 0x00FF, and 0.5 is cut to 127 and gives 0x7F80.
uint32_t Graphics::TintWord() const {
  const uint32_t t = static_cast<uint32_t>(static_cast<int32_t>(mTint * 255.0f)) & 0xFFu;
  return (t << 8) | (255u - t);
}

// Points at the matrix held by the target or the renderer, not at a copy, so later changes to it
// show through.
const math::Matrix4* Graphics::GetProjection() const {
  if (mTarget) return &mTarget->Projection();
  return &mRender->Projection();
}

// --- Draw operations ---

DrawUntransformedParam<DrawImageParam> Graphics::DrawImage(const Image* image) {
  return DrawUntransformedParam<DrawImageParam>(DrawImageParam(this, image), true);
}

DrawUntransformedParam<DrawImageParam> Graphics::DrawImage(const Image* image, const math::RectF& source) {
  DrawImageParam payload(this, image);
  payload.mSource = source;
  return DrawUntransformedParam<DrawImageParam>(payload, true);
}

// Stretches the whole image over the destination. Scaling must come before the translation, or the
// position would be scaled too: an image 64 wide drawn to x = 100 with width 128 gets a scale of
// 2, and its right edge lands on 64 x 2 + 100 = 228.
DrawTransform2DParam<DrawImageParam> Graphics::DrawImageInRect(const Image* image, const math::RectF& destination) {
  DrawImageParam payload(this, image);
  math::Transform2D transform;
  const float w = image ? static_cast<float>(image->Width()) : 0.0f;
  const float h = image ? static_cast<float>(image->Height()) : 0.0f;
  // An image without width or height gets a scale of 0 instead of a division by zero.
  transform.Scale(w != 0.0f ? destination.width / w : 0.0f, h != 0.0f ? destination.height / h : 0.0f);
  transform.Translate(destination.x, destination.y);
  return DrawTransform2DParam<DrawImageParam>(payload, transform, true);
}

DrawTransform2DParam<DrawImageParam> Graphics::DrawImage(const Image* image, const math::RectF& source,
                                                         const math::RectF& destination) {
  DrawImageParam payload(this, image);
  payload.mSource = source;
  math::Transform2D transform;
  // The quad is as large as the source part, so the scale is taken from that and not from the
  // image: a part 32 wide shown 96 wide is scaled by 3.
  transform.Scale(source.width != 0.0f ? destination.width / source.width : 0.0f,
                  source.height != 0.0f ? destination.height / source.height : 0.0f);
  transform.Translate(destination.x, destination.y);
  return DrawTransform2DParam<DrawImageParam>(payload, transform, true);
}

// Only the address of the text is kept. A temporary string works while the draw ends with the
// statement; if the returned object is stored, the string must be stored as well.
DrawUntransformedParam<DrawTextParam> Graphics::DrawText(const std::wstring& text) {
  return DrawUntransformedParam<DrawTextParam>(DrawTextParam(this, &text), true);
}

DrawUntransformedParam<DrawTextParam> Graphics::DrawText(const std::wstring& text, float wrapWidth, float indent,
                                                         int32_t alignment, bool spreadLetters) {
  DrawTextParam payload(this, &text);
  payload.mStyle.wrapWidth = wrapWidth;
  payload.mStyle.indent = indent;
  payload.mStyle.alignment = alignment;
  payload.mStyle.spreadLetters = spreadLetters;
  return DrawUntransformedParam<DrawTextParam>(payload, true);
}

DrawUntransformedParam<DrawParticlesParam> Graphics::DrawParticles(ParticleEmitter* emitter) {
  return DrawUntransformedParam<DrawParticlesParam>(DrawParticlesParam(this, emitter), true);
}

// Takes its vertices from the cache now and bakes in the current colour, so a later SetColor does
// not affect it.
DrawUntransformedParam<DrawCustomParam> Graphics::DrawLine(const math::Point2& from, const math::Point2& to) {
  SVertexGeom* vertices = nullptr;
  GeomVertexAllocation allocation;
  VertexCacheGeom* cache = mRender->GetVertexCache<SVertexGeom>();
  if (!cache || cache->Allocate(2, &vertices, &allocation) != OE_OK) {
    OE_LOG_BLOCK(L"line draw dropped: no room for its vertices\n");
    // Stands in for the draw when there is no room: it does not own a draw, so its destructor does
    // nothing and the caller needs no check.
    return DrawUntransformedParam<DrawCustomParam>(
        DrawCustomParam(this, PrimitiveLineList, nullptr, SVertexGeom::Format(), 0, 0, nullptr, mGeomShader), false);
  }
  const uint32_t color = mColor.ToPacked();
  vertices[0] = SVertexGeom{from.x, from.y, 0.0f, color};
  vertices[1] = SVertexGeom{to.x, to.y, 0.0f, color};
  return DrawCustom(PrimitiveLineList, vertices, allocation, mGeomShader);
}

DrawUntransformedParam<DrawCustomParam> Graphics::FillRect(const math::RectF& rect) {
  SVertexGeom* vertices = nullptr;
  unsigned int* indices = nullptr;
  GeomVertexAllocation vertexAllocation;
  Index32Allocation indexAllocation;
  VertexCacheGeom* vertexCache = mRender->GetVertexCache<SVertexGeom>();
  IndexCache32* indexCache = mRender->GetIndexCache32();
  if (!vertexCache || !indexCache || vertexCache->Allocate(4, &vertices, &vertexAllocation) != OE_OK ||
      indexCache->Allocate(6, &indices, &indexAllocation) != OE_OK) {
    OE_LOG_BLOCK(L"rectangle draw dropped: no room for its vertices or indices\n");
    return DrawUntransformedParam<DrawCustomParam>(
        DrawCustomParam(this, PrimitiveTriangleList, nullptr, SVertexGeom::Format(), 0, 0, nullptr, mGeomShader),
        false);
  }
  const uint32_t color = mColor.ToPacked();
  vertices[0] = SVertexGeom{rect.x, rect.y, 0.0f, color};
  vertices[1] = SVertexGeom{rect.x + rect.width, rect.y, 0.0f, color};
  vertices[2] = SVertexGeom{rect.x + rect.width, rect.y + rect.height, 0.0f, color};
  vertices[3] = SVertexGeom{rect.x, rect.y + rect.height, 0.0f, color};
  // The cache is shared, so indices are offset by the rectangle's first vertex: with a first
  // vertex of 8 they are 8, 9, 10 and 8, 10, 11, two triangles sharing a diagonal.
  const unsigned int s = vertexAllocation.mFirst;
  const unsigned int order[6] = {s, s + 1, s + 2, s, s + 2, s + 3};
  for (int i = 0; i < 6; ++i) indices[i] = order[i];
  return DrawCustom(PrimitiveTriangleList, vertices, indexAllocation, vertexAllocation, mGeomShader);
}

DrawUntransformedParam<DrawCustomParam> Graphics::DrawCustom(int32_t type, SVertexGeom* vertices,
                                                             const GeomVertexAllocation& vertexAllocation,
                                                             Shader* shader) {
  // An allocation without a buffer is passed on as null, which makes the payload's Draw fail
  // before it touches the vertices.
  VertexBufferImpl* buffer = vertexAllocation.mBuffer ? vertexAllocation.mBuffer->GetImpl() : nullptr;
  return DrawUntransformedParam<DrawCustomParam>(
      DrawCustomParam(this, type, vertices, SVertexGeom::Format(), vertexAllocation.mFirst, vertexAllocation.mCount,
                      buffer, shader),
      true);
}

DrawUntransformedParam<DrawCustomParam> Graphics::DrawCustom(int32_t type, SVertexGeom* vertices,
                                                             const Index32Allocation& indexAllocation,
                                                             const GeomVertexAllocation& vertexAllocation,
                                                             Shader* shader) {
  VertexBufferImpl* buffer = vertexAllocation.mBuffer ? vertexAllocation.mBuffer->GetImpl() : nullptr;
  // A null index buffer makes the payload draw its vertices in order, without indices.
  IndexBufferImpl* indexBuffer = indexAllocation.mBuffer ? indexAllocation.mBuffer->GetImpl() : nullptr;
  return DrawUntransformedParam<DrawCustomParam>(
      DrawCustomParam(this, type, vertices, SVertexGeom::Format(), vertexAllocation.mFirst, vertexAllocation.mCount,
                      buffer, indexAllocation.mFirst, indexAllocation.mCount, indexBuffer, shader),
      true);
}

// --- Vertex steps ---

OEResultEnum Graphics::ApplyTransform3D(void* vertices, const VertexFormat& format, uint32_t count) {
  if (!mTransform || count == 0) return OE_OK;
  const math::Transform3D& t = *mTransform;
  PositionCursor cursor(vertices, format);
  const bool hasZ = cursor.mComponents >= 3;
  if (t.IsExplicit() || t.HasRotation()) {
    const math::Matrix4& matrix = t.Matrix();
    for (uint32_t i = 0; i < count; ++i) {
      float* p = cursor.At(i);
      // A format without z takes part as if z were 0, and the resulting z is dropped, as the third
      // float would belong to other vertex data.
      math::Point3 point(p[0], p[1], hasZ ? p[2] : 0.0f);
      matrix.TransformPoint(point);
      p[0] = point.x;
      p[1] = point.y;
      if (hasZ) p[2] = point.z;
    }
    return OE_OK;
  }
  const math::Point3& t1 = t.Translation1();
  const math::Point3& t2 = t.Translation2();
  const bool useT1 = Significant(t1.x) || Significant(t1.y) || Significant(t1.z);
  const bool useT2 = Significant(t2.x) || Significant(t2.y) || Significant(t2.z);
  const bool useScale = t.HasScale();
  const math::Point3& s = t.GetScale();
  for (uint32_t i = 0; i < count; ++i) {
    float* p = cursor.At(i);
    // Worked on in a local so that formats without z can run through the same steps; it is stored
    // only if the format has room for it.
    float z = hasZ ? p[2] : 0.0f;
    if (useT1) {
      p[0] += t1.x;
      p[1] += t1.y;
      z += t1.z;
    }
    if (useScale) {
      p[0] *= s.x;
      p[1] *= s.y;
      z *= s.z;
    }
    if (useT2) {
      p[0] += t2.x;
      p[1] += t2.y;
      z += t2.z;
    }
    if (hasZ) p[2] = z;
  }
  return OE_OK;
}

// Direct3D 9 puts pixel centres on whole coordinates, so moving by half a pixel lines texels up
// with pixels: a corner at (10, 20) goes to (9.5, 19.5). This must follow the transforms, or a
// scale would enlarge the half pixel as well.
OEResultEnum Graphics::ApplyHalfPixelOffset(void* vertices, const VertexFormat& format, uint32_t count) {
  PositionCursor cursor(vertices, format);
  const bool hasZ = cursor.mComponents >= 3;
  for (uint32_t i = 0; i < count; ++i) {
    float* p = cursor.At(i);
    p[0] -= 0.5f;
    p[1] -= 0.5f;
    // Depth is flattened after the 3-D transform has used it, so these draws all reach the
    // projection at z = 0.
    if (hasZ) p[2] = 0.0f;
  }
  return OE_OK;
}

} // namespace render
