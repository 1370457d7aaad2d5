// The level's beams and ambient effects: read with the level's picture,
// advanced on the level time, drawn in design space after the gems.
#include "Level/TDMap.h"

#include "Battle/AmbientEmitter.h"
#include "Battle/EffectRandom.h"
#include "Battle/TDParticle.h"
#include "Battle/TDTower.h"

#include <algorithm>

void TDMap::deleteAmbient() { AmbientEmitterList::clear(ambient); }

void TDMap::readAmbient(file::ImageContainer& folder) {
  // Each level's decoration starts from the same numbers on every run.
  seedEffectRandom(static_cast<uint32_t>((episode + 1) * 1000 + level * 10 + mode));
  AmbientEmitterList::load(folder, episode, ambient);
}

void TDMap::updateAmbient(float step) { AmbientEmitterList::update(ambient, step, topEffects); }

void TDMap::addBeam(TDParticle* beam) {
  if (beam) beams.push_back(beam);
}

void TDMap::deleteBeam(TDParticle* beam) {
  for (TDTower* tower : towers) {
    if (tower->beam == beam) tower->beam = nullptr;
  }
  delete beam;
}

void TDMap::removeBeam(TDParticle* beam) {
  auto found = std::find(beams.begin(), beams.end(), beam);
  if (found == beams.end()) return;
  beams.erase(found);
  deleteBeam(beam);
}

void TDMap::deleteBeams() {
  std::vector<TDParticle*> gone;
  gone.swap(beams);
  for (TDParticle* beam : gone) deleteBeam(beam);
}

void TDMap::updateBeams(float step) {
  std::vector<TDParticle*> kept;
  kept.reserve(beams.size());
  std::vector<TDParticle*> gone;
  for (TDParticle* beam : beams) (beam->isPlaying() ? kept : gone).push_back(beam);
  beams.swap(kept);
  for (TDParticle* beam : gone) deleteBeam(beam);
  for (TDParticle* beam : beams) beam->update(step);
}

void TDMap::forgetBeamTarget(const TDUnit& unit) {
  for (TDParticle* beam : beams) {
    auto* chain = dynamic_cast<TDBeamParticle*>(beam);
    if (!chain || chain->target != &unit) continue;
    // Stopped as well: the list drops it at the next frame.
    chain->forgetTarget(&unit);
    chain->stop();
  }
}

void TDMap::drawBeams(render::Graphics& graphics) {
  for (TDParticle* beam : beams) beam->draw(graphics);
}
