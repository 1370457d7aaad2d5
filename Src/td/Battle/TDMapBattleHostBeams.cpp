// The towers' beams as the level controller keeps them: the list owns
// them, so a tower only ever asks about a beam the list still holds.
#include "Battle/TDMapBattleHost.h"

#include "Battle/TDParticle.h"
#include "Level/TDMap.h"

#include <algorithm>

namespace {

const TDBeamParticle* heldBeam(const std::vector<TDParticle*>& beams, const TDParticle* beam) {
  if (!beam || std::find(beams.begin(), beams.end(), beam) == beams.end()) return nullptr;
  return dynamic_cast<const TDBeamParticle*>(beam);
}

} // namespace

TDParticle* TDMapBattleHost::startTowerBeam(TDTower& tower, float x, float y, TDUnit& target) {
  (void)tower;
  auto* beam = new TDBeamParticle("t_line", x, y, &target);
  mMap.addBeam(beam);
  return beam;
}

bool TDMapBattleHost::beamFinished(const TDParticle* beam) const {
  const TDBeamParticle* held = heldBeam(mMap.beams, beam);
  return !held || !held->isPlaying();
}

bool TDMapBattleHost::beamPlaying(const TDParticle* beam) const {
  const TDBeamParticle* held = heldBeam(mMap.beams, beam);
  return held && held->isPlaying();
}

void TDMapBattleHost::interruptBeam(TDParticle* beam) {
  if (heldBeam(mMap.beams, beam)) static_cast<TDBeamParticle*>(beam)->stop();
}

void TDMapBattleHost::removeBeam(TDParticle* beam) { mMap.removeBeam(beam); }
