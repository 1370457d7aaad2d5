/*
 * Serves the battle's waves, units and towers from the one TDMap it was built on: state is read or
 * changed in the map directly, while sounds, strings and most pictures come from shared
 * singletons. Effects, sprites, texts and modifiers go straight into the map's lists, so the host
 * itself keeps none of them. The map's managers and lists held by pointer are tested where they
 * are used here; a null one makes the request do nothing or return null, and callers have to cope
 * with that.
 */
#include "Battle/TDMapBattleHost.h"

#include "App/Game.h"
#include "Battle/ModifierFactory.h"
#include "Battle/TDFloatingTexts.h"
#include "Battle/TDModifier.h"
#include "Battle/TDBullet.h"
#include "Battle/TDBulletsManager.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"
#include "Battle/TowerModifiers.h"
#include "Content/AnimSet.h"
#include "Content/LocalStrings.h"
#include "Content/UpgradeTable.h"
#include "Content/SoundTags.h"
#include "Content/TDAnimatedSprite.h"
#include "Content/TDSpriteList.h"
#include "Content/TDEmitter.h"
#include "Content/TDResources.h"
#include "Level/TDMap.h"
#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"

#include <algorithm>

LevelMap& TDMapBattleHost::battleMap() { return mMap.levelMap; }
const TDProtoTable* TDMapBattleHost::battleRecords() const { return mMap.protoTable; }
// Dereferenced without a test, so the map's purse must be set before battle code asks for it.
LevelPurse& TDMapBattleHost::battlePurse() { return *mMap.purse; }
// A reference to the map's own count: writing through it changes the level at once but does not
// call refreshHudTexts(), which is what refreshLives() is for.
float& TDMapBattleHost::battleLives() { return mMap.lives; }
int TDMapBattleHost::battleMode() const { return mMap.mode; }
float TDMapBattleHost::enemyCostFactor() const { return mMap.enemyCostFactor; }
float TDMapBattleHost::dropChanceOverride() const { return mMap.dropChanceOverride; }
void TDMapBattleHost::levelWon() { mMap.onLevelWon(); }
void TDMapBattleHost::levelLost() { mMap.onLevelLost(); }
void TDMapBattleHost::refreshLives() { mMap.refreshHudTexts(); }
void TDMapBattleHost::refreshWaveCounter() { mMap.refreshHudTexts(); }
void TDMapBattleHost::tutorialEvent(const std::wstring& name) { mMap.tutorialEvent(name); }

void TDMapBattleHost::playSound(const std::wstring& tag) { qz::SoundTags::Instance()->play(tag); }

// Starts an effect the caller never touches again, which is why nothing is returned. An effect
// whose emitter could not be made still enters the hit or top list as an empty TDEmitter.
void TDMapBattleHost::startEffect(BattleEffectList list, const std::string& name, float x, float y) {
  auto* effect = new TDEmitter(name);
  if (effect->emitter) {
    effect->emitter->SetPosition(math::Point2(x, y), 1);
    // Mode 0 plays once, as startHeldEffect() shows by setting it when no loop is wanted. Effects
    // for the other lists keep the mode they came with.
    if (list == BattleEffectList::Hit) effect->emitter->SetLoopMode(0);
    effect->emitter->SetState(render::ParticlePlaying);
  }
  // The tower list stores bare emitters. release() must come before the delete, or deleting the
  // wrapper would take the emitter with it.
  if (list == BattleEffectList::Tower) {
    if (effect->emitter) mMap.towerEffects.push_back(effect->emitter.release());
    delete effect;
    return;
  }
  (list == BattleEffectList::Hit ? mMap.hitEffects : mMap.topEffects).push_back(effect);
}

// The effect sits in the map's list but stays marked as held until the caller hands it to
// releaseEffect(). The result is not null even when the emitter is missing. Unlike startEffect(),
// the Tower value has no list of its own here and ends up among the top effects.
TDEmitter* TDMapBattleHost::startHeldEffect(BattleEffectList list, const std::string& name, float x, float y,
                                            bool loop, float speed) {
  auto* effect = new TDEmitter(name);
  effect->held = true;
  effect->speed = speed;
  if (effect->emitter) {
    effect->emitter->SetPosition(math::Point2(x, y), 1);
    if (!loop) effect->emitter->SetLoopMode(0);
    effect->emitter->SetState(render::ParticlePlaying);
  }
  (list == BattleEffectList::Hit ? mMap.hitEffects : mMap.topEffects).push_back(effect);
  return effect;
}

