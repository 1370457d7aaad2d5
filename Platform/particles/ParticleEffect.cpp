/*
 * Simulates one particle effect and turns its living particles into textured quads. Starting it
 * clears old particles, opens the interval and plays any pre-run; each update then cuts the
 * elapsed time into steps that emit, age, move and drop particles, until emission is over and the
 * last particle is gone. Drawing reads the same particle arrays through a cursor: FirstList or
 * NextList picks a run of emitters, then NextVertexes hands out its particles one by one. Update
 * and Clear zero the cursor's count because they change those arrays, so a list must be used up
 * before time advances.
 */
#include "Platform/particles/ParticleEffect.h"

#include <algorithm>
#include <cmath>

namespace particles {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr double kMaxUpdateMs = 10000.0;
constexpr int kMaxPrerunSteps = 10000;

// Each operation here can be undone (adding, xor-shifting, multiplying by an odd number), so
// different inputs never give the same output. Duplicate relies on this to give sibling copies
// different seeds.
uint32_t Mix(uint32_t x) {
  x += 0x9E3779B9u;
  x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
  x = (x ^ (x >> 13)) * 0xC2B2AE35u;
  return x ^ (x >> 16);
}

} // namespace

void Random::Seed(uint32_t seed) {
  mState = Mix(seed);
  if (mState == 0) mState = 0x6D2B79F5u; // xorshift never leaves 0
}

ParticleEffect::ParticleEffect(std::shared_ptr<const EffectDef> def, uint32_t seed)
    : mDef(std::move(def)), mSeed(seed), mRandom(seed) {
  mLayers.resize(mDef->emitters.size());
  mCarry.assign(mDef->emitters.size(), 0.0f);
  mInterpolation = mDef->interpolation;
}

std::unique_ptr<ParticleEffect> ParticleEffect::Duplicate() {
  ++mDuplicates;
  auto copy = std::make_unique<ParticleEffect>(mDef, Mix(mSeed ^ (mDuplicates * 0x27D4EB2Du)));
  copy->mX = mX;
  copy->mY = mY;
  copy->mDirection = mDirection;
  copy->mPositionMode = mPositionMode;
  copy->mLoopMode = mLoopMode;
  copy->mInterpolation = mInterpolation;
  return copy;
}

void ParticleEffect::SetPosition(float x, float y) {
  // A NaN stored here would spread to every later birth, and in the move-all mode to the living
  // particles too, so a bad pair is dropped whole.
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (mPositionMode == MAGIC_POSITION_ALL) {
    float dx = x - mX, dy = y - mY;
    for (auto& layer : mLayers)
      for (Particle& p : layer) {
        p.x += dx;
        p.y += dy;
      }
  }
  mX = x;
  mY = y;
}

void ParticleEffect::SetDirection(float degrees) {
  if (std::isfinite(degrees)) mDirection = std::fmod(degrees, 360.0f);
}

bool ParticleEffect::Looping() const {
  if (mLoopMode == MAGIC_LOOP) return true;
  if (mLoopMode == MAGIC_FILE_LOOP) return mDef->loop;
  return false;
}

void ParticleEffect::Clear() {
  for (auto& layer : mLayers) layer.clear();
  std::fill(mCarry.begin(), mCarry.end(), 0.0f);
  mListLeft = 0;
}

void ParticleEffect::ToInterval1(float speedFactor) {
  // Capacity is taken once, on the first start, so frames never allocate;
  // prototypes that are only duplicated never take any.
  for (size_t i = 0; i < mLayers.size(); ++i)
    mLayers[i].reserve(static_cast<size_t>(mDef->emitters[i].maxParticles));
  Clear();
  mInInterval = true;
  mCycleStart = true;
  mEmitting = true;
  mTime = 0;
  if (mDef->prerun > 0) {
    if (!std::isfinite(speedFactor) || speedFactor <= 0) speedFactor = 1;
    double step = mDef->stepMs / 1000.0 * speedFactor;
    // Clamped in double: a tiny factor must not overflow the step count.
    double wanted = std::ceil(static_cast<double>(mDef->prerun) / step);
    // With a 1 s pre-run, a 30 ms step and factor 1, wanted is 34 (33.3 rounded up) and dt about
    // 29.4 ms: the steps shrink to fill the pre-run. A larger factor gives fewer, longer steps,
    // not a longer pre-run.
    int steps = static_cast<int>(std::min(std::max(wanted, 1.0), static_cast<double>(kMaxPrerunSteps)));
    float dt = mDef->prerun / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) Step(dt);
  }
}

