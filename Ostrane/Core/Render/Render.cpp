/*
 * Collects drawing requests into a command buffer during a frame and plays them back later through
 * the virtual Do methods of a back end. SetState merges a requested state into mRequested, and
 * Draw and DrawIndexed either extend mPending or flush it and let EmitState record what differs
 * from mEmitted. A pending draw has to be flushed before new state is recorded, because it belongs
 * to the state already emitted. A frame runs from BeginFrame through the draws to EndFrame and
 * Present, and nothing reaches the back end until Execute replays the stream. The stream holds raw
 * pointers, so the objects named in it must live until then.
 */
#include "Ostrane/Core/Render/Render.h"

#include "Ostrane/Core/Render/Buffer.h"
#include "Ostrane/Core/Render/Shader.h"
#include "Ostrane/Core/Render/ShaderImpl.h"
#include "Ostrane/Core/Render/Texture.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Copies a changed state field into the requested state, marking it dirty.
template <class T>
void Take(T& requested, const T& given, bool& dirty) {
  // Equal values leave dirty as it stands, so a flag raised by an earlier field survives.
  if (requested != given) {
    requested = given;
    dirty = true;
  }
}

// Removing an item that is not listed does nothing. Together with AddOnce, which refuses
// duplicates, one removal is enough to drop an item completely.
template <class T>
void RemoveOnce(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

} // namespace

// Returning 0 for other types keeps Draw and DrawIndexed from merging them, since both require a
// nonzero value before they extend a pending draw.
uint32_t ElementsPerPrimitive(uint32_t type) {
  switch (type) {
    case PrimitivePointList: return 1;
    case PrimitiveLineList: return 2;
    case PrimitiveTriangleList: return 3;
    default: return 0;
  }
}

Render::Render() = default;

// The core objects are deleted while the lists are still filled. The lists hold plain pointers, so
// clearing them deletes no buffer or shader; textures are told through OnRenderGone that the
// renderer is gone.
Render::~Render() {
  ReleaseCoreObjects();
  mBuffers.clear();
  DetachTextures();
  mShaderImpls.clear();
}

void Render::DetachTextures() {
  // The list is moved to a local first, so a texture that unregisters itself from OnRenderGone
  // does not change the vector being walked.
  const std::vector<Texture*> textures = std::move(mTextures);
  mTextures.clear();
  for (Texture* texture : textures) texture->OnRenderGone();
}

// Sets each pointer to null after deleting it, so a second call finds nothing to do. That matters
// because RecordingRender's destructor calls this and the base destructor then calls it again.
void Render::ReleaseCoreObjects() {
  for (BufferDoubleCacheBase* cache : mVertexCaches) delete cache;
  mVertexCaches.clear();
  delete mIndexCache16;
  mIndexCache16 = nullptr;
  delete mIndexCache32;
  mIndexCache32 = nullptr;

  Shader* shaders[3] = {mGeomShader, mTexturedMultShader, mTexturedTintShader};
  for (Shader* shader : shaders) {
    if (!shader) continue;
    shader->UnLoad();
    delete shader;
  }
  mGeomShader = nullptr;
  mTexturedMultShader = nullptr;
  mTexturedTintShader = nullptr;
}

