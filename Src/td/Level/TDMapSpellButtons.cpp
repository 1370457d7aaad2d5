// The level's spell buttons on the HUD and the casts they start.
#include "Level/TDMap.h"

#include "Hud/HUD.h"
#include "Hud/HUDSpellButton.h"

void TDMap::rebuildSpellButtons() {
  hud->deleteSpellButtons();
  // A spell the player cannot use at this level gets no button.
  for (int spellId = 0; spellId < 5; ++spellId) hud->addSpellButton(spellId);
}

void TDMap::resetSpellCooldowns() { hud->resetSpellCooldowns(); }

void TDMap::castSpellOf(HUDSpellButton& button, int x, int y, bool atScreenPoint) {
  castSpell(button.spellId, static_cast<float>(x), static_cast<float>(y), atScreenPoint);
  button.startCooldown();
  selectedSpell = nullptr;
}