void ParticleEffect::Stop() {
  Clear();
  mInInterval = false;
  mEmitting = false;
  mCycleStart = false;
  mTime = 0;
}

int ParticleEffect::ParticleCount() const {
  size_t n = 0;
  for (const auto& layer : mLayers) n += layer.size();
  return static_cast<int>(n);
}

void ParticleEffect::Emit(size_t index, int count) {
  const EmitterDef& em = mDef->emitters[index];
  std::vector<Particle>& layer = mLayers[index];
  // Births beyond the emitter's maximum are dropped, not queued. The cap matches the capacity
  // reserved in ToInterval1, so push_back below never reallocates.
  count = std::min(count, em.maxParticles - static_cast<int>(layer.size()));
  if (count <= 0) return;
  const float scale = mDef->scale;
  const float dirRad = mDirection * kDegToRad;
  const float dc = std::cos(dirRad), ds = std::sin(dirRad);
  // Turns the offset with the effect: offset (10, 0) at direction 90 becomes (0, 10), which is
  // below the position when y points down.
  const float ox = (em.offsetX * dc - em.offsetY * ds) * scale;
  const float oy = (em.offsetX * ds + em.offsetY * dc) * scale;
  const int frames = static_cast<int>(em.frameUv.size() / 4);
  for (int k = 0; k < count; ++k) {
    Particle p;
    p.x = mX + ox;
    p.y = mY + oy;
    if (em.radius > 0) {
      // The square root spreads births evenly over the disc: a quarter of them fall within half
      // the radius (sqrt(0.25) = 0.5). Without it they would crowd the centre.
      float r = em.radius * scale * std::sqrt(mRandom.Unit());
      float a = mRandom.Unit() * 2.0f * 3.14159265358979323846f;
      p.x += r * std::cos(a);
      p.y += r * std::sin(a);
    }
    // The spread is centred: 60 gives -30 to +30 degrees around the summed directions. The order
    // of random draws in this loop is part of what a seed reproduces, so adding or moving one
    // changes how existing effects look.
    float heading = (em.direction + mDirection + (mRandom.Unit() - 0.5f) * em.spread) * kDegToRad;
    float speed = mRandom.In(em.speed) * scale;
    p.vx = std::cos(heading) * speed;
    p.vy = std::sin(heading) * speed;
    p.age = 0;
    p.invLife = 1.0f / mRandom.In(em.life);
    p.angle = mRandom.In(em.rotation) * kDegToRad;
    p.spin = mRandom.In(em.spin) * kDegToRad;
    p.frame = em.frameMode == FrameMode::Random ? static_cast<int>(mRandom.Next() % static_cast<uint32_t>(frames)) : 0;
    layer.push_back(p);
  }
}

void ParticleEffect::Step(float dt) {
  const EffectDef& def = *mDef;
  // New particles are born at the start of the step and age with it, so a
  // particle of life L born in the first step of a start dies at time L.
  if (mEmitting && !mInterrupt) {
    // A one-shot cycle emits only up to its end: with duration 1 and mTime 0.98, a 0.05 s step
    // emits for 0.02 s.
    float emitDt = Looping() ? dt : std::min(dt, std::max(0.0f, def.duration - mTime));
    for (size_t i = 0; i < mLayers.size(); ++i) {
      const EmitterDef& em = def.emitters[i];
      int count = mCycleStart ? em.burst : 0;
      // The fraction is kept between steps: a rate of 30 at 0.05 s owes 1.5, so one is born and
      // 0.5 waits, and the next step gives two.
      mCarry[i] += em.rate * emitDt;
      int owed = static_cast<int>(mCarry[i]);
      mCarry[i] -= static_cast<float>(owed);
      Emit(i, count + owed);
    }
    mCycleStart = false;
  }
  for (size_t i = 0; i < mLayers.size(); ++i) {
    const EmitterDef& em = def.emitters[i];
    const float gx = em.gravityX * def.scale * dt;
    const float gy = em.gravityY * def.scale * dt;
    std::vector<Particle>& layer = mLayers[i];
    // Stable compaction keeps the draw order (oldest first).
    size_t w = 0;
    for (size_t r = 0, n = layer.size(); r < n; ++r) {
      Particle p = layer[r];
      p.age += dt;
      if (p.age * p.invLife >= 1.0f) continue;
      p.vx += gx;
      p.vy += gy;
      p.x += p.vx * dt;
      p.y += p.vy * dt;
      p.angle += p.spin * dt;
      layer[w++] = p;
    }
    layer.resize(w);
  }
  mTime += dt;
  if (mTime >= def.duration) {
    if (Looping()) {
      // The overshoot is kept so that loops do not drift: 1.03 in a 1 s cycle continues from 0.03.
      mTime = std::fmod(mTime, def.duration);
      mCycleStart = true;
    } else {
      mEmitting = false;
    }
  }
}

