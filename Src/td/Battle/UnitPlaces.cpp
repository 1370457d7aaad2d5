/*
 * Copies each unit's position and tower-affecting flag into the slot of the same index, so a place
 * met in a scan also identifies its unit.
 */
#include "Battle/UnitPlaces.h"

#include "Battle/TDUnit.h"
#include "Level/TDProto.h"

#include <limits>

void UnitPlaces::take(const std::vector<TDUnit*>& units) {
  mPlaces.resize(units.size());
  constexpr float kNowhere = std::numeric_limits<float>::quiet_NaN();
  for (size_t i = 0; i < units.size(); ++i) {
    const TDUnit* unit = units[i];
    const TDProto* kind = unit ? unit->kindRecord() : nullptr;
    mPlaces[i] = unit ? Place{unit->x, unit->y, kind && kind->affectsTowers()}
                      : Place{kNowhere, kNowhere, false};
  }
}
