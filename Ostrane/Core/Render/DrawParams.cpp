/*
 * Carries out the draws that image, text, particle and raw-geometry payloads describe, and moves
 * vertex positions on the way. Image and raw-geometry draws pass their vertices through the
 * wrapper's transform, then the context's 3-D transform, then the half-pixel shift, and submit
 * them with the context's state and projection. Text and particle draws hand the work to the font
 * or the emitter; the text payload has a vertex step of its own for that. Positions are changed in
 * place, so a step run twice would count twice. A failing step ends the draw and its error is
 * returned.
 */
#include "Ostrane/Core/Render/DrawParams.h"

#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/Shader.h"

#include <cmath>

#include "Ostrane/Core/Render/Image.h"

namespace render {

namespace {


// A translation counts only when it exceeds this on at least one axis: (0.0001, 0) is skipped,
// (0.0001, 0.5) is applied in full.
constexpr float kNearZero = 0.0002f;

bool Significant(const math::Point2& p) { return std::fabs(p.x) > kNearZero || std::fabs(p.y) > kNearZero; }

} // namespace

OEResultEnum TranslateVertices(void* vertices, const VertexFormat& format, uint32_t count,
                               const math::Point2& offset) {
  PositionCursor cursor(vertices, format);
  // Only 3- and 4-component positions are moved; z stays as it is.
  if (cursor.mComponents != 3 && cursor.mComponents != 4) return OE_OK;
  for (uint32_t i = 0; i < count; ++i) {
    float* p = cursor.At(i);
    p[0] += offset.x;
    p[1] += offset.y;
  }
  return OE_OK;
}

// Applies a 2-D transform by one of two routes. A rotation or an explicit matrix needs the 2x3
// matrix; otherwise the parts are applied one by one: first translation, scale, second
// translation. With x = 5, a first translation of 10, a scale of 2 and a second translation of 3,
// x becomes 15, then 30, then 33.
OEResultEnum TransformVertices2D(void* vertices, const VertexFormat& format, uint32_t count,
                                 const math::Transform2D& transform) {
  PositionCursor cursor(vertices, format);
  if (transform.IsExplicit() || transform.HasRotation()) {
    const float* m = transform.Matrix();
    for (uint32_t i = 0; i < count; ++i) {
      float* p = cursor.At(i);
      // Both old coordinates are read before either is written, since the new y also depends on
      // the old x.
      const float x = p[0], y = p[1];
      p[0] = m[0] * x + m[1] * y + m[2];
      p[1] = m[3] * x + m[4] * y + m[5];
    }
    return OE_OK;
  }
  const math::Point2& t1 = transform.Translation1();
  const math::Point2& t2 = transform.Translation2();
  const math::Point2& s = transform.GetScale();
  const bool useT1 = Significant(t1);
  const bool useT2 = Significant(t2);
  const bool useScale = transform.HasScale();
  // With no part in effect the vertex memory is not touched at all.
  if (!useT1 && !useT2 && !useScale) return OE_OK;
  for (uint32_t i = 0; i < count; ++i) {
    float* p = cursor.At(i);
    if (useT1) {
      p[0] += t1.x;
      p[1] += t1.y;
    }
    if (useScale) {
      p[0] *= s.x;
      p[1] *= s.y;
    }
    if (useT2) {
      p[0] += t2.x;
      p[1] += t2.y;
    }
  }
  return OE_OK;
}

// The elements are indices for an indexed draw and vertices otherwise. Lists drop an incomplete
// rest: 7 elements of a triangle list give 2 triangles. Strips and fans share elements between
// neighbours, so 5 give 4 lines or 3 triangles. The guards keep the unsigned subtraction from
// wrapping around on too few elements. An unlisted type counts one primitive per element.
uint32_t PrimitiveCountOf(int32_t type, uint32_t n) {
  switch (type) {
    case PrimitiveLineList:
      return n / 2;
    case PrimitiveLineStrip:
      return n > 0 ? n - 1 : 0;
    case PrimitiveTriangleList:
      return n / 3;
    case PrimitiveTriangleStrip:
    case PrimitiveTriangleFan:
      return n > 1 ? n - 2 : 0;
    default:
      return n;
  }
}

// --- Image ---


DrawImageParam::DrawImageParam(Graphics* graphics, const Image* image) : mImage(image) {
  Bind(graphics);
  // The whole image is the default source; the caller may narrow it before the draw runs.
  if (image) mSource = math::RectF(0.0f, 0.0f, static_cast<float>(image->Width()), static_cast<float>(image->Height()));
}

// Converting a wrapper copies its payload, so alignment, flips and source set before a Translate
// or Scale carry over into the new object.
DrawImageParam::DrawImageParam(const DrawImageParam& other)
    : GraphicsFriend(other), mImage(other.mImage), mAlignX(other.mAlignX), mAlignY(other.mAlignY),
      mFlipX(other.mFlipX), mFlipY(other.mFlipY), mSource(other.mSource) {
  if (other.mBoundGraphics) Bind(other.mBoundGraphics);
}

// Builds one textured quad of four vertices and six indices directly in the renderer's caches,
// then submits it. Without an image, a context or a texture it fails before taking any cache
// space.
OEResultEnum DrawImageParam::Draw(DrawParam* wrapper) {
  if (!mImage || !mBoundGraphics || !mImage->GetTexture()) return OE_FAIL;
  Graphics* g = mBoundGraphics;
  ShaderTextured* shader = g->GetShader();
  VertexCache2D* vertexCache = mBoundRender->GetVertexCache<SVertex2D>();
  IndexCache16* indexCache = mBoundRender->GetIndexCache16();
  if (!shader || !vertexCache || !indexCache) return OE_FAIL;
  SVertex2D* v = nullptr;
  unsigned short* indices = nullptr;
  BufferAllocation<VertexBuffer<SVertex2D>> vertexAllocation;
  BufferAllocation<IndexBuffer<unsigned short>> indexAllocation;
  OE_RETURN_IF_FAILED(vertexCache->Allocate(4, &v, &vertexAllocation));
  OE_RETURN_IF_FAILED(indexCache->Allocate(6, &indices, &indexAllocation));

  const float w = mSource.width, h = mSource.height;
  // Alignment shifts the quad in its own units, before the wrapper's transform, so a later scale
  // works about the aligned point. A source 64 wide starts at x = -64 when right-aligned and at
  // -32 when centred.
  const float dx = mAlignX == 1 ? -w : (mAlignX == 2 ? -0.5f * w : 0.0f);
  const float dy = mAlignY == 1 ? -h : (mAlignY == 2 ? -0.5f * h : 0.0f);
  const float iw = static_cast<float>(mImage->Width());
  const float ih = static_cast<float>(mImage->Height());
  // Texture coordinates are fractions of the whole image: in an image 128 wide, a source at x = 32
  // with width 64 runs from 0.25 to 0.75.
  float uL = mSource.x / iw, vT = mSource.y / ih;
  float uR = (mSource.x + mSource.width) / iw, vB = (mSource.y + mSource.height) / ih;
  // A flip exchanges the texture edges only; the corners keep their places, so alignment is
  // unaffected.
  if (mFlipX) std::swap(uL, uR);
  if (mFlipY) std::swap(vT, vB);
  const float xL = dx, xR = dx + w, yT = dy, yB = dy + h;
  // Colour and tint are read when the draw runs, not when the payload was made.
  const uint32_t diffuse = g->PackedColor();
  const uint32_t specular = g->TintWord();
  v[0] = SVertex2D{xL, yT, 0.0f, 1.0f, diffuse, specular, uL, vT};
  v[1] = SVertex2D{xR, yT, 0.0f, 1.0f, diffuse, specular, uR, vT};
  v[2] = SVertex2D{xR, yB, 0.0f, 1.0f, diffuse, specular, uR, vB};
  v[3] = SVertex2D{xL, yB, 0.0f, 1.0f, diffuse, specular, uL, vB};
  // Indices count from the start of the shared vertex buffer, so the quad's first vertex is added
  // to each. With a first vertex of 20 the triangles are 20, 21, 22 and 20, 22, 23.
  const unsigned short base = static_cast<unsigned short>(vertexAllocation.mFirst);
  const unsigned short order[6] = {base, static_cast<unsigned short>(base + 1), static_cast<unsigned short>(base + 2),
                                   base, static_cast<unsigned short>(base + 2), static_cast<unsigned short>(base + 3)};
  for (int i = 0; i < 6; ++i) indices[i] = order[i];

  const VertexFormat& format = SVertex2D::Format();
  OE_RETURN_IF_FAILED(mImage->RemapAtlasUV(v, 4, 0, format));
  if (wrapper) OE_RETURN_IF_FAILED(wrapper->TransformVertices(v, format, 4));
  OE_RETURN_IF_FAILED(ApplyTransform3D(v, format, 4));
  OE_RETURN_IF_FAILED(ApplyHalfPixelOffset(v, format, 4));

  SetVertexBuffer(vertexAllocation.mBuffer->GetImpl());
  SetIndexBuffer(indexAllocation.mBuffer->GetImpl());
  SetShaderImpl(shader->GetImpl());
  OE_RETURN_IF_FAILED(ApplyState());
  shader->SetTexture(mImage->GetTexture());
  OE_RETURN_IF_FAILED(ApplyProjection(shader));
  return mBoundRender->DrawIndexed(PrimitiveTriangleList, indexAllocation.mFirst, indexAllocation.mCount / 3,
                                   vertexAllocation.mFirst, vertexAllocation.mCount);
}

// --- Text ---

DrawTextParam::DrawTextParam(Graphics* graphics, const std::wstring* text) : mText(text) {
  // The context's current font is taken here, so choosing another font on the context later does
  // not change this draw.
  Bind(graphics);
  mFont = graphics ? graphics->mFont : nullptr;
}

DrawTextParam::DrawTextParam(Font* font, const std::wstring* text) : mText(text), mFont(font) {}

// The out pointers are copied too, so the measurements still reach the caller's variables when a
// converted object does the drawing.
DrawTextParam::DrawTextParam(const DrawTextParam& other)
    : GraphicsFriend(other), mText(other.mText), mFont(other.mFont), mStyle(other.mStyle), mAlignX(other.mAlignX),
      mAlignY(other.mAlignY), mOutWidth(other.mOutWidth), mOutHeight(other.mOutHeight), mOutBounds(other.mOutBounds) {
  if (other.mBoundGraphics) Bind(other.mBoundGraphics);
}

// The vertex step for laid-out text. It reads mSize, which must hold the block's size before the
// first vertices arrive, or right, centre, bottom and middle alignment would shift by the wrong
// amount. Unbound text skips the 3-D transform, having no context to take it from.
OEResultEnum DrawTextParam::TransformVertices(void* vertices, const VertexFormat& format, uint32_t count) {
  const float width = mSize[0], height = mSize[1];
  float dx = 0.0f, dy = 0.0f;
  if (mAlignX == 1) {
    dx = -width;
  } else if (mAlignX == 2) {
    // The negated half is rounded down, so a width of 5 moves by -3.
    dx = std::floor(-width * 0.5f);
  }
  if (mAlignY == 1) {
    dy = -height;
  } else if (mAlignY == 2) {
    // Here the half is rounded down before negating: a height of 5 moves by -2.
    dy = -std::floor(height * 0.5f);
  } else if (mAlignY == 3) {
    // Lifts the block by the distance from line top to baseline, so that the first line's baseline
    // lands on y = 0.
    dy = mFont ? -mFont->GetBase() : 0.0f;
  }
  if (dx != 0.0f || dy != 0.0f) TranslateVertices(vertices, format, count, math::Point2(dx, dy));
  if (mWrapper) OE_RETURN_IF_FAILED(mWrapper->TransformVertices(vertices, format, count));
  if (mBoundGraphics) return ApplyTransform3D(vertices, format, count);
  return OE_OK;
}

OEResultEnum DrawTextParam::Draw(DrawParam* wrapper) {
  if (!mFont || !mText) return OE_FAIL;
  if (mBoundGraphics) Bind(mBoundGraphics);
  // Kept in a member because the font calls back into TransformVertices, which has no wrapper
  // argument.
  mWrapper = wrapper;
  OE_RETURN_IF_FAILED(mFont->DrawText(mBoundGraphics, this, *mText, mStyle, mSize));
  // The sizes are written only after the font has succeeded; on failure the caller's variables
  // keep their old values.
  if (mOutWidth) *mOutWidth = mSize[0];
  if (mOutHeight) *mOutHeight = mSize[1];
  if (mOutBounds) {
    const float w = mSize[0], h = mSize[1];
    SVertex2D corners[4] = {{0.0f, 0.0f, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f},
                            {w, 0.0f, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f},
                            {w, h, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f},
                            {0.0f, h, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f}};
    // The block's corners take the same path as the glyphs, so the bounds include alignment and
    // both transforms. A rotated block gives the upright box around its four turned corners. A
    // centred block 100 wide, with no other transform, spans x from -50 to 50.
    OE_RETURN_IF_FAILED(TransformVertices(corners, SVertex2D::Format(), 4));
    mOutBounds->Reset();
    for (const SVertex2D& c : corners) mOutBounds->Extend(math::Point3(c.x, c.y, c.z));
  }
  return OE_OK;
}

// --- Particles ---

DrawParticlesParam::DrawParticlesParam(Graphics* graphics, ParticleEmitter* emitter) : mEmitter(emitter) {
  Bind(graphics);
}

DrawParticlesParam::DrawParticlesParam(const DrawParticlesParam& other)
    : GraphicsFriend(other), mEmitter(other.mEmitter), mOutCount(other.mOutCount),
      mOutBoundsBefore(other.mOutBoundsBefore), mOutBoundsAfter(other.mOutBoundsAfter) {
  if (other.mBoundGraphics) Bind(other.mBoundGraphics);
}

// The emitter does the drawing and gets the wrapper to apply. Its count goes through a local
// record and reaches the caller only on success, while the two bounds pointers are handed straight
// to it.
OEResultEnum DrawParticlesParam::Draw(DrawParam* wrapper) {
  if (!mEmitter || !mBoundGraphics) return OE_FAIL;
  ParticleCountRecord record;
  record.mBoundsBefore = mOutBoundsBefore;
  record.mBoundsAfter = mOutBoundsAfter;
  OE_RETURN_IF_FAILED(mEmitter->Render(mBoundGraphics, wrapper, &record));
  if (mOutCount) *mOutCount = record.mCount;
  return OE_OK;
}

// --- Raw geometry ---

DrawCustomParam::DrawCustomParam(Graphics* graphics, int32_t type, void* vertices, const VertexFormat& format,
                                 uint32_t vertexStart, uint32_t vertexCount, VertexBufferImpl* vertexBuffer,
                                 Shader* shader)
    : mType(type), mVertices(vertices), mFormat(&format), mVertexStart(vertexStart), mVertexCount(vertexCount),
      mVertexBuffer(vertexBuffer), mShader(shader) {
  Bind(graphics);
}

// The indexed form; the other constructor leaves mIndexBuffer null, and that is how Draw tells the
// two apart.
DrawCustomParam::DrawCustomParam(Graphics* graphics, int32_t type, void* vertices, const VertexFormat& format,
                                 uint32_t vertexStart, uint32_t vertexCount, VertexBufferImpl* vertexBuffer,
                                 uint32_t indexStart, uint32_t indexCount, IndexBufferImpl* indexBuffer, Shader* shader)
    : mType(type), mVertices(vertices), mFormat(&format), mVertexStart(vertexStart), mVertexCount(vertexCount),
      mVertexBuffer(vertexBuffer), mIndexStart(indexStart), mIndexCount(indexCount), mIndexBuffer(indexBuffer),
      mShader(shader) {
  Bind(graphics);
}

DrawCustomParam::DrawCustomParam(const DrawCustomParam& other)
    : GraphicsFriend(other), mType(other.mType), mVertices(other.mVertices), mFormat(other.mFormat),
      mVertexStart(other.mVertexStart), mVertexCount(other.mVertexCount), mVertexBuffer(other.mVertexBuffer),
      mIndexStart(other.mIndexStart), mIndexCount(other.mIndexCount), mIndexBuffer(other.mIndexBuffer),
      mShader(other.mShader), mPrimitiveCount(other.mPrimitiveCount) {
  if (other.mBoundGraphics) Bind(other.mBoundGraphics);
}

// The vertices already lie in a vertex buffer and are transformed where they are, so a payload
// like this can be drawn only once. mVertices points at the draw's own first vertex; mVertexStart,
// its position in the buffer, matters only for the final call.
OEResultEnum DrawCustomParam::Draw(DrawParam* wrapper) {
  if (!mBoundGraphics || !mVertices || !mVertexBuffer || !mShader || !mFormat) return OE_FAIL;
  if (wrapper) OE_RETURN_IF_FAILED(wrapper->TransformVertices(mVertices, *mFormat, mVertexCount));
  OE_RETURN_IF_FAILED(ApplyTransform3D(mVertices, *mFormat, mVertexCount));
  OE_RETURN_IF_FAILED(ApplyHalfPixelOffset(mVertices, *mFormat, mVertexCount));
  SetShaderImpl(mShader->GetImpl());
  OE_RETURN_IF_FAILED(ApplyProjection(mShader));
  // A count set by the caller wins. Otherwise it follows from the indices if there are any, else
  // from the vertices: a filled rectangle's 6 indices give 2 triangles, a line's 2 vertices give 1
  // line.
  if (mPrimitiveCount == 0) mPrimitiveCount = PrimitiveCountOf(mType, mIndexBuffer ? mIndexCount : mVertexCount);
  SetVertexBuffer(mVertexBuffer);
  if (mIndexBuffer) {
    SetIndexBuffer(mIndexBuffer);
    OE_RETURN_IF_FAILED(ApplyState());
    return mBoundRender->DrawIndexed(static_cast<uint32_t>(mType), mIndexStart, mPrimitiveCount, mVertexStart,
                                     mVertexCount);
  }
  OE_RETURN_IF_FAILED(ApplyState());
  return mBoundRender->Draw(static_cast<uint32_t>(mType), mVertexStart, mPrimitiveCount);
}

} // namespace render
