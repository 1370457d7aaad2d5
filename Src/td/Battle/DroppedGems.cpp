/*
 * Credits the purse in the same step that sends a gem flying, whether its wait ran out or the
 * player pressed it, and not when it reaches the counter.
 */
#include "Battle/DroppedGems.h"

#include "Battle/TDSpecialList.h"
#include "Battle/TDTowerSpecial.h"
#include "Level/LevelPurse.h"

void updateDroppedGems(TDSpecialList& gems, LevelPurse& purse, float step) {
  gems.update(1.5f * step);
  for (TDTowerSpecial* gem : gems.specials) {
    if (gem->state == TDTowerSpecial::Waiting && gem->time > 5.0f) {
      // Leaving Waiting along with the payment keeps the next frame from paying for this gem
      // again.
      gem->setState(TDTowerSpecial::Flying);
      purse.addGems(1);
    }
  }
}

bool collectGemAt(TDSpecialList& gems, LevelPurse& purse, float x, float y) {
  TDTowerSpecial* gem = gems.specialAt(x, y);
  if (!gem) return false;
  purse.addGems(1);
  gem->setState(TDTowerSpecial::Flying);
  return true;
}
