#pragma once
// A list that owns modifiers: the level's list and a tower's specials.
#include <vector>

class TDModifier;
class TDTower;
class TDUnit;

using ModifierList = std::vector<TDModifier*>;

// By index: an action may append to the list it runs in.
void updateModifierList(ModifierList& list, TDUnit* target, float dt);
void deleteInactiveModifiers(ModifierList& list);
void deleteModifierList(ModifierList& list);
// A tower is about to be removed: every modifier hears of it.
void tellTowerRemoved(ModifierList& list, TDTower* tower);
