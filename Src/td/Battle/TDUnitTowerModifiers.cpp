// What a unit lets go of when a tower leaves the level.
#include "Battle/TDModifier.h"
#include "Battle/TDUnit.h"

#include <algorithm>

void TDUnit::removeModifiersFrom(const TDTower* tower) {
  auto gone = std::stable_partition(modifiers.begin(), modifiers.end(),
                                    [tower](const TDModifier* modifier) { return modifier->source != tower; });
  for (auto it = gone; it != modifiers.end(); ++it) delete *it;
  modifiers.erase(gone, modifiers.end());
}
