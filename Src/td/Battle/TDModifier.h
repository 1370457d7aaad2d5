#pragma once
// The base of every timed effect: a duration, a period and the action done
// once per period. The kinds derive from it; a unit or the level owns each
// in a list and deletes it once it is no longer active.
#include <cstdint>
#include <string>

class TDTower;
class TDUnit;

class TDModifier {
 public:
  TDModifier(const std::string& name, float value, float duration, TDTower* source)
      : name(name), value(value), duration(duration), source(source) {}
  TDModifier(const TDModifier&) = delete;
  TDModifier& operator=(const TDModifier&) = delete;
  virtual ~TDModifier() = default;

  // The action of the last period still runs in the update that passes
  // the duration.
  virtual void update(TDUnit* target, float dt);
  virtual void apply(TDUnit* target, float dt) { (void)target, (void)dt; }
  virtual void onObjectRemoved(TDTower* tower) { (void)tower; }

  int32_t ability = 0;
  int32_t kind = 0;
  bool active = true;
  std::string name;
  float value = 0.0f;
  float duration = -1.0f;
  float elapsed = 0.0f;
  float periodTimer = 0.0f;
  float period = -1.0f;
  float x = 0.0f, y = 0.0f;
  float size = 0.0f;
  TDTower* source = nullptr; // not owned
};