// Builds the shared shaders, the vertex caches and the index caches, then sets projection,
// defaults and states. A failure returns at once and leaves what was already built in the members,
// where ReleaseCoreObjects finds it.
OEResultEnum Render::InitRenderCore(const RenderInitParam& param) {
  ShaderImpl* impl = nullptr;
  OE_RETURN_IF_FAILED(CreateGeomShader(&impl));
  mGeomShader = new Shader(impl, this);
  mGeomShader->CreateVariables();
  OE_RETURN_IF_FAILED(CreateTexturedMultShader(&impl));
  mTexturedMultShader = new ShaderTextured(impl, this);
  mTexturedMultShader->CreateVariables();
  OE_RETURN_IF_FAILED(CreateTexturedTintShader(&impl));
  mTexturedTintShader = new ShaderTextured(impl, this);
  mTexturedTintShader->CreateVariables();

  const VertexFormatRegistry& registry = VertexFormatRegistry::Instance();
  // Caches are indexed by format id. Filling the table with null first means a format without a
  // creator or without any capacity, or one not reached after a failure, stays null; the loops in
  // BeginFrame and EndFrame test for that.
  mVertexCaches.assign(registry.Count(), nullptr);
  for (uint32_t id = 0; id < registry.Count(); ++id) {
    const VertexFormat* format = registry.Get(id);
    BufferDoubleCacheCreator* creator = registry.Creator(id);
    if (!format || !creator) continue;
    if (format->mVertexCapacity == 0 && format->mChunkCapacity == 0) continue;
    OE_RETURN_IF_FAILED(creator->Create(this, format->mVertexCapacity, format->mChunkCapacity, &mVertexCaches[id]));
  }
  OE_RETURN_IF_FAILED(CreateIndexCache16(10240, 1024, &mIndexCache16));
  OE_RETURN_IF_FAILED(CreateIndexCache32(61440, 10240, &mIndexCache32));

  if (param.mOrthoProjection) {
    OE_RETURN_IF_FAILED(SetOrthoProjection(static_cast<float>(param.mWidth), static_cast<float>(param.mHeight), false,
                                           &mProjection));
  } else {
    mProjection = param.mProjection;
  }
  mDefaultScaleX = param.mScaleX;
  mDefaultScaleY = param.mScaleY;
  mDefaultOffsetX = param.mOffsetX;
  mDefaultOffsetY = param.mOffsetY;
  SetScreenSize(param.mWidth, param.mHeight);
  // Has to follow the default scale and offset above, which it copies into both states.
  ResetStates();
  return OE_OK;
}

OEResultEnum Render::CreateIndexCache16(uint32_t primaryCapacity, uint32_t chunkCapacity, IndexCache16** out) {
  return IndexCache16::Create(this, primaryCapacity, chunkCapacity, out);
}

OEResultEnum Render::CreateIndexCache32(uint32_t primaryCapacity, uint32_t chunkCapacity, IndexCache32** out) {
  return IndexCache32::Create(this, primaryCapacity, chunkCapacity, out);
}

// Maps pixels with the origin at the top left to the -1..1 range, with y flipped. For 800 by 600
// the scales are 0.0025 and about -0.00333, so (0, 0) goes to (-1, 1) and (800, 600) to (1, -1).
// Neither side may be zero, as both are divisors. The bool argument is ignored.
OEResultEnum Render::SetOrthoProjection(float width, float height, bool, math::Matrix4* out) {
  if (!out) return OE_FAIL;
  out->SetIdentity();
  out->SetScale(math::Point3(2.0f / width, -2.0f / height, 1.0f));
  out->SetTranslation(math::Point3(-1.0f, 1.0f, 0.0f));
  return OE_OK;
}

namespace {

// Truncated toward zero and kept within 0..limit; NaN gives 0. Computed in
// double so that no float outside the int range reaches a conversion.
int64_t ClampToTarget(double value, uint32_t limit) {
  // Written as a negated test because every comparison with NaN is false, which sends NaN down
  // this branch.
  if (!(value > 0.0)) return 0;
  if (value >= static_cast<double>(limit)) return limit;
  return static_cast<int64_t>(value);
}

} // namespace

