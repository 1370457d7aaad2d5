/*
 * Reads one keyframed channel and computes its value at a given time. Evaluate first deals with
 * times outside the keys, where the behaviour either gives the answer at once or moves the time
 * back into range with an offset to add. It then finds the span holding the time and blends its
 * two keys by the shape of the later one. Outgoing and Incoming supply the tangents for the cubic
 * shapes, and Bezier2D solves a curve that runs in both time and value.
 */
#include "Ostrane/Animation/Envelope.h"

#include "Ostrane/Animation/BinaryRead.h"

#include <cmath>

namespace animation {

namespace {

// A time this little past a key still belongs to the span that ends there. With keys at 0, 1 and
// 2, time 1.0001 is evaluated in the span from 0 to 1.
constexpr float kSpanTolerance = 0.0002f;
constexpr float kBezierTolerance = 0.0001f;
constexpr float kTinyOffset = 0.00001f;
// Float bisection stops refining s after about 24 halvings; a time the
// curve never reaches must not loop for ever.
constexpr int kBezierSteps = 32;

// The cubic in power form: s = 0 gives x0 and s = 1 gives x3. Points 0, 1, 2, 3 give c = 3 and a =
// b = 0, so s = 0.5 yields 1.5.
float Bezier(float x0, float x1, float x2, float x3, float s) {
  const float c = 3.0f * (x1 - x0);
  const float b = 3.0f * (x2 - x1) - c;
  const float a = x3 - x0 - c - b;
  return a * s * s * s + b * s * s + c * s + x0;
}

// (key1.time - key0.time) / (key1.time - P.time); false when that gap is
// zero, and the key is then treated as having no previous key.
bool SpacingFactor(float numerator, float denominator, float& factor) {
  if (denominator == 0.0f) return false;
  factor = numerator / denominator;
  return true;
}

// The tangent leaving key0, as a change in value over the whole span, not per unit of time. The
// factor f fits it to uneven spacing: for linear keys of value 0, 10 and 30 at times 0, 1 and 3,
// the span from 1 to 3 has f = 2/3 and a tangent of 2/3 * (10 + 20) = 20.
float Outgoing(const Key& key0, const Key& key1, const Key* previous) {
  const float d = key1.value - key0.value;
  float f = 1.0f;
  if (previous && !SpacingFactor(key1.time - key0.time, key1.time - previous->time, f)) previous = nullptr;
  switch (key0.shape) {
    case ShapeTCB: {
      const float t = key0.p1, c = key0.p2, b = key0.p3;
      const float in = (1.0f - t) * (1.0f + c) * (1.0f + b);
      const float out = (1.0f - t) * (1.0f - c) * (1.0f - b);
      if (previous) return f * (in * (key0.value - previous->value) + out * d);
      return out * d;
    }
    case ShapeHermite:
    case ShapeBezier: return previous ? key0.p2 * f : key0.p2;
    case ShapeLinear: return previous ? f * (key0.value - previous->value + d) : d;
    case ShapeBezier2D: {
      const float span = key0.p4 * (key1.time - key0.time);
      // The slope p4 / p3 scaled to the span. A time offset near zero would divide by almost
      // nothing, so a fixed steep factor takes its place.
      return std::fabs(key0.p3) > kTinyOffset ? span / key0.p3 : span * 100000.0f;
    }
    default: return 0.0f;
  }
}

// The mirror of Outgoing: the tangent arriving at key1, weighted by the key after it. It goes by
// key1's shape where Outgoing goes by key0's, so one span can mix two kinds of tangent.
float Incoming(const Key& key0, const Key& key1, const Key* next) {
  const float d = key1.value - key0.value;
  float g = 1.0f;
  if (next && !SpacingFactor(key1.time - key0.time, next->time - key0.time, g)) next = nullptr;
  switch (key1.shape) {
    case ShapeTCB: {
      const float t = key1.p1, c = key1.p2, b = key1.p3;
      const float a = (1.0f - t) * (1.0f - c) * (1.0f + b);
      const float bb = (1.0f - t) * (1.0f + c) * (1.0f - b);
      if (next) return g * (bb * (next->value - key1.value) + a * d);
      return a * d;
    }
    case ShapeHermite:
    case ShapeBezier: return next ? key1.p1 * g : key1.p1;
    case ShapeLinear: return next ? g * (next->value - key1.value + d) : d;
    case ShapeBezier2D: {
      const float span = key1.p2 * (key1.time - key0.time);
      return std::fabs(key1.p1) > kTinyOffset ? span / key1.p1 : span * 100000.0f;
    }
    default: return 0.0f;
  }
}

// Time is itself a curve of s here, so s is found by bisection on the time curve and then put into
// the value curve. The halving relies on curve time rising with s. After a key0 of another shape,
// the first control point lies a third of the way along the span: 1 for keys at 0 and 3.
float Bezier2D(const Key& key0, const Key& key1, float time) {
  const float x1 = key0.shape == ShapeBezier2D ? key0.time + key0.p3 : key0.time + (key1.time - key0.time) / 3.0f;
  const float x2 = key1.time + key1.p1;
  float lo = 0.0f;
  float hi = 1.0f;
  float s = 0.5f;
  for (int step = 0; step < kBezierSteps; ++step) {
    s = lo + (hi - lo) * 0.5f;
    const float v = Bezier(key0.time, x1, x2, key1.time, s);
    if (std::fabs(v - time) <= kBezierTolerance) break;
    if (v > time) {
      hi = s;
    } else {
      lo = s;
    }
  }
  const float y1 = key0.shape == ShapeBezier2D ? key0.value + key0.p4 : key0.value + key0.p2 / 3.0f;
  return Bezier(key0.value, y1, key1.p2 + key1.value, key1.value, s);
}

} // namespace

// The old keys go first and the new ones are stored only once their whole block has arrived, so a
// failed read leaves no keys, though the behaviours may have changed.
OEResultEnum Envelope::Read(base::Stream& stream) {
  mKeys.clear();
  uint32_t count = 0;
  OE_RETURN_IF_FAILED(base::ReadUInt32(stream, count));
  OE_RETURN_IF_FAILED(base::ReadUInt32(stream, mPreBehaviour));
  OE_RETURN_IF_FAILED(base::ReadUInt32(stream, mPostBehaviour));
  if (count == 0) return OE_OK;
  if (!CanHold(stream, count, kKeyRecordSize)) return OE_FAIL;
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * kKeyRecordSize);
  if (stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) return OE_FAIL;
  mKeys.resize(count);
  const uint8_t* at = bytes.data();
  for (Key& key : mKeys) {
    key.value = LoadLEFloat(at);
    key.time = LoadLEFloat(at + 4);
    key.shape = LoadLE32(at + 8);
    key.p1 = LoadLEFloat(at + 12);
    key.p2 = LoadLEFloat(at + 16);
    key.p3 = LoadLEFloat(at + 20);
    key.p4 = LoadLEFloat(at + 24);
    key.p5 = LoadLEFloat(at + 28);
    key.p6 = LoadLEFloat(at + 32);
    at += kKeyRecordSize;
  }
  return OE_OK;
}

