#pragma once
// Draw-parameter objects. A draw operation of the drawing context returns
// one of these by value instead of drawing; the caller may convert it into a
// transformed object or adjust its payload, and the object that owns the
// draw performs it when destroyed, normally at the end of the statement:
//
//   g.DrawImage(image).Translate(p).Scale(2.0f);   // one draw, (v + p) x 2
//
// Conversions pass the ownership on, so exactly one object draws. A draw's
// result cannot leave the destructor: a failing step ends that draw only.
#include "Ostrane/Core/Base/Math/Box3.h"
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/Math/Rect.h"
#include "Ostrane/Core/Base/Math/Transform2D.h"
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Render/GraphicsFriend.h"
#include "Ostrane/Core/Render/TextStyle.h"
#include "Ostrane/Core/Render/VertexFormat.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace render {

class Font;
class Image;
class ParticleEmitter;

class DrawParam {
 public:
  DrawParam() = default;
  DrawParam(const DrawParam&) = delete;
  DrawParam& operator=(const DrawParam&) = delete;
  // Applies this wrapper's own transform to the vertices' positions.
  virtual OEResultEnum TransformVertices(void* vertices, const VertexFormat& format, uint32_t count) = 0;
  virtual ~DrawParam() = default;

  bool mOwner = false; // set while this object owns the draw
};

struct TagUntransformed {};
struct TagTranslate2D {};
struct TagTransform2D {};

// Names a wrapper's kind; carries no data.
template <class Tag, class Payload>
class DrawParamInterface {};

// Positions of the vertices as x, y (and z when the format has three or
// more components), stepping by the stride.
struct PositionCursor {
  unsigned char* mData;
  uint32_t mStride;
  uint32_t mComponents;
  PositionCursor(void* vertices, const VertexFormat& format)
      : mData(static_cast<unsigned char*>(vertices) + format.mPosition.mOffset), mStride(format.mStride),
        mComponents(format.mPosition.mComponents) {}
  float* At(uint32_t i) const { return reinterpret_cast<float*>(mData + static_cast<size_t>(i) * mStride); }
};

OEResultEnum TranslateVertices(void* vertices, const VertexFormat& format, uint32_t count, const math::Point2& offset);
OEResultEnum TransformVertices2D(void* vertices, const VertexFormat& format, uint32_t count,
                                 const math::Transform2D& transform);

// --- Payloads. Each starts with the binding to the context that made it. ---

struct DrawImageParam : public GraphicsFriend {
  DrawImageParam(Graphics* graphics, const Image* image);
  DrawImageParam(const DrawImageParam& other);
  DrawImageParam& operator=(const DrawImageParam&) = delete;
  OEResultEnum Draw(DrawParam* wrapper);

  const Image* mImage = nullptr;
  int32_t mAlignX = 0; // 0 left, 1 right, 2 centre
  int32_t mAlignY = 0; // 0 top, 1 bottom, 2 middle
  bool mFlipX = false;
  bool mFlipY = false;
  math::RectF mSource;
};

struct DrawTextParam : public GraphicsFriend {
  DrawTextParam(Graphics* graphics, const std::wstring* text);
  // Unbound: the draw only lays the text out and measures it.
  DrawTextParam(Font* font, const std::wstring* text);
  // The laid-out size and the running wrapper start at 0 in the copy.
  DrawTextParam(const DrawTextParam& other);
  DrawTextParam& operator=(const DrawTextParam&) = delete;
  OEResultEnum Draw(DrawParam* wrapper);
  // Alignment, the wrapper's transform and the context's 3-D transform.
  OEResultEnum TransformVertices(void* vertices, const VertexFormat& format, uint32_t count);

  const std::wstring* mText = nullptr; // must outlive the draw
  Font* mFont = nullptr;
  TextStyle mStyle;
  int32_t mAlignX = 0; // 0 left, 1 right, 2 centre
  int32_t mAlignY = 0; // 0 top, 1 bottom, 2 middle, 3 baseline
  float mSize[2] = {0.0f, 0.0f}; // laid-out width and height, filled by the font
  DrawParam* mWrapper = nullptr;
  float* mOutWidth = nullptr;
  float* mOutHeight = nullptr;
  math::Box3* mOutBounds = nullptr;
};

// Filled by an emitter's draw.
struct ParticleCountRecord {
  int32_t mCount = 0;
  math::Box3* mBoundsBefore = nullptr; // before the wrapper's transform
  math::Box3* mBoundsAfter = nullptr;
};

struct DrawParticlesParam : public GraphicsFriend {
  DrawParticlesParam(Graphics* graphics, ParticleEmitter* emitter);
  DrawParticlesParam(const DrawParticlesParam& other);
  DrawParticlesParam& operator=(const DrawParticlesParam&) = delete;
  OEResultEnum Draw(DrawParam* wrapper);

  ParticleEmitter* mEmitter = nullptr;
  int32_t* mOutCount = nullptr;
  math::Box3* mOutBoundsBefore = nullptr;
  math::Box3* mOutBoundsAfter = nullptr;
};

struct DrawCustomParam : public GraphicsFriend {
  DrawCustomParam(Graphics* graphics, int32_t type, void* vertices, const VertexFormat& format, uint32_t vertexStart,
                  uint32_t vertexCount, VertexBufferImpl* vertexBuffer, Shader* shader);
  DrawCustomParam(Graphics* graphics, int32_t type, void* vertices, const VertexFormat& format, uint32_t vertexStart,
                  uint32_t vertexCount, VertexBufferImpl* vertexBuffer, uint32_t indexStart, uint32_t indexCount,
                  IndexBufferImpl* indexBuffer, Shader* shader);
  DrawCustomParam(const DrawCustomParam& other);
  DrawCustomParam& operator=(const DrawCustomParam&) = delete;
  OEResultEnum Draw(DrawParam* wrapper);