// Reads the scale, offset and target from mRequested, so the target state must be in place before
// the call. With scale 2, offset 10 and a target 100 wide, a rectangle at x -20 with width 30 maps
// to x -30 and width 60; its edges clamp to 0 and 30, leaving a width of 30.
OEResultEnum Render::MapScissorRect(const math::RectF& rect, ScissorRect* out) {
  const RenderState& s = mRequested;
  const uint32_t targetWidth = s.mTarget ? s.mTarget->Width() : mScreenWidth;
  const uint32_t targetHeight = s.mTarget ? s.mTarget->Height() : mScreenHeight;
  // Mapped in float as before, truncated, then both edges are clamped to the
  // target, so a rectangle reaching off the target keeps its visible part.
  const double x = std::trunc(static_cast<double>(rect.x * s.mScaleX + s.mOffsetX));
  const double y = std::trunc(static_cast<double>(rect.y * s.mScaleY + s.mOffsetY));
  const double width = std::trunc(static_cast<double>(rect.width * s.mScaleX));
  const double height = std::trunc(static_cast<double>(rect.height * s.mScaleY));
  const int64_t left = ClampToTarget(x, targetWidth);
  const int64_t top = ClampToTarget(y, targetHeight);
  // The right edge is taken from the unclamped x. Adding the width to the clamped left edge would
  // shift a rectangle that starts off the target instead of cutting it.
  const int64_t right = ClampToTarget(x + width, targetWidth);
  const int64_t bottom = ClampToTarget(y + height, targetHeight);
  out->x = static_cast<int32_t>(left);
  out->y = static_cast<int32_t>(top);
  // A negative width puts the right edge before the left one; the result is then empty and not
  // negative.
  out->width = static_cast<int32_t>(std::max<int64_t>(0, right - left));
  out->height = static_cast<int32_t>(std::max<int64_t>(0, bottom - top));
  return OE_OK;
}

// --- Registration ---

void Render::RegisterBuffer(Buffer* buffer) { AddOnce(mBuffers, buffer); }
void Render::UnregisterBuffer(Buffer* buffer) { RemoveOnce(mBuffers, buffer); }
void Render::RegisterTexture(Texture* texture) { AddOnce(mTextures, texture); }
// Finds nothing once DetachTextures has emptied the list, so a late call is harmless.
void Render::UnregisterTexture(Texture* texture) { RemoveOnce(mTextures, texture); }
void Render::RegisterShaderImpl(ShaderImpl* shader) { AddOnce(mShaderImpls, shader); }
void Render::UnregisterShaderImpl(ShaderImpl* shader) { RemoveOnce(mShaderImpls, shader); }

// --- Frame recording ---

OEResultEnum Render::BeginFrame() {
  mFrameBegun = true;
  // Opcodes are written as uint32_t because Replay reads each one back with that size.
  if (!mCommands.Put(uint32_t{OpBeginScene})) return OE_FAIL;
  // A cache that fails to begin ends the method at once, with the BeginScene record already in the
  // stream. EndFrame can still be called, as it goes through all its steps regardless.
  for (BufferDoubleCacheBase* cache : mVertexCaches) {
    if (cache) OE_RETURN_IF_FAILED(cache->Begin());
  }
  if (mIndexCache16) OE_RETURN_IF_FAILED(mIndexCache16->Begin());
  if (mIndexCache32) OE_RETURN_IF_FAILED(mIndexCache32->Begin());
  return OE_OK;
}

OEResultEnum Render::EndFrame() {
  mFrameBegun = false;
  // Every step runs even after one failed, and the first failure is
  // returned: a cache left begun would refuse the next BeginFrame (and with
  // it every later frame), and a scene left open the next BeginScene.
  OEResultEnum result = OE_OK;
  auto note = [&result](OEResultEnum step) {
    if (result == OE_OK) result = step;
  };
  for (BufferDoubleCacheBase* cache : mVertexCaches) {
    if (cache) note(cache->End());
  }
  if (mIndexCache16) note(mIndexCache16->End());
  if (mIndexCache32) note(mIndexCache32->End());
  // Comes after the caches have ended and before the EndScene record, so a draw still pending at
  // that point is recorded inside the scene.
  note(FlushDraw());
  note(mCommands.Put(uint32_t{OpEndScene}) ? OE_OK : OE_FAIL);
  return result;
}

// The back buffer has an opcode of its own with no operand, so a null pointer is not written.
// Callers update mLastTarget themselves.
OEResultEnum Render::WriteTarget(Texture* target) {
  if (target) {
    if (!mCommands.Put(uint32_t{OpSetTarget}) || !mCommands.Put(target)) return OE_FAIL;
  } else if (!mCommands.Put(uint32_t{OpSetBackBuffer})) {
    return OE_FAIL;
  }
  return OE_OK;
}

