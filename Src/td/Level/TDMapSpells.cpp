// Casting a spell on the level.
#include "Level/TDMap.h"

#include "Battle/TDBulletsManager.h"
#include "Battle/TDMapBattleHost.h"
#include "Battle/TDSpell.h"
#include "Level/TDSpellTable.h"

bool TDMap::castSpell(int spellId, float pressX, float pressY, bool atScreenPoint) {
  const TDSpellEntry* entry = spellTable ? spellTable->find(spellId) : nullptr;
  if (!entry || !battleHost || !bulletManager) return false;
  // The fifth slot's spell, cast at the press itself, is silent.
  if (!atScreenPoint) battleHost->playSound(L"spell" + std::to_wstring(spellId));
  auto* spell = new TDSpell(*battleHost, entry->protoId);
  spell->x = pressX;
  spell->y = pressY;
  // A level of no scale has no map point: the press stands as it is.
  if (!atScreenPoint && mapScale != 0.0f) {
    spell->x = (pressX - mapOffset.x) / mapScale;
    spell->y = (pressY - mapOffset.y) / mapScale;
  }
  bulletManager->add(spell);
  spell->cast();
  return true;
}
