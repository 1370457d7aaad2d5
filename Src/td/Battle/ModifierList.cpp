/*
 * Runs and cleans up vectors of owned raw pointers, where an entry must be deleted as it is
 * dropped.
 */
#include "Battle/ModifierList.h"

#include "Battle/TDModifier.h"

void updateModifierList(ModifierList& list, TDUnit* target, float dt) {
  for (size_t i = 0; i < list.size(); ++i) list[i]->update(target, dt);
}

// Packs the survivors forward in place and in order: active, spent, active becomes two entries.
// Not for use inside updateModifierList, which would skip entries.
void deleteInactiveModifiers(ModifierList& list) {
  size_t kept = 0;
  for (TDModifier* modifier : list) {
    if (modifier->active) {
      list[kept++] = modifier;
    } else {
      delete modifier;
    }
  }
  list.resize(kept);
}

void deleteModifierList(ModifierList& list) {
  // Taken out first: a destructor that looks at the list finds it empty.
  ModifierList gone;
  gone.swap(list);
  for (TDModifier* modifier : gone) delete modifier;
}

void tellTowerRemoved(ModifierList& list, TDTower* tower) {
  for (TDModifier* modifier : list) modifier->onObjectRemoved(tower);
}