OEResultEnum Render::Clear(uint32_t flags, const Color* color, float depth, uint32_t stencil) {
  // Draws requested before the clear must also come before it in the stream.
  OE_RETURN_IF_FAILED(FlushDraw());
  if (mRequested.mTarget != mLastTarget) {
    OE_RETURN_IF_FAILED(WriteTarget(mRequested.mTarget));
    // Only mLastTarget moves here, while mEmitted.mTarget keeps the old value. At the next draw
    // EmitState therefore writes no second target record, yet still sees that the target changed
    // and can resend the scissor.
    mLastTarget = mRequested.mTarget;
    mStateDirty = true;
  }
  // The device clips clears to an enabled scissor; a clip left over from
  // earlier draws (the previous frame's last clipped layer) must not cut
  // this clear. The next draw turns the requested scissor back on.
  if (mEmitted.mScissorEnable) {
    if (!mCommands.Put(uint32_t{OpSetScissorEnable}) || !mCommands.Put(uint8_t{0})) return OE_FAIL;
    // The emitted rectangle is left as it was, so turning the scissor on again rewrites the
    // rectangle only if it has changed.
    mEmitted.mScissorEnable = false;
    mStateDirty = true;
  }
  // A null color clears with a default-constructed Color.
  const Color c = color ? *color : Color();
  const float channels[4] = {c.r, c.g, c.b, c.a};
  if (!mCommands.Put(uint32_t{OpClear}) || !mCommands.Put(flags) || !mCommands.Put(channels) ||
      !mCommands.Put(depth) || !mCommands.Put(stencil)) {
    return OE_FAIL;
  }
  return OE_OK;
}

OEResultEnum Render::Present() { return mCommands.Put(uint32_t{OpPresent}) ? OE_OK : OE_FAIL; }

// When the device is not ready the stream is rewound, which drops the commands recorded so far:
// later records overwrite them from the start.
bool Render::IsDeviceReady() {
  if (CheckDevice()) return true;
  mCommands.Seek(0, base::SeekBegin);
  return false;
}

OEResultEnum Render::Execute() {
  // If the End record cannot be written the frame is dropped without being replayed, since Replay
  // relies on that record to stop.
  if (!mCommands.Put(uint32_t{OpEnd})) {
    mCommands.Seek(0, base::SeekBegin);
    return OE_FAIL;
  }
  // The limit sits just after the End record, so a replay cannot run on into bytes left by an
  // earlier, longer frame.
  mCommands.SetReadLimit(mCommands.Position());
  mCommands.Seek(0, base::SeekBegin);
  const OEResultEnum result = Replay();
  mCommands.ClearReadLimit();
  // Rewound on failure too: a stopped replay would otherwise leave the
  // frame's early records to be replayed again before the next frame's.
  mCommands.Seek(0, base::SeekBegin);
  return result;
}

