#pragma once
// Decoration of a level: at each "fx" point of its picture folder, the
// episode's effect plays for ever, or starts again every 20 to 30 seconds.
#include <string>
#include <vector>

namespace file {
class ImageContainer;
}

class TDEmitter;

// The effect and interval of an episode (counted from 0); no effect past
// the table. Interval 0 means the effect loops.
struct AmbientEffect {
  std::wstring name;
  float interval = 0.0f;
};
AmbientEffect ambientEffectOf(int episode);

class AmbientEmitter {
 public:
  AmbientEmitter(const AmbientEffect& effect, float x, float y);

  // Starts join `topEffects`, which updates and deletes them.
  void update(float dt, std::vector<TDEmitter*>& topEffects);
  void start(std::vector<TDEmitter*>& topEffects);

  std::wstring effectName;
  float x = 0.0f, y = 0.0f;
  bool looping = false;
  float firstDelay = 0.0f;
  float interval = 0.0f;
  float wait = 0.0f;
  float timer = 0.0f;
  bool started = false;
  TDEmitter* lastEmitter = nullptr; // owned by topEffects

 private:
  // Only a repeating effect waits: a looping one never draws from the
  // range [20, interval), which its interval of 0 would turn upside down.
  void scheduleNext();
};

struct AmbientEmitterList {
  // One emitter per picture of the folder's "fx" group, in listing order.
  static void load(file::ImageContainer& folder, int episode, std::vector<AmbientEmitter*>& list);
  static void update(std::vector<AmbientEmitter*>& list, float dt, std::vector<TDEmitter*>& topEffects);
  static void clear(std::vector<AmbientEmitter*>& list);
};
