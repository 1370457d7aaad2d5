/*
 * Presents a TDMap through the BattleHost interface, so that battle code such as towers and spells
 * can hold a BattleHost and need not know the map's class. The object has no state beyond its
 * reference to the map: a getter shows the map's present value, and a request changes the map
 * itself. The pointers it hands out are the map's own or stay in the map's lists, and callers must
 * not delete them.
 */
#pragma once
// The level controller as the waves and units see it.
#include "Battle/BattleHost.h"

class TDMap;

class TDMapBattleHost : public BattleHost {
 public:
  // Binds the reference and calls nothing on the map, so the host can be made before the map is
  // filled.
  explicit TDMapBattleHost(TDMap& map) : mMap(map) {}

  LevelMap& battleMap() override;
  const TDProtoTable* battleRecords() const override;
  LevelPurse& battlePurse() override;
  float& battleLives() override;
  int battleMode() const override;
  float enemyCostFactor() const override;
  float dropChanceOverride() const override;
  void levelWon() override;
  void levelLost() override;
  void refreshLives() override;
  void refreshWaveCounter() override;
  void tutorialEvent(const std::wstring& name) override;
  void playSound(const std::wstring& tag) override;
  void startEffect(BattleEffectList list, const std::string& name, float x, float y) override;
  // The pointer is for use until releaseEffect(); after that the list may delete the effect at its
  // own time.
  TDEmitter* startHeldEffect(BattleEffectList list, const std::string& name, float x, float y, bool loop,
                             float speed) override;
  void releaseEffect(TDEmitter* effect) override;
  void addSprite(const std::wstring& setName, float x, float y, TDFollowTarget* follow, float delay) override;
  void startEffectAtSpeed(BattleEffectList list, const std::string& name, float x, float y, float speed) override;
  void addLevelModifier(TDModifier* modifier) override;
  TDModifier* makeAbility(UnitAbility kind, TDUnit& unit, float period) override;
  TDModifier* makeHitEffect(HitEffect kind, TDUnit& unit, const BulletHit& hit) override;
  void floatingText(float x, float y, int kind, const std::wstring& text) override;
  // The wave hints (TDMapWaveHints.cpp).
  void clearWaveHintsDue(float waveClock) override;
  void addWaveHint(const TDPoint* point) override;
  void setWaveHintsEnd(float time) override;
  void forgetUnit(TDUnit& unit) override;
  void dropGem(TDUnit& unit) override;
  float goldTowerBonus(const TDUnit& unit) override;
  // Does nothing for null or for a tower no longer in the map's list.
  void dropTowerTarget(TDTower* tower) override;
  TDModifier* makeBlast(TDBullet& bullet) override;
  TDWaveManager* battleWaves() override;
  // This is the map's own vector: adding or removing a tower while a caller walks it invalidates
  // the caller's iterators.
  std::vector<TDTower*>* battleTowers() override;
  TDBulletsManager* battleBullets() override;
  TDSpriteList* battleSprites() override;
  TDUnit* selectedUnit() const override;
  float realFrameTime() const override;
  const UpgradeTable* upgradeTable() const override;
  UpgradeQuery upgradeQuery() const override;
  void startFiringEffect(const std::string& name, float x, float y, float direction) override;
  void offerGemsForUpgrade(TDTower& tower, int32_t level, float price) override;
  void lastingText(float x, float y, int kind, const std::wstring& text, float life) override;
  std::wstring localText(const std::wstring& key) override;
  bool debugWaves() const override;
  const render::Image* uiPicture(const std::wstring& name) override;
  // The level's beam list (TDMapBattleHostBeams.cpp).
  TDParticle* startTowerBeam(TDTower& tower, float x, float y, TDUnit& target) override;
  // Null, or a beam the list has already dropped, counts as finished; beamPlaying() is the exact
  // opposite.
  bool beamFinished(const TDParticle* beam) const override;
  bool beamPlaying(const TDParticle* beam) const override;
  // Stops the beam but leaves it in the list, while removeBeam() has the map take it out.
  void interruptBeam(TDParticle* beam) override;
  void removeBeam(TDParticle* beam) override;
  render::ShaderTextured* mobShader() override;
  render::Image* loadShadow(const std::wstring& path) override;
  const render::Image* healthBarPicture() override;
  render::Font* debugFont() override;
  bool debugRadii() const override;
  float mapScale() const override;
  float mapOffsetX() const override;
  float mapOffsetY() const override;

 private:
  // Not owned; the map must outlive the host.
  TDMap& mMap;
};