// Reads each record with the same types and in the same order as the code that wrote it. There are
// no record lengths, so a field added on one side only would make the next opcode be read from the
// wrong place. The first failing call ends the replay.
OEResultEnum Render::Replay() {
  CommandBuffer& in = mCommands;
  for (;;) {
    uint32_t opcode = OpEnd;
    // The End record always stops the loop before the data runs out; a
    // short read here means the stream is damaged.
    if (!in.Get(opcode)) return OE_FAIL;
    switch (opcode) {
      case OpClear: {
        uint32_t flags = 0;
        float channels[4];
        float depth = 0.0f;
        uint32_t stencil = 0;
        if (!in.Get(flags) || !in.Get(channels) || !in.Get(depth) || !in.Get(stencil)) return OE_FAIL;
        const Color color(channels[0], channels[1], channels[2], channels[3]);
        OE_RETURN_IF_FAILED(DoClear(flags, &color, depth, stencil));
        break;
      }
      case OpBeginScene: OE_RETURN_IF_FAILED(DoBeginScene()); break;
      case OpEndScene: OE_RETURN_IF_FAILED(DoEndScene()); break;
      case OpPresent: OE_RETURN_IF_FAILED(DoPresent()); break;
      case OpSetTarget: {
        Texture* target = nullptr;
        if (!in.Get(target)) return OE_FAIL;
        OE_RETURN_IF_FAILED(DoSetTarget(target));
        break;
      }
      case OpSetBackBuffer: OE_RETURN_IF_FAILED(DoSetTarget(nullptr)); break;
      case OpSetShader: {
        ShaderImpl* shader = nullptr;
        if (!in.Get(shader)) return OE_FAIL;
        OE_RETURN_IF_FAILED(DoSetShader(shader));
        break;
      }
      case OpSetShaderConstants: {
        ShaderImpl* shader = nullptr;
        // A null shader is refused here because ReadChanged is called on it, whereas OpSetShader
        // may carry null to unbind.
        if (!in.Get(shader) || !shader) return OE_FAIL;
        OE_RETURN_IF_FAILED(shader->ReadChanged(in));
        break;
      }
      case OpSetVertexFormat: {
        uint32_t id = 0;
        if (!in.Get(id)) return OE_FAIL;
        OE_RETURN_IF_FAILED(DoSetVertexFormat(id));
        break;
      }
      case OpSetVertexBuffer: {
        VertexBufferImpl* buffer = nullptr;
        if (!in.Get(buffer)) return OE_FAIL;
        OE_RETURN_IF_FAILED(DoSetVertexBuffer(buffer));
        break;
      }
      case OpSetIndexBuffer: {
        IndexBufferImpl* buffer = nullptr;
        if (!in.Get(buffer)) return OE_FAIL;
        OE_RETURN_IF_FAILED(DoSetIndexBuffer(buffer));
        break;
      }
      case OpSetBlendMode: {
        int32_t mode = 0;
        if (!in.Get(mode)) return OE_FAIL;
        OE_RETURN_IF_FAILED(DoSetBlendMode(mode));
        break;
      }
      case OpSetScissorEnable: {
        uint8_t enable = 0;
        if (!in.Get(enable)) return OE_FAIL;
        OE_RETURN_IF_FAILED(DoSetScissorEnable(enable != 0));
        break;
      }
      case OpSetScissorRect: {
        ScissorRect rect;
        if (!in.Get(rect.x) || !in.Get(rect.y) || !in.Get(rect.width) || !in.Get(rect.height)) return OE_FAIL;
        OE_RETURN_IF_FAILED(DoSetScissorRect(rect));
        break;
      }
      case OpSetDepth: {
        uint8_t test = 0;
        uint8_t write = 0;
        if (!in.Get(test)) return OE_FAIL;
        // EmitState writes the second byte only when the test is on. Reading it regardless would
        // swallow the first byte of the next opcode.
        if (test != 0 && !in.Get(write)) return OE_FAIL;
        OE_RETURN_IF_FAILED(DoSetDepth(test != 0, write != 0));
        break;
      }
      case OpDraw: {
        // FlushDraw writes one array that starts with the opcode, so three values remain here and
        // six for an indexed draw.
        uint32_t v[3];
        if (!in.Get(v)) return OE_FAIL;
        OE_RETURN_IF_FAILED(DoDraw(v[0], v[1], v[2]));
        break;
      }
      case OpDrawIndexed: {
        uint32_t v[6];
        if (!in.Get(v)) return OE_FAIL;
        OE_RETURN_IF_FAILED(DoDrawIndexed(v[0], v[1], v[2], v[3], v[4], v[5]));
        break;
      }
      case OpEnd: return OE_OK;
      default: break; // unknown codes carry nothing
    }
  }
}

// --- State filtering and batching ---

