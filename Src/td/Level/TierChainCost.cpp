/*
 * Adds up costs while following each tier's "require" to the tier with that levelid. From level 1,
 * a tier costing 50 that requires 2, whose tier costs 30 and requires 1, gives 80.
 */
#include "Level/TierChainCost.h"

#include "Level/TDProto.h"

#include <algorithm>

float tierChainCost(int level, const std::vector<const TDProto*>& tiers, const TDProto* tier) {
  float total = 0.0f;
  std::vector<const TDProto*> seen;
  while (tier) {
    total += tier->cost;
    if (tier->require == level) break;
    seen.push_back(tier);
    const TDProto* next = nullptr;
    for (const TDProto* t : tiers) {
      // The first tier with the level wins; null entries are passed over.
      if (t && t->levelid == tier->require) {
        next = t;
        break;
      }
    }
    // A tier met again means the requirements loop.
    if (next && std::find(seen.begin(), seen.end(), next) != seen.end()) break;
    tier = next;
  }
  return total;
}
