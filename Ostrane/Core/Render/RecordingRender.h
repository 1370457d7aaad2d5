#pragma once
// A back end without a device: every replay primitive is appended to a call
// log, buffers are plain memory, shader variables log what they are sent.
// Tests and benchmarks drive the core through it; faults (device not ready,
// a failing primitive) can be scripted.
#include "Ostrane/Core/Render/Buffer.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/ShaderImpl.h"
#include "Ostrane/Core/Render/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// One primitive call as the back end received it.
struct RecordedCall {
  enum Kind : uint32_t {
    Clear,
    BeginScene,
    EndScene,
    Present,
    SetTarget,
    SetShader,
    SetVertexFormat,
    SetVertexBuffer,
    SetIndexBuffer,
    SetBlendMode,
    SetScissorEnable,
    SetScissorRect,
    SetDepth,
    Draw,
    DrawIndexed,
    SetConstant, // a shader variable reached the back end
  };
  Kind mKind;
  uint64_t mArgs[6];
};

class RecordingRender;

// Plain memory behind either buffer kind; Base is the back-end interface.
template <class Base>
class RecordingBuffer : public Base {
 public:
  explicit RecordingBuffer(RecordingRender* render);
  OEResultEnum Lock() override;
  OEResultEnum Unlock() override;
  OEResultEnum OnResetDevice() override { return OE_OK; }
  OEResultEnum OnLostDevice() override { return OE_OK; }
  OEResultEnum CheckLocked() override;
  const unsigned char* Memory() const { return mMemory.data(); }

 protected:
  // Fails on a second call; the memory starts zeroed.
  OEResultEnum CreateMemory(uint32_t elementSize, uint32_t count);

 private:
  std::vector<unsigned char> mMemory;
  bool mCreated = false;
};

class RecordingVertexBuffer : public RecordingBuffer<VertexBufferImpl> {
 public:
  using RecordingBuffer::RecordingBuffer;
  OEResultEnum Create(const VertexFormat& format, uint32_t count, bool dynamic) override;
};

class RecordingIndexBuffer : public RecordingBuffer<IndexBufferImpl> {
 public:
  using RecordingBuffer::RecordingBuffer;
  OEResultEnum Create(uint32_t indexSize, uint32_t count, bool dynamic) override;
};

class RecordingTexture : public Texture {
 public:
  explicit RecordingTexture(Render* render) : Texture(render) {}
  OEResultEnum Create(ImageData& data) override;
  OEResultEnum CreateRenderTarget(uint32_t width, uint32_t height) override;
  OEResultEnum CreateDynamic(uint32_t width, uint32_t height) override;
  bool HitTest(int32_t, int32_t) override { return false; }
  OEResultEnum OnResetDevice() override { return OE_OK; }
  OEResultEnum OnLostDevice() override { return OE_OK; }
  OEResultEnum Lock(uint32_t* pixelCount, uint32_t* pitch, uint32_t** pixels) override;
  OEResultEnum Unlock() override { return mDynamic ? OE_OK : OE_FAIL; }

  bool mFailCreate = false;

 private:
  bool mDynamic = false;
  std::vector<uint32_t> mPixels;
};

// Declares the names its programs know. A scalar the programs do not
// declare still gives a variable, whose values go nowhere; a missing sampler
// gives none.
class RecordingShaderImpl : public ShaderImpl {
 public:
  RecordingShaderImpl(RecordingRender* render, std::vector<std::string> vertexNames,
                      std::vector<std::string> pixelNames, std::vector<std::string> samplers);
  ShaderScalarVariableImpl* AddScalar(const std::string& name, int32_t stage) override;
  ShaderTextureVariableImpl* AddTexture(const std::string& name) override;

  int mBindCount = 0;
  int mUnbindCount = 0;
  OEResultEnum OnBind() override {
    ++mBindCount;
    return OE_OK;
  }
  OEResultEnum OnUnbind() override {
    ++mUnbindCount;
    return ShaderImpl::OnUnbind();
  }