OEResultEnum Render::SetState(const RenderState* state, bool force) {
  // Compares the address and not the contents: a state object modified in place and passed again
  // is skipped unless force is set.
  if (state == mLastState && !force) return OE_OK;
  mLastState = state;
  SetTargetState(state);
  RenderState& r = mRequested;
  Take(r.mShader, state->mShader, mStateDirty);
  Take(r.mVertexBuffer, state->mVertexBuffer, mStateDirty);
  Take(r.mIndexBuffer, state->mIndexBuffer, mStateDirty);
  Take(r.mBlendMode, state->mBlendMode, mStateDirty);
  Take(r.mScissorEnable, state->mScissorEnable, mStateDirty);
  // While the scissor is off its rectangle is not taken, so a change there neither marks the state
  // dirty nor splits a batch. The depth write flag below is treated the same way while the depth
  // test is off.
  if (r.mScissorEnable) {
    const math::RectF& a = r.mScissorRect;
    const math::RectF& b = state->mScissorRect;
    if (a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height) {
      r.mScissorRect = b;
      mStateDirty = true;
    }
  }
  Take(r.mDepthTest, state->mDepthTest, mStateDirty);
  if (r.mDepthTest) Take(r.mDepthWrite, state->mDepthWrite, mStateDirty);
  return OE_OK;
}

// The scale and offset belong to the target: they are taken with it only.
OEResultEnum Render::SetTargetState(const RenderState* state) {
  RenderState& r = mRequested;
  if (r.mTarget != state->mTarget) {
    r.mTarget = state->mTarget;
    r.mScaleX = state->mScaleX;
    r.mScaleY = state->mScaleY;
    r.mOffsetX = state->mOffsetX;
    r.mOffsetY = state->mOffsetY;
    mStateDirty = true;
  }
  return OE_OK;
}

// Holds the draw back so that neighbours can join it. A pending triangle list with start 0 and
// count 2 covers vertices 0 to 5, so a request starting at 6 only raises the count, provided that
// neither the state nor a shader value has changed. Otherwise the pending draw is recorded and
// this one takes its place.
OEResultEnum Render::Draw(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
  const bool changed = mStateDirty || (mRequested.mShader && mRequested.mShader->HasChanged());
  const uint32_t per = ElementsPerPrimitive(type);
  if (!mPending.mIndexed && mPending.mType == type && mPending.mCount != 0 && per != 0 &&
      startVertex == mPending.mStart + mPending.mCount * per && !changed) {
    mPending.mCount += primitiveCount;
    return OE_OK;
  }
  // Flushed before EmitState, or the older draw would be replayed under the new state.
  OE_RETURN_IF_FAILED(FlushDraw());
  if (changed) OE_RETURN_IF_FAILED(EmitState());
  mPending.mIndexed = false;
  mPending.mType = type;
  mPending.mStart = startVertex;
  mPending.mCount = primitiveCount;
  mPending.mLowest = 0;
  mPending.mVertexCount = 0;
  return OE_OK;
}

// Joins draws by index position as Draw does by vertex position, and also widens the vertex range
// to cover both requests. Ranges with lowest 0 and count 8, then lowest 4 and count 8, become
// lowest 0 and count 12.
OEResultEnum Render::DrawIndexed(uint32_t type, uint32_t startIndex, uint32_t primitiveCount, uint32_t lowestVertex,
                                 uint32_t vertexCount) {
  const bool changed = mStateDirty || (mRequested.mShader && mRequested.mShader->HasChanged());
  const uint32_t per = ElementsPerPrimitive(type);
  if (mPending.mIndexed && mPending.mType == type && mPending.mCount != 0 && per != 0 &&
      startIndex == mPending.mStart + mPending.mCount * per && !changed) {
    mPending.mCount += primitiveCount;
    // Kept in a local because the line below still needs the old mLowest to find the end of the
    // pending range.
    const uint32_t lowest = std::min(mPending.mLowest, lowestVertex);
    const uint32_t end = std::max(mPending.mLowest + mPending.mVertexCount, lowestVertex + vertexCount);
    mPending.mLowest = lowest;
    mPending.mVertexCount = end - lowest;
    return OE_OK;
  }
  OE_RETURN_IF_FAILED(FlushDraw());
  if (changed) OE_RETURN_IF_FAILED(EmitState());
  mPending.mIndexed = true;
  mPending.mType = type;
  mPending.mStart = startIndex;
  mPending.mCount = primitiveCount;
  mPending.mLowest = lowestVertex;
  mPending.mVertexCount = vertexCount;
  return OE_OK;
}

