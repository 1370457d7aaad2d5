#pragma once
// The renderer core. Front operations (frames, clears, state, draws,
// present) are recorded into the command buffer; Execute replays the buffer
// once per frame through the Do* primitives that a back end implements. The
// core never touches a device.
//
// Between two draws the recorder writes only the parts of the state that
// differ from what the stream was last told, and consecutive draws of one
// list type over consecutive elements, with nothing changed between them,
// become one draw record.
#include "Ostrane/Core/Base/Math/Matrix4.h"
#include "Ostrane/Core/Base/Math/Rect.h"
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Render/BufferCache.h"
#include "Ostrane/Core/Render/Color.h"
#include "Ostrane/Core/Render/CommandBuffer.h"
#include "Ostrane/Core/Render/RenderTypes.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace app {
class Window;
}

namespace file {
class Container;
}

namespace render {

class Buffer;
class Shader;
class ShaderTextured;
class ShaderImpl;
class Texture;
class RenderTarget;
class Image;

class Render {
 public:
  Render();
  Render(const Render&) = delete;
  Render& operator=(const Render&) = delete;
  virtual ~Render();

  // --- Back end ---

  // The back end creates its device, then calls InitRenderCore.
  virtual OEResultEnum InitRender(app::Window* window, const RenderInitParam& param) = 0;
  virtual OEResultEnum PrepareSwitchScreenMode() = 0;
  virtual OEResultEnum SwitchScreenMode(const RenderInitParam& param) = 0;
  // The flag is not used.
  virtual OEResultEnum SetOrthoProjection(float width, float height, bool flag, math::Matrix4* out);
  virtual OEResultEnum CreateTexture(Texture** out) = 0;
  virtual OEResultEnum CreateShader(const std::string& vertexText, const std::string& pixelText, ShaderImpl** out) = 0;
  virtual OEResultEnum CreateGeomShader(ShaderImpl** out) = 0;
  virtual OEResultEnum CreateTexturedMultShader(ShaderImpl** out) = 0;
  virtual OEResultEnum CreateTexturedTintShader(ShaderImpl** out) = 0;
  virtual OEResultEnum CreateVertexBuffer(const VertexFormat& format, uint32_t count, bool dynamic,
                                          VertexBufferImpl** out) = 0;
  virtual OEResultEnum CreateIndexBuffer(uint32_t indexSize, uint32_t count, bool dynamic, IndexBufferImpl** out) = 0;
  // True when a frame may be drawn now.
  virtual bool CheckDevice() = 0;

  // Replay primitives, called only by Execute.
  virtual OEResultEnum DoClear(uint32_t flags, const Color* color, float depth, uint32_t stencil) = 0;
  virtual OEResultEnum DoBeginScene() = 0;
  virtual OEResultEnum DoEndScene() = 0;
  virtual OEResultEnum DoPresent() = 0;
  virtual OEResultEnum DoSetTarget(Texture* target) = 0;
  virtual OEResultEnum DoSetShader(ShaderImpl* shader) = 0;
  virtual OEResultEnum DoSetVertexFormat(uint32_t formatId) = 0;
  virtual OEResultEnum DoSetVertexBuffer(VertexBufferImpl* buffer) = 0;
  virtual OEResultEnum DoSetIndexBuffer(IndexBufferImpl* buffer) = 0;
  virtual OEResultEnum DoSetBlendMode(int32_t mode) = 0;
  virtual OEResultEnum DoSetScissorEnable(bool enable) = 0;
  virtual OEResultEnum DoSetScissorRect(const ScissorRect& rect) = 0;
  virtual OEResultEnum DoSetDepth(bool test, bool write) = 0;
  virtual OEResultEnum DoDraw(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) = 0;
  virtual OEResultEnum DoDrawIndexed(uint32_t type, uint32_t indexSize, uint32_t startIndex, uint32_t primitiveCount,
                                     uint32_t lowestVertex, uint32_t vertexCount) = 0;

  // Design rectangle to target pixels with the requested scale and offset,
  // clamped to the requested target (the back buffer when none).
  virtual OEResultEnum MapScissorRect(const math::RectF& rect, ScissorRect* out);

  // --- Front operations ---

  OEResultEnum BeginFrame();
  OEResultEnum EndFrame();
  OEResultEnum Clear(uint32_t flags, const Color* color, float depth, uint32_t stencil);
  OEResultEnum Present();
  // Replays everything recorded since the last replay. The buffer is
  // rewound whether or not the replay got through, so a failed frame never
  // leaks records into the next one.
  OEResultEnum Execute();
  // False discards whatever was recorded.
  bool IsDeviceReady();
  bool IsFrameBegun() const { return mFrameBegun; }

  // `force` makes the state be compared even when it is the same record as
  // last time.
  OEResultEnum SetState(const RenderState* state, bool force);
  // Only the target group (target, scale, offset).
  OEResultEnum SetTargetState(const RenderState* state);
  OEResultEnum Draw(uint32_t type, uint32_t startVertex, uint32_t primitiveCount);
  OEResultEnum DrawIndexed(uint32_t type, uint32_t startIndex, uint32_t primitiveCount, uint32_t lowestVertex,
                           uint32_t vertexCount);
  OEResultEnum FlushDraw();
  OEResultEnum EmitState();
  void ResetStates();

  OEResultEnum CreateRenderTarget(uint32_t width, uint32_t height, RenderTarget** out, bool ortho);
  // A new image over the shared texture resource of a picture path, or of
  // an image of `container` (keyed by the container's root path and the
  // name); none when the picture cannot be loaded. The caller owns it.
  Image* LoadImage(const std::wstring& path, file::Container* container = nullptr);

