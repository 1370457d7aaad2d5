#pragma once
// One running instance of an effect: its emitters' particles, timeline and
// settings. All buffers are sized when the instance first starts, so
// updating and drawing never allocate.
#include "Platform/particles/MagicParticles.h"
#include "Platform/particles/ParticleFile.h"

#include <memory>
#include <vector>

namespace particles {

// xorshift32 seeded through splitmix; one per instance, so an instance's
// particles depend only on its seed and the calls made on it.
class Random {
public:
  explicit Random(uint32_t seed = 0) { Seed(seed); }
  void Seed(uint32_t seed);
  uint32_t Next() {
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return mState;
  }
  // [0, 1)
  float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
  float In(const Range& r) { return r.lo + (r.hi - r.lo) * Unit(); }

private:
  uint32_t mState = 1;
};

struct Particle {
  float x, y, vx, vy;
  float age, invLife;
  float angle, spin; // radians, radians per second
  int frame;         // index into the emitter's frame range (random mode)
};

class ParticleEffect {
public:
  ParticleEffect(std::shared_ptr<const EffectDef> def, uint32_t seed);
  // A copy of the settings (not the particles) with its own seed.
  std::unique_ptr<ParticleEffect> Duplicate();

  const EffectDef& Def() const { return *mDef; }

  void SetPositionMode(int mode) { mPositionMode = mode; }
  void SetPosition(float x, float y);
  float X() const { return mX; }
  float Y() const { return mY; }
  void SetDirection(float degrees);
  float Direction() const { return mDirection; }
  void SetLoopMode(int mode) { mLoopMode = mode; }
  int LoopMode() const { return mLoopMode; }
  void SetInterpolation(bool on) { mInterpolation = on; }
  bool Interpolation() const { return mInterpolation; }

  void ToInterval1(float speedFactor);
  bool InInterval() const { return mInInterval; }
  void Stop();
  void SetInterrupt(bool on) { mInterrupt = on; }
  bool Interrupt() const { return mInterrupt; }
  bool Update(double milliseconds);
  int ParticleCount() const;

  bool FirstList(MAGIC_RENDERING& list);
  bool NextList(MAGIC_RENDERING& list);
  bool NextVertexes(MAGIC_PARTICLE_VERTEXES& out);

private:
  bool Looping() const;
  void Step(float dt);
  void Emit(size_t layer, int count);
  void Clear();
  bool BuildList(MAGIC_RENDERING& list);

  std::shared_ptr<const EffectDef> mDef;
  uint32_t mSeed;
  uint32_t mDuplicates = 0;
  Random mRandom;
  std::vector<std::vector<Particle>> mLayers; // one per emitter of the effect
  std::vector<float> mCarry;                  // fractional particles owed per emitter

  float mX = 0, mY = 0;
  float mDirection = 0;
  int mPositionMode = MAGIC_POSITION_EMISSION;
  int mLoopMode = MAGIC_NOLOOP;
  bool mInterpolation = true;

  bool mInInterval = false;
  bool mInterrupt = false;
  bool mCycleStart = false; // bursts are due at the next step
  bool mEmitting = false;   // false once a one-shot cycle has run out
  float mTime = 0;          // seconds into the current cycle

  // Draw cursor: the list being handed out, as a layer range and position.
  size_t mListEnd = 0;
  size_t mLayer = 0;
  size_t mIndex = 0;
  int mListLeft = 0;
  bool mDrawing = false;
};

} // namespace particles
