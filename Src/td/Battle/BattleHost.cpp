/*
 * Holds the defaults that need complete types; an unclaimed modifier is deleted.
 */
#include "Battle/BattleHost.h"

#include "Battle/TDModifier.h"
#include "Content/UpgradeTable.h"

UpgradeQuery BattleHost::upgradeQuery() const { return UpgradeQuery(); }

void BattleHost::addLevelModifier(TDModifier* modifier) { delete modifier; }
