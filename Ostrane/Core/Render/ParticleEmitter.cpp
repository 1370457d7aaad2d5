/*
 * Wraps one emitter of the particle library, keeps a play state beside it and draws its particles
 * as indexed quads. SetState and Update move the state, and Update drops it to stopped when the
 * library reports that the effect has ended. Render then asks the library for lists of particles,
 * one atlas per list, writes each list into the shared vertex and index caches in batches and
 * issues one draw per batch. Atlases are looked up in the particle system at draw time, so the
 * system must outlive any emitter that is still drawn.
 */
#include "Ostrane/Core/Render/ParticleEmitter.h"

#include "Ostrane/Core/Render/Color.h"
#include "Ostrane/Core/Render/DrawParams.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/Shader.h"

#include <algorithm>

namespace render {

using namespace particles;

namespace {

// One batch must fit a chunk of the 32-bit index cache (10240 indices), so
// a list of any length can be drawn once the primary buffer is full.
constexpr int32_t kMaxBatchParticles = 1700;

// Multiplies channel by channel, alpha included, so a half-transparent context colour halves the
// opacity of each particle.
Color Modulate(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

} // namespace

// Takes ownership of the handle; the destructor unloads it.
ParticleEmitter::ParticleEmitter(ParticleSystem* system, HM_EMITTER handle) : mSystem(system), mHandle(handle) {}

// The library emitter is duplicated rather than shared, because each object unloads its own
// handle. The play state is not copied: it starts from its default, stopped, whatever `other` is
// doing.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : GraphicsFriend(other), mTextureFileName(other.mTextureFileName), mHasAtlases(other.mHasAtlases),
      mSystem(other.mSystem), mHandle(Magic_DuplicateEmitter(other.mHandle)) {}

ParticleEmitter::~ParticleEmitter() { Magic_UnloadEmitter(mHandle); }

// Brings the effect to a point where Render will draw it. An effect already running inside its
// interval is left where it is, so switching between playing and interrupted does not restart it.
void ParticleEmitter::ToInterval(int32_t oldState) {
  if (oldState == ParticleStopped || !Magic_InInterval(mHandle)) Magic_EmitterToInterval1(mHandle, 1.0f, nullptr);
}

void ParticleEmitter::SetState(int32_t state) {
  if (state == mState) return;
  const int32_t old = mState;
  switch (state) {
    case ParticleStopped:
      if (old != ParticleInterrupted) Magic_Stop(mHandle);
      break;
    case ParticlePlaying:
      // The library is asked for its flag instead of trusting the old state: going from
      // interrupted to stopped leaves the flag set, and a later start must still clear it.
      if (Magic_IsInterrupt(mHandle)) Magic_SetInterrupt(mHandle, false);
      ToInterval(old);
      break;
    case ParticleInterrupted:
      // The effect is brought into its interval first, so interrupting a stopped emitter also
      // makes it eligible for drawing.
      ToInterval(old);
      Magic_SetInterrupt(mHandle, true);
      break;
    default:
      break;
  }
  mState = state;
}

void ParticleEmitter::SetPosition(const math::Point2& position, int32_t mode) {
  // The mode is set before the position so that this very move is made under it.
  Magic_SetEmitterPositionMode(mHandle, mode);
  const MAGIC_POSITION p{position.x, position.y};
  Magic_SetEmitterPosition(mHandle, &p);
}

math::Point2 ParticleEmitter::GetPosition() const {
  MAGIC_POSITION p;
  Magic_GetEmitterPosition(mHandle, &p);
  return math::Point2(p.x, p.y);
}

void ParticleEmitter::SetDirection(float angle) { Magic_SetEmitterDirection(mHandle, &angle); }

void ParticleEmitter::SetLoopMode(int32_t mode) {
  // Values other than 1 and 2 fall back to 0; a mode of 7, for example, becomes 0.
  Magic_SetLoopMode(mHandle, mode == 1 ? 1 : (mode == 2 ? 2 : 0));
}

void ParticleEmitter::Update(double seconds) {
  if (mState != ParticlePlaying && mState != ParticleInterrupted) return;
  // With interpolation the elapsed time is passed in milliseconds, so 0.016 s becomes 16. Without
  // it `seconds` is ignored and each call advances by the library's own step, which ties the
  // effect's speed to the call rate.
  const double time = Magic_IsInterpolationMode(mHandle) ? seconds * 1000.0 : Magic_GetUpdateTime(mHandle);
  if (!Magic_Update(mHandle, time)) {
    if (mState != ParticleInterrupted) Magic_Stop(mHandle);
    mState = ParticleStopped;
  }
}

OEResultEnum ParticleEmitter::Render(Graphics* graphics, DrawParam* wrapper, ParticleCountRecord* record) {
  if (!graphics) return OE_FAIL;
  Bind(graphics);
  ShaderTextured* shader = graphics->GetShader();
  VertexCache2D* vertexCache = mBoundRender->GetVertexCache<SVertex2D>();
  IndexCache32* indexCache = mBoundRender->GetIndexCache32();
  if (!shader || !vertexCache || !indexCache) return OE_FAIL;
  SetShaderImpl(shader->GetImpl());
  OE_RETURN_IF_FAILED(ApplyProjection(shader));
  const int32_t savedBlend = graphics->GetBlendMode();
  // The boxes are emptied once per call, before anything is known to be visible, and then grow
  // over all lists and batches. An emitter that draws nothing therefore leaves them empty rather
  // than holding the last frame's extent.
  if (record) {
    if (record->mBoundsBefore) record->mBoundsBefore->Reset();
    if (record->mBoundsAfter) record->mBoundsAfter->Reset();
  }
  const Color context = graphics->GetColor();
  const VertexFormat& format = SVertex2D::Format();
  int32_t total = 0;

  // A stopped emitter draws nothing even if the library still holds particles for it; the call
  // then succeeds with a count of 0.
  if (mState != ParticleStopped && Magic_InInterval(mHandle)) {
    MAGIC_RENDERING list;
    Magic_CreateFirstRenderedParticlesList(mHandle, &list);
    while (list.count > 0) {
      // A list whose atlas failed to load (or that names none) is skipped;
      // the library moves on to the next list without reading this one.
      const Image* atlas = mSystem ? mSystem->GetAtlas(list.texture_id) : nullptr;
      if (atlas) {
        graphics->SetBlendMode(list.intense ? BlendAdditive : BlendAlpha);
        shader->SetTexture(atlas->GetTexture());
        int32_t left = list.count;
        while (left > 0) {
          // A full batch needs 1700 * 6 = 10200 indices, which fits the 10240 of a chunk. A list
          // of 4000 particles is drawn as 1700, 1700 and 600.
          const int32_t n = std::min(left, kMaxBatchParticles);
          const uint32_t vertexCount = static_cast<uint32_t>(n) * 4;
          SVertex2D* v = nullptr;
          unsigned int* ix = nullptr;
          BufferAllocation<VertexBuffer<SVertex2D>> vertexAllocation;
          BufferAllocation<IndexBuffer<unsigned int>> indexAllocation;
          OE_RETURN_IF_FAILED(vertexCache->Allocate(vertexCount, &v, &vertexAllocation));
          OE_RETURN_IF_FAILED(indexCache->Allocate(static_cast<uint32_t>(n) * 6, &ix, &indexAllocation));
          for (int32_t p = 0; p < n; ++p) {
            MAGIC_PARTICLE_VERTEXES particle;
            // This call takes no index but steps through the current list, so the batches together
            // must make exactly list.count calls, in order.
            Magic_GetNextParticleVertexes(mHandle, &particle);
            const uint32_t color = Modulate(Color::FromPacked(particle.color), context).ToPacked();
            SVertex2D* quad = v + p * 4;
            for (int k = 0; k < 4; ++k) {
              const MAGIC_VERTEX& corner = particle.vertex[k];
              quad[k] = SVertex2D{corner.x, corner.y, 0.0f, 1.0f, color, 0xFFFFFFFFu, corner.u, corner.v};
            }
            // Indices are absolute in the vertex buffer, so the allocation's start is added. With
            // mFirst 100 and p 2, q is 108 and the two triangles are 108, 109, 110 and 108, 110,
            // 111, sharing the diagonal.
            const unsigned int q = vertexAllocation.mFirst + static_cast<unsigned int>(p) * 4;
            unsigned int* i6 = ix + p * 6;
            i6[0] = q;
            i6[1] = q + 1;
            i6[2] = q + 2;
            i6[3] = q;
            i6[4] = q + 2;
            i6[5] = q + 3;
          }
          if (record && record->mBoundsBefore) {
            for (uint32_t k = 0; k < vertexCount; ++k) record->mBoundsBefore->Extend(math::Point3(v[k].x, v[k].y, v[k].z));
          }
          // The order matters: the wrapper moves the vertices between the two bounds, so the
          // second box includes its effect but not the context's transform, which follows. The
          // half-pixel offset comes last, on the transformed positions.
          if (wrapper) OE_RETURN_IF_FAILED(wrapper->TransformVertices(v, format, vertexCount));
          if (record && record->mBoundsAfter) {
            for (uint32_t k = 0; k < vertexCount; ++k) record->mBoundsAfter->Extend(math::Point3(v[k].x, v[k].y, v[k].z));
          }
          OE_RETURN_IF_FAILED(ApplyTransform3D(v, format, vertexCount));
          OE_RETURN_IF_FAILED(ApplyHalfPixelOffset(v, format, vertexCount));
          SetVertexBuffer(vertexAllocation.mBuffer->GetImpl());
          SetIndexBuffer(indexAllocation.mBuffer->GetImpl());
          OE_RETURN_IF_FAILED(ApplyState());
          OE_RETURN_IF_FAILED(mBoundRender->DrawIndexed(PrimitiveTriangleList, indexAllocation.mFirst,
                                                        indexAllocation.mCount / 3, vertexAllocation.mFirst,
                                                        vertexAllocation.mCount));
          total += n;
          left -= n;
        }
      }
      Magic_CreateNextRenderedParticlesList(mHandle, &list);
    }
  }
  graphics->SetBlendMode(savedBlend);
  // Particles of lists skipped for want of an atlas are not counted.
  if (record) record->mCount = total;
  return OE_OK;
}

} // namespace render