  // Gets the shader T of that name from the resource manager, gives it
  // this renderer and loads it; the slot receives the handle only on
  // success. Defined in Shader.h.
  template <class T>
  OEResultEnum LoadShader(const std::wstring& name, resource::ResourceHandle<T>& slot);

  // Hand out a built-in shader: the handle drops what it held and then holds
  // the shader uncounted, so it never deletes it. Always 0.
  OEResultEnum GetGeomShader(resource::ResourceHandle<Shader>& handle) const;
  OEResultEnum GetTexturedMultShader(resource::ResourceHandle<ShaderTextured>& handle) const;
  OEResultEnum GetTexturedTintShader(resource::ResourceHandle<ShaderTextured>& handle) const;

  // Built-in shaders; none before InitRender.
  Shader* GeomShader() const { return mGeomShader; }
  ShaderTextured* TexturedMultShader() const { return mTexturedMultShader; }
  ShaderTextured* TexturedTintShader() const { return mTexturedTintShader; }

  // Vertex cache of a format; none when the format has no cache.
  template <class T>
  BufferDoubleCache<VertexBuffer<T>>* GetVertexCache() const {
    const uint32_t id = T::Format().mId;
    if (id >= mVertexCaches.size()) return nullptr;
    return static_cast<BufferDoubleCache<VertexBuffer<T>>*>(mVertexCaches[id]);
  }
  IndexCache16* GetIndexCache16() const { return mIndexCache16; }
  IndexCache32* GetIndexCache32() const { return mIndexCache32; }
  OEResultEnum CreateIndexCache16(uint32_t primaryCapacity, uint32_t chunkCapacity, IndexCache16** out);
  OEResultEnum CreateIndexCache32(uint32_t primaryCapacity, uint32_t chunkCapacity, IndexCache32** out);

  void RegisterBuffer(Buffer* buffer);
  void UnregisterBuffer(Buffer* buffer);
  void RegisterTexture(Texture* texture);
  void UnregisterTexture(Texture* texture);
  void RegisterShaderImpl(ShaderImpl* shader);
  void UnregisterShaderImpl(ShaderImpl* shader);
  const std::vector<Buffer*>& Buffers() const { return mBuffers; }
  const std::vector<Texture*>& Textures() const { return mTextures; }
  const std::vector<ShaderImpl*>& ShaderImpls() const { return mShaderImpls; }

  const RenderCaps& Caps() const { return mCaps; }
  const math::Matrix4& Projection() const { return mProjection; }
  math::Matrix4* MutableProjection() { return &mProjection; }
  float DefaultScaleX() const { return mDefaultScaleX; }
  float DefaultScaleY() const { return mDefaultScaleY; }
  float DefaultOffsetX() const { return mDefaultOffsetX; }
  float DefaultOffsetY() const { return mDefaultOffsetY; }
  CommandBuffer& Commands() { return mCommands; }
  const RenderState& EmittedState() const { return mEmitted; }
  const RenderState& RequestedState() const { return mRequested; }
  bool IsStateDirty() const { return mStateDirty; }

 protected:
  // The core part of InitRender, run by the back end once its device exists.
  OEResultEnum InitRenderCore(const RenderInitParam& param);
  // Teardown steps that must run while the back end's device still exists:
  // the caches and the built-in shaders.
  void ReleaseCoreObjects();
  // Textures still registered at teardown are held by images that outlive
  // the renderer; each lets go of its device objects and of the renderer.
  // A back end calls it before it releases its device.
  void DetachTextures();
  // Forgets the last state record given, so the next SetState compares.
  void ForgetLastState() { mLastState = nullptr; }
  // The back buffer's size, which bounds scissor rectangles on the screen.
  void SetScreenSize(uint32_t width, uint32_t height) {
    mScreenWidth = width;
    mScreenHeight = height;
  }

  RenderCaps mCaps;
  bool mResendScissor = false;
  RenderState mEmitted;
  RenderState mRequested;
  bool mStateDirty = true;
  const RenderState* mLastState = nullptr;
  Texture* mLastTarget = nullptr;
  CommandBuffer mCommands;
  bool mFrameBegun = false;
  uint32_t mScreenWidth = 0;
  uint32_t mScreenHeight = 0;

  struct PendingDraw {
    bool mIndexed = false;
    uint32_t mType = PrimitiveNone;
    uint32_t mStart = 0;
    uint32_t mCount = 0;
    uint32_t mLowest = 0;
    uint32_t mVertexCount = 0;
  } mPending;

  math::Matrix4 mProjection{true};
  float mDefaultScaleX = 1.0f;
  float mDefaultScaleY = 1.0f;
  float mDefaultOffsetX = 0.0f;
  float mDefaultOffsetY = 0.0f;

  Shader* mGeomShader = nullptr;
  ShaderTextured* mTexturedMultShader = nullptr;
  ShaderTextured* mTexturedTintShader = nullptr;

  std::vector<BufferDoubleCacheBase*> mVertexCaches;
  IndexCache16* mIndexCache16 = nullptr;
  IndexCache32* mIndexCache32 = nullptr;

  std::vector<Buffer*> mBuffers;
  std::vector<Texture*> mTextures;
  std::vector<ShaderImpl*> mShaderImpls;

 private:
  OEResultEnum WriteTarget(Texture* target);
  OEResultEnum Replay();
};

// Elements per primitive for merging: point list 1, line list 2, triangle
// list 3; strips and fans 0 (never merged).
uint32_t ElementsPerPrimitive(uint32_t type);

} // namespace render