 private:
  RecordingRender* mOwner;
  std::vector<std::string> mVertexNames;
  std::vector<std::string> mPixelNames;
  std::vector<std::string> mSamplers;
};

class RecordingRender : public Render {
 public:
  RecordingRender() = default;
  ~RecordingRender() override;

  // Only the core part: there is no device to create.
  OEResultEnum InitRender(app::Window* window, const RenderInitParam& param) override;
  OEResultEnum PrepareSwitchScreenMode() override { return OE_OK; }
  OEResultEnum SwitchScreenMode(const RenderInitParam& param) override;
  OEResultEnum CreateTexture(Texture** out) override;
  // An empty text fails like a compile error.
  OEResultEnum CreateShader(const std::string& vertexText, const std::string& pixelText, ShaderImpl** out) override;
  OEResultEnum CreateGeomShader(ShaderImpl** out) override;
  OEResultEnum CreateTexturedMultShader(ShaderImpl** out) override;
  OEResultEnum CreateTexturedTintShader(ShaderImpl** out) override;
  OEResultEnum CreateVertexBuffer(const VertexFormat& format, uint32_t count, bool dynamic,
                                  VertexBufferImpl** out) override;
  OEResultEnum CreateIndexBuffer(uint32_t indexSize, uint32_t count, bool dynamic, IndexBufferImpl** out) override;
  bool CheckDevice() override { return mDeviceReady; }

  OEResultEnum DoClear(uint32_t flags, const Color* color, float depth, uint32_t stencil) override;
  OEResultEnum DoBeginScene() override;
  OEResultEnum DoEndScene() override;
  OEResultEnum DoPresent() override;
  OEResultEnum DoSetTarget(Texture* target) override;
  OEResultEnum DoSetShader(ShaderImpl* shader) override;
  OEResultEnum DoSetVertexFormat(uint32_t formatId) override;
  OEResultEnum DoSetVertexBuffer(VertexBufferImpl* buffer) override;
  OEResultEnum DoSetIndexBuffer(IndexBufferImpl* buffer) override;
  OEResultEnum DoSetBlendMode(int32_t mode) override;
  OEResultEnum DoSetScissorEnable(bool enable) override;
  OEResultEnum DoSetScissorRect(const ScissorRect& rect) override;
  OEResultEnum DoSetDepth(bool test, bool write) override;
  OEResultEnum DoDraw(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) override;
  OEResultEnum DoDrawIndexed(uint32_t type, uint32_t indexSize, uint32_t startIndex, uint32_t primitiveCount,
                             uint32_t lowestVertex, uint32_t vertexCount) override;

  // Appends a call; fails (without logging) once the scripted failure is
  // reached.
  OEResultEnum Log(RecordedCall::Kind kind, uint64_t a0 = 0, uint64_t a1 = 0, uint64_t a2 = 0, uint64_t a3 = 0,
                   uint64_t a4 = 0, uint64_t a5 = 0);
  // One line per call, e.g. "DrawIndexed 3 2 0 12 0 8".
  std::vector<std::string> CallText() const;
  static std::string Describe(const RecordedCall& call);
  void ClearCalls() { mCalls.clear(); }
  size_t DrawCallCount() const;

  // The vertices of every primitive drawn, each primitive's vertices copied
  // one after another (triangle lists and indexed triangle lists only).
  // Filled only while mExpandPrimitives is set.
  std::vector<std::vector<unsigned char>> mPrimitives;
  bool mExpandPrimitives = false;

  std::vector<RecordedCall> mCalls;
  bool mDeviceReady = true;
  // The call with this number (counting every call logged) fails; -1: none.
  int64_t mFailAtCall = -1;
  int64_t mCallNumber = 0;
  void SetResendScissor(bool on) { mResendScissor = on; }

 private:
  void ExpandPrimitives(uint32_t type, uint32_t indexSize, uint32_t start, uint32_t count, bool indexed);
  VertexBufferImpl* mBoundVertices = nullptr;
  IndexBufferImpl* mBoundIndices = nullptr;
};

} // namespace render
