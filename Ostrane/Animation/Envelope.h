#pragma once
// One keyframed animation channel in the LightWave envelope model: keys with
// per-span shapes and behaviours before the first and after the last key.
// Evaluation allocates nothing and always returns a number for a finite
// time, whatever the key data (equal or unordered key times included).
#include "Ostrane/Core/Base/Result.h"

#include <cstdint>
#include <vector>

namespace base {
class Stream;
}

namespace animation {

enum KeyShape : uint32_t {
  ShapeTCB = 0,
  ShapeHermite = 1,
  ShapeBezier = 2,
  ShapeLinear = 3,
  ShapeStepped = 4,
  ShapeBezier2D = 5,
};

enum EnvelopeBehaviour : uint32_t {
  BehaviourReset = 0,
  BehaviourConstant = 1,
  BehaviourRepeat = 2,
  BehaviourOscillate = 3,
  BehaviourOffsetRepeat = 4,
  BehaviourLinear = 5,
};

// A key as stored: 36 bytes. p1..p4 mean tension, continuity, bias (TCB),
// incoming and outgoing tangents (Hermite, Bezier) or the incoming and
// outgoing time and value offsets (2-D Bezier); p5 and p6 are unused.
struct Key {
  float value = 0.0f;
  float time = 0.0f;
  uint32_t shape = ShapeTCB;
  float p1 = 0.0f;
  float p2 = 0.0f;
  float p3 = 0.0f;
  float p4 = 0.0f;
  float p5 = 0.0f;
  float p6 = 0.0f;
};

constexpr uint32_t kKeyRecordSize = 36;

class Envelope {
 public:
  // Key count, behaviours, keys. 1 on a short read, or when the key count
  // is more than the stream still holds (nothing is allocated for it).
  OEResultEnum Read(base::Stream& stream);
  float Evaluate(float time) const;

  uint32_t mPreBehaviour = BehaviourReset;
  uint32_t mPostBehaviour = BehaviourReset;
  std::vector<Key> mKeys;
};

} // namespace animation