// Records the pending draw, if it has any primitives, and resets it so the next request cannot
// extend a draw already in the stream. If the record does not fit, the pending draw is kept.
OEResultEnum Render::FlushDraw() {
  if (mPending.mCount != 0) {
    bool ok;
    if (mPending.mIndexed) {
      // Taken from mEmitted, since the pending draw was made under that state and mRequested may
      // already name another index buffer.
      const uint32_t indexSize = mEmitted.mIndexBuffer ? mEmitted.mIndexBuffer->IndexSize() : 0;
      const uint32_t record[7] = {OpDrawIndexed,   mPending.mType,   indexSize,           mPending.mStart,
                                  mPending.mCount, mPending.mLowest, mPending.mVertexCount};
      ok = mCommands.Put(record);
    } else {
      const uint32_t record[4] = {OpDraw, mPending.mType, mPending.mStart, mPending.mCount};
      ok = mCommands.Put(record);
    }
    if (!ok) return OE_FAIL;
  }
  mPending = PendingDraw();
  return OE_OK;
}

// Writes a record for each difference between requested and emitted state. An emitted field is
// updated after its record has been written, and mStateDirty is cleared only at the end, so after
// a failure the next draw comes back here for what is left. A state changed and then changed back
// between draws yields no record.
OEResultEnum Render::EmitState() {
  RenderState& r = mRequested;
  RenderState& e = mEmitted;
  if (mStateDirty) {
    // Compared with mLastTarget and not with the emitted target, because Clear may already have
    // recorded the switch.
    if (r.mTarget != mLastTarget) OE_RETURN_IF_FAILED(WriteTarget(r.mTarget));
    const bool targetChanged = e.mTarget != r.mTarget;
    // The mapped rectangle depends on the target's size and scale, so the same requested rectangle
    // can mean other pixels on a new target. With mResendScissor set, the scissor is written again
    // after each target change even if its values are equal.
    const bool resend = targetChanged && mResendScissor;
    e.mTarget = r.mTarget;
    e.mScaleX = r.mScaleX;
    e.mScaleY = r.mScaleY;
    e.mOffsetX = r.mOffsetX;
    e.mOffsetY = r.mOffsetY;
    mLastTarget = r.mTarget;

    if (e.mShader != r.mShader) {
      if (!mCommands.Put(uint32_t{OpSetShader}) || !mCommands.Put(r.mShader)) return OE_FAIL;
      // These run while recording and not during replay, after the SetShader record and before any
      // constants are written.
      if (e.mShader) e.mShader->OnUnbind();
      if (r.mShader) r.mShader->OnBind();
      e.mShader = r.mShader;
    }
    if (e.mVertexBuffer != r.mVertexBuffer) {
      // The format record goes ahead of the buffer and is left out when the previous buffer had
      // the same format id. The comparison reads that previous buffer, so it must still exist.
      if (r.mVertexBuffer && (!e.mVertexBuffer || e.mVertexBuffer->FormatId() != r.mVertexBuffer->FormatId())) {
        if (!mCommands.Put(uint32_t{OpSetVertexFormat}) || !mCommands.Put(r.mVertexBuffer->FormatId())) return OE_FAIL;
      }
      if (!mCommands.Put(uint32_t{OpSetVertexBuffer}) || !mCommands.Put(r.mVertexBuffer)) return OE_FAIL;
      e.mVertexBuffer = r.mVertexBuffer;
    }
    if (e.mIndexBuffer != r.mIndexBuffer) {
      if (!mCommands.Put(uint32_t{OpSetIndexBuffer}) || !mCommands.Put(r.mIndexBuffer)) return OE_FAIL;
      e.mIndexBuffer = r.mIndexBuffer;
    }
    if (e.mBlendMode != r.mBlendMode) {
      if (!mCommands.Put(uint32_t{OpSetBlendMode}) || !mCommands.Put(r.mBlendMode)) return OE_FAIL;
      e.mBlendMode = r.mBlendMode;
    }
    if (e.mScissorEnable != r.mScissorEnable || resend) {
      const uint8_t enable = r.mScissorEnable ? 1 : 0;
      if (!mCommands.Put(uint32_t{OpSetScissorEnable}) || !mCommands.Put(enable)) return OE_FAIL;
      e.mScissorEnable = r.mScissorEnable;
    }
    const math::RectF& a = e.mScissorRect;
    const math::RectF& b = r.mScissorRect;
    const bool rectDiffers = a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height;
    if ((r.mScissorEnable && rectDiffers) || resend) {
      ScissorRect mapped;
      MapScissorRect(r.mScissorRect, &mapped);
      if (!mCommands.Put(uint32_t{OpSetScissorRect}) || !mCommands.Put(mapped.x) || !mCommands.Put(mapped.y) ||
          !mCommands.Put(mapped.width) || !mCommands.Put(mapped.height)) {
        return OE_FAIL;
      }
      // Stored unmapped, so the next comparison is made in the same units as the requests.
      e.mScissorRect = r.mScissorRect;
    }
    // With the test off the write flag has no say, so a difference in it alone records nothing and
    // the record carries one byte instead of two.
    if (e.mDepthTest != r.mDepthTest || (r.mDepthTest && e.mDepthWrite != r.mDepthWrite)) {
      const uint8_t test = r.mDepthTest ? 1 : 0;
      if (!mCommands.Put(uint32_t{OpSetDepth}) || !mCommands.Put(test)) return OE_FAIL;
      if (test) {
        const uint8_t write = r.mDepthWrite ? 1 : 0;
        if (!mCommands.Put(write)) return OE_FAIL;
        e.mDepthWrite = r.mDepthWrite;
      }
      e.mDepthTest = r.mDepthTest;
    }
    mStateDirty = false;
  }
  // Checked outside the dirty block because shader values can change while the state stays the
  // same. It comes after the SetShader record, and the values follow the shader pointer directly,
  // where ReadChanged picks them up during replay.
  if (r.mShader && r.mShader->HasChanged()) {
    if (!mCommands.Put(uint32_t{OpSetShaderConstants}) || !mCommands.Put(r.mShader)) return OE_FAIL;
    OE_RETURN_IF_FAILED(r.mShader->WriteChanged(mCommands));
  }
  return OE_OK;
}