  int32_t mType = 0;
  void* mVertices = nullptr;
  const VertexFormat* mFormat = nullptr;
  uint32_t mVertexStart = 0;
  uint32_t mVertexCount = 0;
  VertexBufferImpl* mVertexBuffer = nullptr;
  uint32_t mIndexStart = 0;
  uint32_t mIndexCount = 0;
  IndexBufferImpl* mIndexBuffer = nullptr; // none: not indexed
  Shader* mShader = nullptr;
  uint32_t mPrimitiveCount = 0; // 0: computed at the draw
};

// Primitives of a plain or indexed draw of n elements.
uint32_t PrimitiveCountOf(int32_t type, uint32_t n);

template <class P>
class DrawTranslate2DParam;
template <class P>
class DrawTransform2DParam;

// A wrapper moved from gives its draw to the new object. A conversion hands
// on only what the source owns: converting an object that does not own its
// draw gives an object that does not draw either.
template <class P>
class DrawUntransformedParam : public DrawParam, public DrawParamInterface<TagUntransformed, P> {
 public:
  DrawUntransformedParam(const P& payload, bool owner) : mPayload(payload), mParam(&mPayload) { mOwner = owner; }
  DrawUntransformedParam(DrawUntransformedParam&& other) : mPayload(other.mPayload), mParam(&mPayload) {
    mOwner = other.mOwner;
    other.mOwner = false;
  }
  ~DrawUntransformedParam() override {
    if (!mOwner) return;
    mOwner = false;
    mPayload.Draw(this);
  }
  OEResultEnum TransformVertices(void*, const VertexFormat&, uint32_t) override { return OE_OK; }

  P* operator->() { return mParam; }

  DrawTranslate2DParam<P> Translate(const math::Point2& offset) {
    static_assert(std::is_same<P, DrawImageParam>::value || std::is_same<P, DrawTextParam>::value,
                  "translate applies to image and text draws");
    return DrawTranslate2DParam<P>(mPayload, offset, TakeOwner());
  }
  DrawTransform2DParam<P> Scale(const math::Point2& scale) {
    static_assert(std::is_same<P, DrawImageParam>::value, "per-axis scale applies to image draws");
    math::Transform2D transform;
    transform.Scale(scale.x, scale.y);
    return DrawTransform2DParam<P>(mPayload, transform, TakeOwner());
  }
  DrawTransform2DParam<P> Scale(float factor) {
    static_assert(std::is_same<P, DrawImageParam>::value || std::is_same<P, DrawTextParam>::value,
                  "scale applies to image and text draws");
    math::Transform2D transform;
    transform.Scale(factor, factor);
    return DrawTransform2DParam<P>(mPayload, transform, TakeOwner());
  }
  DrawTransform2DParam<P> Transform(const math::Transform2D& transform) {
    static_assert(std::is_same<P, DrawImageParam>::value || std::is_same<P, DrawTextParam>::value ||
                      std::is_same<P, DrawParticlesParam>::value,
                  "transform applies to image, text and particle draws");
    return DrawTransform2DParam<P>(mPayload, transform, TakeOwner());
  }

  P mPayload;
  P* mParam;

 private:
  bool TakeOwner() {
    const bool owner = mOwner;
    mOwner = false;
    return owner;
  }
};

template <class P>
class DrawTranslate2DParam : public DrawParam, public DrawParamInterface<TagTranslate2D, P> {
 public:
  DrawTranslate2DParam(const P& payload, const math::Point2& offset, bool owner)
      : mPayload(payload), mParam(&mPayload), mOffset(offset) {
    mOwner = owner;
  }
  DrawTranslate2DParam(DrawTranslate2DParam&& other)
      : mPayload(other.mPayload), mParam(&mPayload), mOffset(other.mOffset) {
    mOwner = other.mOwner;
    other.mOwner = false;
  }
  ~DrawTranslate2DParam() override {
    if (!mOwner) return;
    mOwner = false;
    mPayload.Draw(this);
  }
  OEResultEnum TransformVertices(void* vertices, const VertexFormat& format, uint32_t count) override {
    return TranslateVertices(vertices, format, count, mOffset);
  }

  P* operator->() { return mParam; }

  // The vertices are moved by the offset first, then scaled about the
  // origin: p ends at (p + offset) x factor.
  DrawTransform2DParam<P> Scale(float factor) {
    math::Transform2D transform;
    transform.Translate(mOffset.x, mOffset.y);
    transform.Scale(factor, factor);
    const bool owner = mOwner;
    mOwner = false;
    return DrawTransform2DParam<P>(mPayload, transform, owner);
  }

  P mPayload;
  P* mParam;
  math::Point2 mOffset;
};

template <class P>
class DrawTransform2DParam : public DrawParam, public DrawParamInterface<TagTransform2D, P> {
 public:
  DrawTransform2DParam(const P& payload, const math::Transform2D& transform, bool owner)
      : mPayload(payload), mParam(&mPayload), mTransform(transform) {
    mOwner = owner;
  }
  DrawTransform2DParam(DrawTransform2DParam&& other)
      : mPayload(other.mPayload), mParam(&mPayload), mTransform(other.mTransform) {
    mOwner = other.mOwner;
    other.mOwner = false;
  }
  ~DrawTransform2DParam() override {
    if (!mOwner) return;
    mOwner = false;
    mPayload.Draw(this);
  }
  OEResultEnum TransformVertices(void* vertices, const VertexFormat& format, uint32_t count) override {
    return TransformVertices2D(vertices, format, count, mTransform);
  }

  P* operator->() { return mParam; }

  P mPayload;
  P* mParam;
  math::Transform2D mTransform;
};

} // namespace render