bool ParticleEffect::Update(double milliseconds) {
  mListLeft = 0;
  if (!mInInterval) return false;
  if (!(milliseconds > 0)) milliseconds = 0; // also catches NaN
  milliseconds = std::min(milliseconds, kMaxUpdateMs);
  const double step = mDef->stepMs;
  while (milliseconds > 0) {
    // With a 20 ms step, 50 ms runs as 20, 20 and 10; the remainder is simulated at once, not
    // saved for the next call.
    double part = std::min(milliseconds, step);
    Step(static_cast<float>(part / 1000.0));
    milliseconds -= part;
  }
  if ((!mEmitting || mInterrupt) && ParticleCount() == 0) {
    mInInterval = false;
    return false;
  }
  return true;
}

// Returns true even when nothing is left; the zero count is the end mark. Empty emitters never
// break a run: 3 particles on atlas 0, none on atlas 1 and 2 on atlas 0, with equal blends, give
// one list of 5.
bool ParticleEffect::BuildList(MAGIC_RENDERING& list) {
  list = MAGIC_RENDERING{};
  mListLeft = 0;
  while (mLayer < mLayers.size() && mLayers[mLayer].empty()) ++mLayer;
  if (mLayer >= mLayers.size()) return true;
  const EmitterDef& first = mDef->emitters[mLayer];
  size_t count = mLayers[mLayer].size();
  size_t end = mLayer + 1;
  // Neighbouring emitters with the same atlas and blend share one draw.
  while (end < mLayers.size()) {
    const EmitterDef& em = mDef->emitters[end];
    if (!mLayers[end].empty() && (em.atlas != first.atlas || em.additive != first.additive)) break;
    count += mLayers[end].size();
    ++end;
  }
  mListEnd = end;
  mIndex = 0;
  mListLeft = static_cast<int>(count);
  list.count = mListLeft;
  list.texture_id = first.atlas;
  list.intense = first.additive ? 1 : 0;
  return true;
}

bool ParticleEffect::FirstList(MAGIC_RENDERING& list) {
  mLayer = 0;
  mListEnd = 0;
  return BuildList(list);
}

bool ParticleEffect::NextList(MAGIC_RENDERING& list) {
  mLayer = std::max(mLayer, mListEnd);
  return BuildList(list);
}

bool ParticleEffect::NextVertexes(MAGIC_PARTICLE_VERTEXES& out) {
  if (mListLeft <= 0) return false;
  while (mLayer < mListEnd && mIndex >= mLayers[mLayer].size()) {
    ++mLayer;
    mIndex = 0;
  }
  if (mLayer >= mListEnd) {
    mListLeft = 0;
    return false;
  }
  const EmitterDef& em = mDef->emitters[mLayer];
  const Particle& p = mLayers[mLayer][mIndex++];
  --mListLeft;

  float t = std::min(std::max(p.age * p.invLife, 0.0f), 1.0f);
  const float h = (em.sizeStart + (em.sizeEnd - em.sizeStart) * t) * mDef->scale * 0.5f;
  const int frames = static_cast<int>(em.frameUv.size() / 4);
  // In life mode the frames share the lifetime equally: with 4 frames, t = 0.6 shows frame 2. The
  // cap covers t = 1, which would index one past the last frame.
  int frame = em.frameMode == FrameMode::Random ? p.frame : std::min(static_cast<int>(t * static_cast<float>(frames)), frames - 1);
  const float* uv = &em.frameUv[static_cast<size_t>(frame) * 4];
  float c = h, s = 0;
  if (p.angle != 0) {
    c = std::cos(p.angle) * h;
    s = std::sin(p.angle) * h;
  }
  // c and s already include the half size h, so these are the corners (-h, -h), (h, -h), (h, h)
  // and (-h, h) turned by the particle's angle around its centre.
  out.vertex[0] = {p.x - c + s, p.y - s - c, uv[0], uv[1]};
  out.vertex[1] = {p.x + c + s, p.y + s - c, uv[2], uv[1]};
  out.vertex[2] = {p.x + c - s, p.y + s + c, uv[2], uv[3]};
  out.vertex[3] = {p.x - c - s, p.y - s + c, uv[0], uv[3]};
  out.color = em.colorTable[static_cast<int>(t * 255.0f)];
  return true;
}

} // namespace particles
