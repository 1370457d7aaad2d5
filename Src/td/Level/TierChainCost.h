#pragma once
// The price of reaching a tower tier from a tier level: the tier's cost plus
// the costs of the tiers it requires, back to one that requires that level.
#include <vector>

class TDProto;

// A chain that never reaches `level` (its "require" names no tier, or the
// requirements loop) ends at the last tier reached, so the price is always
// finite.
float tierChainCost(int level, const std::vector<const TDProto*>& tiers, const TDProto* tier);
