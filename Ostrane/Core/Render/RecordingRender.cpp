/*
 * Turns the primitives that Render::Replay issues into entries of mCalls, so that what the core
 * would send to a device can be read back as data or as text. The Do methods and the shader
 * variables made here share one path, Log, which also counts calls and carries out a scripted
 * failure. Vertex and index buffers keep their contents in ordinary memory, and the ones last
 * bound are remembered, so a triangle list draw can be expanded into the vertex bytes it covers.
 * For that, mExpandPrimitives has to be set before the draw is replayed.
 */
#include "Ostrane/Core/Render/RecordingRender.h"

#include "Ostrane/Core/Render/VertexFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

namespace render {

namespace {

// Widened to 64 bits to fit an argument slot. The value identifies an object within one run only.
uint64_t Ptr(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

// Keeps the exact bit pattern, so a logged float can be compared without rounding: 1.0f is stored
// as 0x3F800000, which Describe prints as 1065353216.
uint64_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// Reports each value it is sent as a SetConstant call. The first argument tells how the value was
// given: 0 for a matrix, 1 for a vector of any length, 3 for a single float; RecordingSampler uses
// 2. The last argument is the variable's own address, which tells two variables apart.
class RecordingScalar : public ShaderScalarVariableImpl {
 public:
  RecordingScalar(RecordingRender* owner, bool declared) : mOwner(owner), mDeclared(declared) {}
  // Only the matrix address is logged, so a change to the matrix contents does not show in the
  // log.
  OEResultEnum SetMatrix(const math::Matrix4* matrix) override { return Send(0, Ptr(matrix), 0); }
  // v must hold at least four floats, as the first and the fourth are logged. The shorter forms
  // below put 1.0f in the fourth's place, so SetVector3(2, 5, 7) logs the bits of 2.0f and 1.0f.
  OEResultEnum SetVector(const float* v) override { return Send(1, FloatBits(v[0]), FloatBits(v[3])); }
  OEResultEnum SetVector3(float x, float, float) override { return Send(1, FloatBits(x), FloatBits(1.0f)); }
  OEResultEnum SetVector2(float x, float) override { return Send(1, FloatBits(x), FloatBits(1.0f)); }
  OEResultEnum SetFloat(float value) override { return Send(3, FloatBits(value), 0); }

 private:
  OEResultEnum Send(uint64_t kind, uint64_t a, uint64_t b) {
    // Returning before Log also leaves the call counter alone, so an undeclared variable neither
    // shifts the numbering used by mFailAtCall nor can fail.
    if (!mDeclared) return OE_OK; // nothing on the device to set
    return mOwner->Log(RecordedCall::SetConstant, kind, a, b, Ptr(this));
  }
  RecordingRender* mOwner;
  bool mDeclared;
};

// Needs no declared flag, because AddTexture makes one only for a name it knows. A null texture is
// logged as 0.
class RecordingSampler : public ShaderTextureVariableImpl {
 public:
  explicit RecordingSampler(RecordingRender* owner) : mOwner(owner) {}
  OEResultEnum SetTexture(Texture* texture) override {
    return mOwner->Log(RecordedCall::SetConstant, 2, Ptr(texture), 0, Ptr(this));
  }

 private:
  RecordingRender* mOwner;
};

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The identifiers a recording program "declares": every name the test or
// the built-in texts mention.
std::vector<std::string> NamesIn(const std::string& text) {
  std::vector<std::string> names;
  std::string word;
  // The added space closes the last word, which would be lost if the text ended on a letter.
  // Keywords and numbers count as names too: "float4 Tint;" gives float4 and Tint. Repeats are
  // kept, since Contains only asks whether a name occurs.
  for (char c : text + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += c;
    } else if (!word.empty()) {
      names.push_back(word);
      word.clear();
    }
  }
  return names;
}

} // namespace

// --- Buffers ---

template <class Base>
RecordingBuffer<Base>::RecordingBuffer(RecordingRender* render) : Base(render) {}

template <class Base>
OEResultEnum RecordingBuffer<Base>::CreateMemory(uint32_t elementSize, uint32_t count) {
  if (mCreated) return OE_FAIL;
  mCreated = true;
  this->mElementSize = elementSize;
  this->mCapacity = count;
  // Multiplied as size_t, so where that type has 64 bits a large count does not wrap at 32 bits.
  mMemory.assign(static_cast<size_t>(count) * elementSize, 0);
  return OE_OK;
}

// Opens the whole memory through mData and restarts mUsed at 0. Bytes written under earlier locks
// stay, as nothing is cleared here. Locking before creation, or twice without an Unlock between,
// fails.
template <class Base>
OEResultEnum RecordingBuffer<Base>::Lock() {
  if (!mCreated || this->mLocked) return OE_FAIL;
  this->mLocked = true;
  this->mData = mMemory.data();
  this->mUsed = 0;
  return OE_OK;
}

template <class Base>
OEResultEnum RecordingBuffer<Base>::Unlock() {
  if (!mCreated || !this->mLocked) return OE_FAIL;
  this->mLocked = false;
  // After this mData no longer leads to the memory, while Memory() still reads it, which is how
  // ExpandPrimitives sees the contents.
  this->mData = nullptr;
  this->mUsed = 0;
  return OE_OK;
}

template <class Base>
OEResultEnum RecordingBuffer<Base>::CheckLocked() {
  return mCreated && this->mLocked ? OE_OK : OE_FAIL;
}

// The template members are defined in this source and not in the header, so both kinds have to be
// instantiated here for other sources to link against them.
template class RecordingBuffer<VertexBufferImpl>;
template class RecordingBuffer<IndexBufferImpl>;

// The format's stride becomes the element size that ExpandPrimitives steps by. The id is stored
// once the memory exists; Render::EmitState compares ids to decide whether a SetVertexFormat
// record is needed.
OEResultEnum RecordingVertexBuffer::Create(const VertexFormat& format, uint32_t count, bool) {
  OE_RETURN_IF_FAILED(CreateMemory(format.mStride, count));
  mFormatId = format.mId;
  return OE_OK;
}

OEResultEnum RecordingIndexBuffer::Create(uint32_t indexSize, uint32_t count, bool) {
  return CreateMemory(indexSize, count);
}

// --- Textures ---

OEResultEnum RecordingTexture::Create(ImageData&) { return OE_FAIL; }

// Records a size but allocates no pixels and leaves mDynamic alone, so a texture created only this
// way refuses Lock.
OEResultEnum RecordingTexture::CreateRenderTarget(uint32_t width, uint32_t height) {
  if (mFailCreate || width == 0 || height == 0) return OE_FAIL;
  mWidth = width;
  mHeight = height;
  return OE_OK;
}

// Accepts sides from 1 to 4096 inclusive; the pixels start at zero.
OEResultEnum RecordingTexture::CreateDynamic(uint32_t width, uint32_t height) {
  if (mFailCreate || width == 0 || height == 0 || width > 4096 || height > 4096) return OE_FAIL;
  mWidth = width;
  mHeight = height;
  mDynamic = true;
  mPixels.assign(static_cast<size_t>(width) * height, 0);
  return OE_OK;
}

OEResultEnum RecordingTexture::Lock(uint32_t* pixelCount, uint32_t* pitch, uint32_t** pixels) {
  // The pitch is in bytes and the count in pixels: a 16 by 8 texture gives 64 and 128. On failure
  // the outputs are left untouched.
  if (!mDynamic) return OE_FAIL;
  *pitch = mWidth * 4;
  *pixelCount = mWidth * mHeight;
  *pixels = mPixels.data();
  return OE_OK;
}

// --- Shaders ---

RecordingShaderImpl::RecordingShaderImpl(RecordingRender* render, std::vector<std::string> vertexNames,
                                         std::vector<std::string> pixelNames, std::vector<std::string> samplers)
    : ShaderImpl(render),
      mOwner(render),
      mVertexNames(std::move(vertexNames)),
      mPixelNames(std::move(pixelNames)),
      mSamplers(std::move(samplers)) {}

// Any stage other than the vertex stage is looked up among the pixel names.
ShaderScalarVariableImpl* RecordingShaderImpl::AddScalar(const std::string& name, int32_t stage) {
  const bool declared = Contains(stage == ShaderStageVertex ? mVertexNames : mPixelNames, name);
  return new RecordingScalar(mOwner, declared);
}

ShaderTextureVariableImpl* RecordingShaderImpl::AddTexture(const std::string& name) {
  return Contains(mSamplers, name) ? new RecordingSampler(mOwner) : nullptr;
}

// --- Renderer ---

RecordingRender::~RecordingRender() { ReleaseCoreObjects(); }

OEResultEnum RecordingRender::InitRender(app::Window*, const RenderInitParam& param) { return InitRenderCore(param); }

// Stores the new size, defaults and projection without logging a call. The default scale and
// offset enter the render state when ResetStates copies them.
OEResultEnum RecordingRender::SwitchScreenMode(const RenderInitParam& param) {
  SetScreenSize(param.mWidth, param.mHeight);
  mDefaultScaleX = param.mScaleX;
  mDefaultScaleY = param.mScaleY;
  mDefaultOffsetX = param.mOffsetX;
  mDefaultOffsetY = param.mOffsetY;
  if (param.mOrthoProjection) {
    return SetOrthoProjection(static_cast<float>(param.mWidth), static_cast<float>(param.mHeight), false, &mProjection);
  }
  mProjection = param.mProjection;
  return OE_OK;
}

OEResultEnum RecordingRender::CreateTexture(Texture** out) {
  *out = new RecordingTexture(this);
  return OE_OK;
}

OEResultEnum RecordingRender::CreateShader(const std::string& vertexText, const std::string& pixelText,
                                           ShaderImpl** out) {
  *out = nullptr;
  // The texts are not parsed for types, so each word of the pixel text is accepted both as a pixel
  // scalar and as a sampler.
  if (vertexText.empty() || pixelText.empty()) return OE_FAIL;
  *out = new RecordingShaderImpl(this, NamesIn(vertexText), NamesIn(pixelText), NamesIn(pixelText));
  return OE_OK;
}

// The built-in shaders have no text to scan, so their names are given directly, with Proj known to
// the vertex stage only.
OEResultEnum RecordingRender::CreateGeomShader(ShaderImpl** out) {
  *out = new RecordingShaderImpl(this, {"Proj"}, {}, {});
  return OE_OK;
}

OEResultEnum RecordingRender::CreateTexturedMultShader(ShaderImpl** out) {
  *out = new RecordingShaderImpl(this, {"Proj"}, {}, {"TextureSampler"});
  return OE_OK;
}

OEResultEnum RecordingRender::CreateTexturedTintShader(ShaderImpl** out) {
  *out = new RecordingShaderImpl(this, {"Proj"}, {}, {"TextureSampler"});
  return OE_OK;
}

OEResultEnum RecordingRender::CreateVertexBuffer(const VertexFormat& format, uint32_t count, bool dynamic,
                                                 VertexBufferImpl** out) {
  *out = nullptr;
  auto* buffer = new RecordingVertexBuffer(this);
  const OEResultEnum result = buffer->Create(format, count, dynamic);
  // A buffer that could not be created is deleted here, and the caller is left with null in out.
  if (result != OE_OK) {
    delete buffer;
    return result;
  }
  *out = buffer;
  return OE_OK;
}

OEResultEnum RecordingRender::CreateIndexBuffer(uint32_t indexSize, uint32_t count, bool dynamic,
                                                IndexBufferImpl** out) {
  *out = nullptr;
  auto* buffer = new RecordingIndexBuffer(this);
  const OEResultEnum result = buffer->Create(indexSize, count, dynamic);
  if (result != OE_OK) {
    delete buffer;
    return result;
  }
  *out = buffer;
  return OE_OK;
}

// Calls are numbered from 0 and the counter advances on a failed call too. With mFailAtCall at 2
// the third call fails, and later ones succeed again. ClearCalls does not restart the numbering.
OEResultEnum RecordingRender::Log(RecordedCall::Kind kind, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3,
                                  uint64_t a4, uint64_t a5) {
  if (mCallNumber++ == mFailAtCall) return OE_FAIL;
  mCalls.push_back(RecordedCall{kind, {a0, a1, a2, a3, a4, a5}});
  return OE_OK;
}

// color is dereferenced, so it must not be null; Replay passes the address of a local Color.
OEResultEnum RecordingRender::DoClear(uint32_t flags, const Color* color, float depth, uint32_t stencil) {
  return Log(RecordedCall::Clear, flags, color->ToPacked(), FloatBits(depth), stencil);
}
OEResultEnum RecordingRender::DoBeginScene() { return Log(RecordedCall::BeginScene); }
OEResultEnum RecordingRender::DoEndScene() { return Log(RecordedCall::EndScene); }
OEResultEnum RecordingRender::DoPresent() { return Log(RecordedCall::Present); }
OEResultEnum RecordingRender::DoSetTarget(Texture* target) { return Log(RecordedCall::SetTarget, Ptr(target)); }
OEResultEnum RecordingRender::DoSetShader(ShaderImpl* shader) { return Log(RecordedCall::SetShader, Ptr(shader)); }
OEResultEnum RecordingRender::DoSetVertexFormat(uint32_t id) { return Log(RecordedCall::SetVertexFormat, id); }

OEResultEnum RecordingRender::DoSetVertexBuffer(VertexBufferImpl* buffer) {
  // Remembered for ExpandPrimitives, and set before Log, so it changes even when the call is
  // scripted to fail.
  mBoundVertices = buffer;
  return Log(RecordedCall::SetVertexBuffer, Ptr(buffer));
}

OEResultEnum RecordingRender::DoSetIndexBuffer(IndexBufferImpl* buffer) {
  mBoundIndices = buffer;
  return Log(RecordedCall::SetIndexBuffer, Ptr(buffer));
}

OEResultEnum RecordingRender::DoSetBlendMode(int32_t mode) {
  // Going through uint32_t avoids sign extension to 64 bits: a mode of -1 is stored as 4294967295.
  return Log(RecordedCall::SetBlendMode, static_cast<uint64_t>(static_cast<uint32_t>(mode)));
}
OEResultEnum RecordingRender::DoSetScissorEnable(bool enable) { return Log(RecordedCall::SetScissorEnable, enable); }

OEResultEnum RecordingRender::DoSetScissorRect(const ScissorRect& r) {
  return Log(RecordedCall::SetScissorRect, static_cast<uint32_t>(r.x), static_cast<uint32_t>(r.y),
             static_cast<uint32_t>(r.width), static_cast<uint32_t>(r.height));
}

OEResultEnum RecordingRender::DoSetDepth(bool test, bool write) { return Log(RecordedCall::SetDepth, test, write); }

OEResultEnum RecordingRender::DoDraw(uint32_t type, uint32_t start, uint32_t count) {
  // A draw that fails in Log adds no primitives either.
  OE_RETURN_IF_FAILED(Log(RecordedCall::Draw, type, start, count));
  if (mExpandPrimitives) ExpandPrimitives(type, 0, start, count, false);
  return OE_OK;
}

OEResultEnum RecordingRender::DoDrawIndexed(uint32_t type, uint32_t indexSize, uint32_t startIndex, uint32_t count,
                                            uint32_t lowest, uint32_t vertices) {
  OE_RETURN_IF_FAILED(Log(RecordedCall::DrawIndexed, type, indexSize, startIndex, count, lowest, vertices));
  if (mExpandPrimitives) ExpandPrimitives(type, indexSize, startIndex, count, true);
  return OE_OK;
}

// Copies the vertex bytes of each triangle into one entry of mPrimitives, as the buffers stand at
// replay time. The casts below hold because the buffers bound here are the ones this back end
// created.
void RecordingRender::ExpandPrimitives(uint32_t type, uint32_t indexSize, uint32_t start, uint32_t count,
                                       bool indexed) {
  if (type != PrimitiveTriangleList || !mBoundVertices) return;
  auto* vertices = static_cast<RecordingVertexBuffer*>(mBoundVertices);
  auto* indices = static_cast<RecordingIndexBuffer*>(mBoundIndices);
  if (indexed && !indices) return;
  const uint32_t stride = vertices->ElementSize();
  for (uint32_t p = 0; p < count; ++p) {
    std::vector<unsigned char> primitive;
    for (uint32_t k = 0; k < 3; ++k) {
      // Each triangle takes three consecutive elements: with start 6, the second triangle (p = 1)
      // uses elements 9, 10 and 11.
      const uint32_t element = start + p * 3 + k;
      uint32_t vertex = element;
      if (indexed) {
        // An index or vertex past the capacity ends the whole expansion. Triangles finished
        // earlier stay in mPrimitives, and the one being built is dropped.
        if (element >= indices->Capacity()) return;
        if (indexSize == 2) {
          // The index memory is a byte array, so the value is copied out instead of being read
          // through a cast pointer.
          uint16_t v16;
          std::memcpy(&v16, indices->Memory() + element * 2, 2);
          vertex = v16;
        } else {
          std::memcpy(&vertex, indices->Memory() + element * 4, 4);
        }
      }
      if (vertex >= vertices->Capacity()) return;
      const unsigned char* at = vertices->Memory() + static_cast<size_t>(vertex) * stride;
      primitive.insert(primitive.end(), at, at + stride);
    }
    mPrimitives.push_back(std::move(primitive));
  }
}

// Counts draws as replayed, after Render has joined neighbouring requests, so two merged Draw
// calls count as one.
size_t RecordingRender::DrawCallCount() const {
  return static_cast<size_t>(std::count_if(mCalls.begin(), mCalls.end(), [](const RecordedCall& c) {
    return c.mKind == RecordedCall::Draw || c.mKind == RecordedCall::DrawIndexed;
  }));
}

std::string RecordingRender::Describe(const RecordedCall& c) {
  // Both tables are indexed by RecordedCall::Kind and must follow the order of that enum; a new
  // kind needs an entry in each.
  static const char* const kNames[] = {"Clear",          "BeginScene",      "EndScene",    "Present",
                                       "SetTarget",      "SetShader",       "SetVertexFormat", "SetVertexBuffer",
                                       "SetIndexBuffer", "SetBlendMode",    "SetScissorEnable", "SetScissorRect",
                                       "SetDepth",       "Draw",            "DrawIndexed", "SetConstant"};
  static const int kArgCounts[] = {4, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 4, 2, 3, 6, 4};
  std::ostringstream out;
  out << kNames[c.mKind];
  // Printed as ptr or none so the text does not depend on addresses. SetConstant is not among
  // these kinds, so the addresses it carries print as plain numbers.
  const bool pointers = c.mKind == RecordedCall::SetTarget || c.mKind == RecordedCall::SetShader ||
                        c.mKind == RecordedCall::SetVertexBuffer || c.mKind == RecordedCall::SetIndexBuffer;
  for (int i = 0; i < kArgCounts[c.mKind]; ++i) {
    if (pointers) {
      out << (c.mArgs[i] ? " ptr" : " none");
    } else if (c.mKind == RecordedCall::SetScissorRect) {
      // Turns the stored 32-bit pattern back into a signed value, so a negative coordinate prints
      // with its sign.
      out << ' ' << static_cast<int32_t>(static_cast<uint32_t>(c.mArgs[i]));
    } else if (c.mKind == RecordedCall::Clear && i == 1) {
      out << std::hex << " 0x" << c.mArgs[i] << std::dec;
    } else {
      out << ' ' << c.mArgs[i];
    }
  }
  return out.str();
}

std::vector<std::string> RecordingRender::CallText() const {
  std::vector<std::string> lines;
  lines.reserve(mCalls.size());
  for (const RecordedCall& c : mCalls) lines.push_back(Describe(c));
  return lines;
}

} // namespace render
