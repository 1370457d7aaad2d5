// The level controller's towers: building, selling and the locked spots'
// purchase for money, the gems-for-money offer, the pre-built towers and
// the towers' list.
#include "Level/TDMap.h"

#include "Battle/TDBulletsManager.h"
#include "Battle/TDMapBattleHost.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Battle/TowerUpgradeInfo.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Content/SoundTags.h"
#include "Content/UpgradeTable.h"
#include "Hud/HUD.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"
#include "Ostrane/Core/Base/Log.h"

#include <algorithm>
#include <cmath>

UpgradeQuery TDMap::upgradeQuery() const { return UpgradeQuery{progress, unlocks, {episode, level, mode}}; }

// The price is the cost of a temporary upgraded copy, so it follows the player's upgrades; the
// record's plain cost serves when no copy can be made.
float TDMap::towerPrice(const TDProto& record) const {
  if (!protoTable) return record.cost;
  std::unique_ptr<TDProto> copy = TDProto::createUpgraded(record.id, *protoTable, upgrades, upgradeQuery());
  return copy ? copy->cost : record.cost;
}

// Returns null when nothing was built, be it for a missing argument or for lack of money. In the
// second case a gems offer may be up, and acceptGemsOffer calls this method again with the
// remembered record and spot.
TDTower* TDMap::buildTower(const TDProto* record, TDFrameEntry* spotFrame) {
  if (!record || !spotFrame) return nullptr;
  const float price = towerPrice(*record);
  if (price > static_cast<float>(purse->money)) {
    if (gemsForPrice(price) <= purse->gems) {
      // acceptGemsOffer looks at the pending tower first, so a leftover one would turn this build
      // into an upgrade.
      pendingUpgradeTower = nullptr;
      pendingBuildProto = record;
      pendingBuildSpot = spotFrame;
      pendingBuildPrice = price;
    }
    raiseGemsOffer(price);
    return nullptr;
  }
  // The check uses the full price but the charge drops the fraction: at 70.5, 70 coins are too
  // few, while 71 pay 70.
  purse->spendMoney(static_cast<int>(std::trunc(price)));
  spotFrame->visible = false;
  auto* tower = new TDTower(*battleHost);
  towers.push_back(tower);
  tower->init(record);
  tower->placeOn(spotFrame);
  battleHost->playSound(L"buildTower");
  battleHost->startEffect(BattleEffectList::Tower, "build", tower->anchorX, tower->anchorY);
  return tower;
}

// Remembers the upgrade under the same gems test that raiseGemsOffer makes, so nothing is left
// pending for an offer that does not appear.
void TDMap::offerGemsForUpgrade(TDTower* tower, int tierLevel, float price) {
  if (gemsForPrice(price) <= purse->gems) {
    pendingUpgradeTower = tower;
    pendingUpgradeLevel = tierLevel;
    pendingUpgradePrice = price;
  }
  raiseGemsOffer(price);
}

// Does nothing when the gems fall short. Otherwise it stops the game and leaves play state 0, so
// presses no longer reach the units and the ring menu.
void TDMap::raiseGemsOffer(float price) {
  const int gems = gemsForPrice(price);
  if (purse->gems < gems) return;
  if (hud) {
    LocalStrings* strings = LocalStrings::Instance();
    hud->showModalDialog(strings->get(L"convertCristallToMoneyDialogTitle"),
                         formatOneNumber(strings->get(L"convertCristallToMoneyDialogText"), gems), 0);
  }
  gameSpeed = 0.0f;
  updateSpeedButtons();
  gameState = 21;
}

// Turns the gems into money first, then repeats the refused purchase, which now pays from the
// purse in the usual way. If the gems cannot be spent, the pending purchase stays as it was.
void TDMap::acceptGemsOffer() {
  TDTower* tower = pendingUpgradeTower;
  const float price = tower ? pendingUpgradePrice : pendingBuildPrice;
  const int gems = gemsForPrice(price);
  if (!purse->spendGems(gems)) return;
  // One gem makes 50 coins, so 3 gems add 150; what the purchase does not use stays in the purse.
  purse->addMoney(gems * 50);
  if (tower) {
    pendingUpgradeTower = nullptr;
    tower->upgrade(pendingUpgradeLevel, price);
  } else if (pendingBuildProto && pendingBuildSpot) {
    buildTower(pendingBuildProto, pendingBuildSpot);
  }
  pendingBuildProto = nullptr;
  pendingBuildSpot = nullptr;
}