// Sets both states to the same defaults without recording anything, so later draws record only
// what differs from those defaults.
void Render::ResetStates() {
  RenderState defaults;
  defaults.mScaleX = mDefaultScaleX;
  defaults.mScaleY = mDefaultScaleY;
  defaults.mOffsetX = mDefaultOffsetX;
  defaults.mOffsetY = mDefaultOffsetY;
  mRequested = defaults;
  mEmitted = defaults;
}

// The handle is uncounted: the renderer keeps the shader, and the handle must not be used after
// ReleaseCoreObjects deletes it. The two getters below work the same way.
OEResultEnum Render::GetGeomShader(resource::ResourceHandle<Shader>& handle) const {
  handle = resource::ResourceHandle<Shader>::Uncounted(mGeomShader);
  return OE_OK;
}

OEResultEnum Render::GetTexturedMultShader(resource::ResourceHandle<ShaderTextured>& handle) const {
  handle = resource::ResourceHandle<ShaderTextured>::Uncounted(mTexturedMultShader);
  return OE_OK;
}

OEResultEnum Render::GetTexturedTintShader(resource::ResourceHandle<ShaderTextured>& handle) const {
  handle = resource::ResourceHandle<ShaderTextured>::Uncounted(mTexturedTintShader);
  return OE_OK;
}

// Wraps a new texture in a RenderTarget once its storage has been created. On failure the texture
// is deleted and out is not written, so the caller should look at the result before using it.
OEResultEnum Render::CreateRenderTarget(uint32_t width, uint32_t height, RenderTarget** out, bool ortho) {
  Texture* texture = nullptr;
  OE_RETURN_IF_FAILED(CreateTexture(&texture));
  if (!texture) return OE_FAIL;
  const OEResultEnum result = texture->CreateRenderTarget(width, height);
  if (result != OE_OK) {
    delete texture;
    return result;
  }
  *out = new RenderTarget(texture, ortho);
  return OE_OK;
}

} // namespace render