float Envelope::Evaluate(float time) const {
  const size_t count = mKeys.size();
  if (count == 0) return 0.0f;
  const Key& first = mKeys.front();
  // A single key holds at all times; the behaviours are not consulted.
  if (count == 1) return first.value;
  const Key& last = mKeys.back();
  // A NaN time would poison every comparison below.
  if (std::isnan(time)) time = first.time;

  float offset = 0.0f;
  const float period = last.time - first.time;
  float wrapped = first.time;
  float periods = 0.0f;
  if (period != 0.0f) {
    // Floor, not truncation, so times before the first key wrap forward as well. With keys from 2
    // to 6, time 11 gives 2 periods and wraps to 3, and time 1 gives -1 and wraps to 5.
    periods = std::floor((time - first.time) / period);
    wrapped = time - period * periods;
    // Rounding (and huge or infinite times) can leave the wrapped time
    // outside the key range; it belongs inside it.
    const float low = std::fmin(first.time, last.time);
    const float high = std::fmax(first.time, last.time);
    wrapped = std::fmin(std::fmax(wrapped, low), high);
  }
  const bool odd = std::fmod(periods, 2.0f) != 0.0f;

  // Returns true when result is the final value. False means the evaluation goes on, with time and
  // offset possibly changed.
  auto behave = [&](uint32_t behaviour, bool before, float& result) {
    switch (behaviour) {
      case BehaviourReset: result = 0.0f; return true;
      case BehaviourConstant: result = before ? first.value : last.value; return true;
      case BehaviourRepeat: time = wrapped; return false;
      case BehaviourOscillate:
        time = wrapped;
        // Odd periods run backwards: with keys from 2 to 6, time 7 wraps to 3 and is mirrored to
        // 5.
        if (odd) time = first.time + last.time - time;
        return false;
      case BehaviourOffsetRepeat: {
        time = wrapped;
        const float rise = last.value - first.value;
        // Two whole periods with a rise of 10 add 20. The test for zero keeps an infinite period
        // count from turning 0 into NaN.
        if (rise != 0.0f) offset = periods * rise;
        return false;
      }
      // The tangents cover a whole span, so dividing by the gap gives the slope per unit of time.
      // Linear keys of 0 at time 0 and 10 at time 2 give 10 + 1 * 10 / 2 = 15 at time 3.
      case BehaviourLinear: {
        if (before) {
          const Key& second = mKeys[1];
          const float gap = second.time - first.time;
          result = gap == 0.0f ? first.value
                               : first.value + (time - first.time) * Outgoing(first, second, nullptr) / gap;
        } else {
          const Key& beforeLast = mKeys[count - 2];
          const float gap = last.time - beforeLast.time;
          result = gap == 0.0f ? last.value
                               : last.value + (time - last.time) * Incoming(beforeLast, last, nullptr) / gap;
        }
        return true;
      }
      default: return false;
    }
  };
  float result = 0.0f;
  if (time < first.time) {
    if (behave(mPreBehaviour, true, result)) return result;
  } else if (time > last.time) {
    if (behave(mPostBehaviour, false, result)) return result;
  }

  // The last span is the fallback for a time beyond every key, which an unknown behaviour leaves
  // unchanged.
  size_t index = count - 2;
  for (size_t i = 0; i + 1 < count; ++i) {
    if (time <= mKeys[i + 1].time + kSpanTolerance) {
      index = i;
      break;
    }
  }
  const Key& key0 = mKeys[index];
  const Key& key1 = mKeys[index + 1];
  const Key* previous = index > 0 ? &mKeys[index - 1] : nullptr;
  const Key* next = index + 2 < count ? &mKeys[index + 2] : nullptr;

  if (time == key0.time) return key0.value + offset;
  // An exact hit returns the stored value, so a stepped key takes hold at its own time, not just
  // after it.
  if (time == key1.time) return key1.value + offset;
  const float gap = key1.time - key0.time;
  // Two keys at one time: the span has no inside, the later key holds.
  if (gap == 0.0f) return key1.value + offset;
  const float s = (time - key0.time) / gap;

  // The key that ends the span picks the blend, not the one that starts it.
  switch (key1.shape) {
    case ShapeTCB:
    case ShapeHermite:
    case ShapeBezier: {
      const float s2 = s * s;
      const float s3 = s2 * s;
      // Hermite weights: h1 and h2 for the values, h3 and h4 for the tangents. At s = 0.5 they are
      // 0.5, 0.5, 0.125 and -0.125.
      const float h2 = 3.0f * s2 - 2.0f * s3;
      const float h1 = 1.0f - h2;
      const float h4 = s3 - s2;
      const float h3 = h4 - s2 + s;
      return h1 * key0.value + h2 * key1.value + h3 * Outgoing(key0, key1, previous) +
             h4 * Incoming(key0, key1, next) + offset;
    }
    case ShapeLinear: return key0.value + s * (key1.value - key0.value) + offset;
    case ShapeStepped: return key0.value + offset;
    case ShapeBezier2D: return Bezier2D(key0, key1, time) + offset;
    default: return offset;
  }
}

} // namespace animation