void TDMapBattleHost::releaseEffect(TDEmitter* effect) {
  if (!effect) return;
  // Living particles finish; the list deletes the effect afterwards.
  if (effect->emitter) effect->emitter->SetState(render::ParticleInterrupted);
  // From here on the list alone decides how long the effect lives, so the caller must forget its
  // pointer.
  effect->held = false;
}

void TDMapBattleHost::startEffectAtSpeed(BattleEffectList list, const std::string& name, float x, float y,
                                         float speed) {
  // startEffect() returns nothing, so the new effect is found again as the last one of its list;
  // this depends on startEffect() appending at the end.
  startEffect(list, name, x, y);
  auto& effects = list == BattleEffectList::Hit ? mMap.hitEffects : mMap.topEffects;
  // A tower effect has no wrapper to carry a speed. Without the test the speed would land on an
  // unrelated effect at the end of topEffects.
  if (list != BattleEffectList::Tower && !effects.empty()) effects.back()->speed = speed;
}

void TDMapBattleHost::addSprite(const std::wstring& setName, float x, float y, TDFollowTarget* follow, float delay) {
  // Tested before the sprite is made, since without a list nobody would own it.
  if (!mMap.sprites) return;
  auto* sprite = new TDAnimatedSprite(setName);
  sprite->x = x;
  sprite->y = y;
  sprite->delay = delay;
  sprite->attachTo(follow);
  mMap.sprites->add(sprite);
}

void TDMapBattleHost::addLevelModifier(TDModifier* modifier) {
  // makeBlast() may return null, so its result can be passed in without a test.
  if (modifier) mMap.modifiers.push_back(modifier);
}

TDModifier* TDMapBattleHost::makeAbility(UnitAbility kind, TDUnit& unit, float period) {
  (void)unit;
  return makeAbilityModifier(kind, period);
}

TDModifier* TDMapBattleHost::makeHitEffect(HitEffect kind, TDUnit& unit, const BulletHit& hit) {
  return makeHitModifier(kind, unit, hit);
}

void TDMapBattleHost::floatingText(float x, float y, int kind, const std::wstring& text) {
  if (!mMap.floatingTexts) return;
  // The item keeps the life add() gave it; lastingText() is the variant that sets its own.
  if (TDFloatingText* item = mMap.floatingTexts->add(x, y, kind)) item->text = text;
}

// Call this while the unit still exists and before it is deleted. It clears the selection, the
// beams' end points, the bullets and the towers' targets, which all hold plain pointers; a new
// holder of unit pointers in the map needs a line here too, or it would read freed memory.
void TDMapBattleHost::forgetUnit(TDUnit& unit) {
  if (mMap.selectedUnit == &unit) mMap.selectedUnit = nullptr;
  mMap.forgetBeamTarget(unit);
  if (mMap.bulletManager) mMap.bulletManager->forgetUnit(&unit);
  for (TDTower* tower : mMap.towers) {
    // dropTarget() rather than a plain null, because the tower must also return to Idle and let go
    // of a finished beam.
    if (tower->target == &unit) tower->dropTarget();
  }
}

TDWaveManager* TDMapBattleHost::battleWaves() { return mMap.waveManager; }
std::vector<TDTower*>* TDMapBattleHost::battleTowers() { return &mMap.towers; }
TDBulletsManager* TDMapBattleHost::battleBullets() { return mMap.bulletManager; }
TDSpriteList* TDMapBattleHost::battleSprites() { return mMap.sprites; }
TDUnit* TDMapBattleHost::selectedUnit() const { return mMap.selectedUnit; }
float TDMapBattleHost::realFrameTime() const { return mMap.realFrameTime; }
const UpgradeTable* TDMapBattleHost::upgradeTable() const { return mMap.upgrades; }
UpgradeQuery TDMapBattleHost::upgradeQuery() const { return mMap.upgradeQuery(); }