int TDMap::towerRefund(const TDTower& tower) const {
  const TDProto* tier = tower.tierProto();
  if (!tier) return 0;
  // A parent of -1 means the tier has none; the refund is then worked out with a null parent.
  const TDProto* parent = tier->parent != -1 && protoTable ? protoTable->find(tier->parent) : nullptr;
  return sellRefund(*tier, parent, sellRatio);
}

// Everything that refers to the tower is undone before the delete: bullets, modifiers, beam,
// sprites and a pending upgrade. A tower not in the list is ignored, so it is not refunded twice.
// The spot's frame is not shown again here; pressTowerMenu does that before the call.
void TDMap::sellTower(TDTower* tower) {
  auto it = std::find(towers.begin(), towers.end(), tower);
  if (it == towers.end()) return;
  purse->addMoney(towerRefund(*tower));
  if (bulletManager) bulletManager->removeTowerBullets(tower);
  removeModifiersFrom(tower);
  if (tower->beam && battleHost->beamPlaying(tower->beam)) {
    // The beam's target loses this tower's modifiers and is set walking again before the beam is
    // cut.
    if (TDUnit* unit = tower->target) {
      unit->removeModifiersFrom(tower);
      unit->state = TDUnit::Walking;
    }
    battleHost->interruptBeam(tower->beam);
  }
  battleHost->startEffect(BattleEffectList::Tower, "build", tower->anchorX, tower->anchorY);
  battleHost->playSound(L"sellTower");
  tower->removeSprites();
  if (pendingUpgradeTower == tower) pendingUpgradeTower = nullptr;
  // Searched anew, because a reordering of the list since the first search would leave that
  // iterator on another tower.
  towers.erase(std::find(towers.begin(), towers.end(), tower));
  delete tower;
}

bool TDMap::buySpot(TDFrameEntry* spotFrame) {
  TDSpot* spot = SpotSpriteSet::spotOf(spotFrame);
  if (!spot || spot->free) return false;
  // Both costs are checked before either is spent: a spot at 200 coins and 1 gem takes no coins
  // from a player without gems.
  if (purse->money < spot->cost_gold || purse->gems < spot->cost_real) return false;
  tutorialEvent(L"buildspot_bought");
  purse->spendMoney(spot->cost_gold);
  purse->spendGems(spot->cost_real);
  if (spotSprites) spotSprites->markBought(spotFrame);
  if (progress) progress->addOwnedSpot(spotFrame->name, episode, level);
  battleHost->playSound(L"buySpot");
  return true;
}

void TDMap::buildPrebuiltTower(TDSpot& spot, TDFrameEntry* spotFrame, int32_t towerId) {
  const TDProto* record = protoTable ? protoTable->find(towerId) : nullptr;
  if (!record) {
    OE_LOG(L"Spot names tower %d, which has no record: no tower\n", towerId);
    return;
  }
  // The tower stands at no charge: the price the build takes is given
  // first (the shop's discount is no gift).
  purse->addMoney(static_cast<int>(std::trunc(towerPrice(*record))));
  buildTower(record, spotFrame);
}

// Clears the towers without refund, sound or effect. The pending upgrade is dropped too, as it
// could point at a deleted tower.
void TDMap::deleteTowers() {
  for (TDTower* tower : towers) {
    tower->removeSprites();
    delete tower;
  }
  towers.clear();
  pendingUpgradeTower = nullptr;
}

void TDMap::deleteBullets() {
  if (bulletManager) bulletManager->clear();
}

void TDMap::updateTowers(float step) {
  const UpgradeQuery query = upgradeQuery();
  // A booster's special may re-sort the list: the pass walks a copy.
  const std::vector<TDTower*> order = towers;
  // The units' places are taken once for the whole pass and dropped after it, so an early return
  // in between would leave them held.
  if (waveManager) waveManager->places.take(waveManager->units);
  for (TDTower* tower : order) {
    // A tower that left the list earlier in this pass may be deleted; only its pointer is compared
    // before it is skipped.
    if (std::find(towers.begin(), towers.end(), tower) == towers.end()) continue;
    const TDProto* tier = tower->tierProto();
    // Upgrades and the in-tier bonus are applied ahead of update, so the step already runs with
    // them.
    if (upgrades && tier && tower->baseProto) upgrades->applyToTower(tower->baseProto->id, *tier, *tower->boost, query);
    tower->applyInTierBonus();
    tower->update(step);
  }
  if (waveManager) waveManager->places.drop();
}
