/*
 * Advances a timed effect, calling apply() per period and ending it after its duration.
 */
#include "Battle/TDModifier.h"

void TDModifier::update(TDUnit* target, float dt) {
  if (!active) return;
  periodTimer += dt;
  elapsed += dt;
  // The default period of -1 is below any timer value, so apply() then runs at each update.
  if (periodTimer > period) {
    periodTimer = 0.0f;
    apply(target, dt);
  }
  // A duration of -1 means the effect does not end by time.
  if (duration != -1.0f && elapsed > duration) active = false;
}
