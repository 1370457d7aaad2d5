// The level's dropped gems: made at a kill, timed out or collected by a
// press, drawn over the level.
#include "Level/TDMap.h"

#include "Battle/DroppedGems.h"
#include "Battle/TDSpecialList.h"
#include "Battle/TDTowerSpecial.h"

void TDMap::dropGemOf(const TDUnit& unit) {
  if (!droppedGems) droppedGems = new TDSpecialList();
  droppedGems->add(new TDCrystallSpecial(unit));
}

void TDMap::deleteDroppedGems() {
  delete droppedGems;
  droppedGems = nullptr;
}

void TDMap::updateDroppedGems(float step) {
  if (droppedGems) ::updateDroppedGems(*droppedGems, *purse, step);
}

bool TDMap::collectGemAt(float x, float y) {
  return droppedGems && ::collectGemAt(*droppedGems, *purse, x, y);
}

void TDMap::drawDroppedGems(render::Graphics& graphics) {
  if (droppedGems) droppedGems->draw(graphics);
}
