#pragma once
// Plain records shared by the renderer core, its back ends and the drawing
// context.
#include "Ostrane/Core/Base/Math/Matrix4.h"
#include "Ostrane/Core/Base/Math/Rect.h"

#include <cstdint>

namespace render {

class Texture;
class ShaderImpl;
class VertexBufferImpl;
class IndexBufferImpl;

enum PrimitiveType : int32_t {
  PrimitivePointList = 0,
  PrimitiveLineList = 1,
  PrimitiveLineStrip = 2,
  PrimitiveTriangleList = 3,
  PrimitiveTriangleStrip = 4,
  PrimitiveTriangleFan = 5,
  // Inside the renderer only: no pending draw. Never recorded.
  PrimitiveNone = 6,
};

enum BlendMode : int32_t {
  BlendOpaque = 0,
  BlendAlpha = 1,
  BlendAdditive = 2,
};

enum ClearFlags : uint32_t {
  ClearTarget = 1u << 0,
  ClearDepth = 1u << 1,
  ClearStencil = 1u << 2,
};

// In target pixels.
struct ScissorRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// Target, scale and offset form one group: they are taken over together and
// only when the target differs.
struct RenderState {
  Texture* mTarget = nullptr; // none: the back buffer
  float mScaleX = 1.0f;
  float mScaleY = 1.0f;
  float mOffsetX = 0.0f;
  float mOffsetY = 0.0f;
  ShaderImpl* mShader = nullptr;
  VertexBufferImpl* mVertexBuffer = nullptr;
  IndexBufferImpl* mIndexBuffer = nullptr;
  int32_t mBlendMode = BlendOpaque;
  bool mScissorEnable = false;
  math::RectF mScissorRect; // design units; meaningful only while enabled
  bool mDepthTest = false;
  bool mDepthWrite = true; // meaningful only while the depth test is on
};

struct RenderInitParam {
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  bool mWindowed = true;
  bool mOrthoProjection = true;
  math::Matrix4 mProjection{true};
  float mScaleX = 1.0f;
  float mScaleY = 1.0f;
  float mOffsetX = 0.0f;
  float mOffsetY = 0.0f;
};

// Filled by the back end while it creates its device.
struct RenderCaps {
  uint32_t mMaxPrimitiveCount = 0;
  uint32_t mMaxTextureWidth = 0;
  uint32_t mMaxTextureHeight = 0;
  uint32_t mMaxVertexIndex = 0;
  bool mThreeBlendStages = false;
  bool mVertexShader10 = false;
  bool mVertexShader20 = false;
  bool mPixelShader10 = false;
  bool mPixelShader20 = false;
  bool mDxt[5] = {}; // DXT1 .. DXT5
  bool mScissorTest = false;
  bool mAnisotropicMin = false;
  bool mAnisotropicMag = false;
};

} // namespace render
