#include "Battle/BattleHost.h"

#include "Battle/TDModifier.h"

void BattleHost::addLevelModifier(TDModifier* modifier) { delete modifier; }