void TDMapBattleHost::startFiringEffect(const std::string& name, float x, float y, float direction) {
  auto* effect = new TDEmitter(name);
  if (effect->emitter) {
    // Place and direction are set before the emitter plays, so its first particles already leave
    // from the right spot the right way.
    effect->emitter->SetPosition(math::Point2(x, y), 1);
    effect->emitter->SetDirection(direction);
    effect->emitter->SetState(render::ParticlePlaying);
  }
  mMap.topEffects.push_back(effect);
}

void TDMapBattleHost::offerGemsForUpgrade(TDTower& tower, int32_t level, float price) {
  mMap.offerGemsForUpgrade(&tower, level, price);
}

void TDMapBattleHost::lastingText(float x, float y, int kind, const std::wstring& text, float life) {
  if (!mMap.floatingTexts) return;
  if (TDFloatingText* item = mMap.floatingTexts->add(x, y, kind)) {
    item->text = text;
    item->life = life;
  }
}

std::wstring TDMapBattleHost::localText(const std::wstring& key) { return LocalStrings::Instance()->get(key); }
bool TDMapBattleHost::debugWaves() const { return mMap.debugWaves; }

// Null when the set is not loaded or lacks the frame.
const render::Image* TDMapBattleHost::uiPicture(const std::wstring& name) {
  AnimSet* set = TDResources::Instance()->findSet(L"td/ui");
  const TDFrameEntry* frame = set ? set->findFrame(name, "") : nullptr;
  return frame ? frame->picture : nullptr;
}

void TDMapBattleHost::dropGem(TDUnit& unit) { mMap.dropGemOf(unit); }

float TDMapBattleHost::goldTowerBonus(const TDUnit& unit) {
  // Measured from where the unit is drawn, the same position the towers aim at.
  return goldTowerShare(mMap.towers, unit.drawX, unit.drawY);
}

void TDMapBattleHost::dropTowerTarget(TDTower* tower) {
  auto& towers = mMap.towers;
  // The pointer may belong to a tower already removed. Searching compares addresses alone, and the
  // tower is read only after it was found.
  if (!tower || std::find(towers.begin(), towers.end(), tower) == towers.end()) return;
  // Interrupt first: dropTarget() forgets a beam only when beamFinished() says so, and an
  // interrupted beam no longer counts as playing.
  if (tower->beam) interruptBeam(tower->beam);
  tower->dropTarget();
}

TDModifier* TDMapBattleHost::makeBlast(TDBullet& bullet) {
  if (!bullet.tier || !mMap.waveManager) return nullptr;
  // The leading :: is needed, since inside the class the plain name finds this method and not the
  // free function.
  return ::makeBlast(*mMap.waveManager, *bullet.tier, bullet.x, bullet.y);
}

render::ShaderTextured* TDMapBattleHost::mobShader() {
  Game* game = Game::instance();
  return game && game->mobShader() ? game->mobShader().Get() : nullptr;
}

render::Image* TDMapBattleHost::loadShadow(const std::wstring& path) {
  Game* game = Game::instance();
  return game ? game->LoadImage(path) : nullptr;
}

const render::Image* TDMapBattleHost::healthBarPicture() {
  // The same lookup as uiPicture(), with the frame name fixed.
  AnimSet* set = TDResources::Instance()->findSet(L"td/ui");
  const TDFrameEntry* frame = set ? set->findFrame(L"ui/bar", "") : nullptr;
  return frame ? frame->picture : nullptr;
}

render::Font* TDMapBattleHost::debugFont() {
  // Null until the floating texts exist and their font has loaded, so debug drawing has to test
  // it.
  return mMap.floatingTexts && mMap.floatingTexts->font ? mMap.floatingTexts->font.Get() : nullptr;
}

bool TDMapBattleHost::debugRadii() const { return mMap.debugRadii; }
float TDMapBattleHost::mapScale() const { return mMap.mapScale; }
float TDMapBattleHost::mapOffsetX() const { return mMap.mapOffset.x; }
float TDMapBattleHost::mapOffsetY() const { return mMap.mapOffset.y; }
