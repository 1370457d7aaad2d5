#pragma once
// What the waves and units need of the level controller. The controller
// implements it (or an adapter over it does); tests implement it with a
// bare level. Every service but the level's own data may be left out.
#include <cstdint>
#include <string>
#include <vector>

namespace render {
class Font;
class Image;
class ShaderTextured;
} // namespace render

class LevelMap;
class LevelPurse;
class TDBullet;
class TDBulletsManager;
class TDParticle;
class TDSpriteList;
class TDWaveManager;
class UpgradeTable;
struct UpgradeQuery;
class TDModifier;
class TDPoint;
class TDProto;
class TDEmitter;
class TDFollowTarget;
class TDProtoTable;
class TDTower;
class TDUnit;

// The list a started particle effect joins (Tower: building, upgrading and
// selling).
enum class BattleEffectList { Hit, Top, Tower };

// The innate abilities of a unit kind, in the order they are given.
enum class UnitAbility { Haste, InvisibleArea, Invisible, Regen, Healer, Summon };

// The effects a tower tier's hit puts on a unit or on the level.
enum class HitEffect { Teleport, Dot, Stun, Hold, FireSplash, Splash };

// One bullet's hit as the unit reads it: the tower tier the bullet carries,
// the tower (for stacking, may be null), the tower's boost "strength", its
// spot's "damage_mult" and where the bullet is.
struct BulletHit {
  const TDProto* tier = nullptr;
  TDTower* tower = nullptr;
  float boostStrength = 0.0f;
  float spotDamage = 0.0f;
  float x = 0.0f, y = 0.0f;
};

class BattleHost {
 public:
  virtual ~BattleHost() = default;

  // The level's own data.
  virtual LevelMap& battleMap() = 0;
  virtual const TDProtoTable* battleRecords() const = 0;
  virtual LevelPurse& battlePurse() = 0;
  virtual float& battleLives() = 0;
  virtual int battleMode() const = 0;
  // The "enemyCost" upgrade / 100 and the tutorial's gem-drop override.
  virtual float enemyCostFactor() const { return 0.0f; }
  virtual float dropChanceOverride() const { return 0.0f; }

  // What the battle tells the rest of the game.
  virtual void levelWon() {}
  virtual void levelLost() {}
  virtual void refreshLives() {}
  virtual void refreshWaveCounter() {}
  virtual void tutorialEvent(const std::wstring& name) { (void)name; }
  virtual void playSound(const std::wstring& tag) { (void)tag; }
  virtual void startEffect(BattleEffectList list, const std::string& name, float x, float y) {
    (void)list, (void)name, (void)x, (void)y;
  }
  // An effect of the hit list that the caller stops itself: the list keeps
  // it until releaseEffect, so the pointer stays valid until then. Null
  // when the level cannot play effects.
  virtual TDEmitter* startHeldEffect(BattleEffectList list, const std::string& name, float x, float y, bool loop,
                                     float speed) {
    return (void)list, (void)name, (void)x, (void)y, (void)loop, (void)speed, nullptr;
  }
  // Stops a held effect and hands it back to its list; null is ignored.
  virtual void releaseEffect(TDEmitter* effect) { (void)effect; }
  // An animated sprite of the set at (x, y), following the target when
  // one is given, shown after the delay.
  virtual void addSprite(const std::wstring& setName, float x, float y, TDFollowTarget* follow, float delay) {
    (void)setName, (void)x, (void)y, (void)follow, (void)delay;
  }
  // startEffect played at a speed.
  virtual void startEffectAtSpeed(BattleEffectList list, const std::string& name, float x, float y, float speed) {
    (void)speed;
    startEffect(list, name, x, y);
  }
  // A teleport's source tower lets go of its target and stops its beam.
  virtual void dropTowerTarget(TDTower* tower) { (void)tower; }
  virtual void floatingText(float x, float y, int kind, const std::wstring& text) {
    (void)x, (void)y, (void)kind, (void)text;
  }
  // The same with its own life in seconds.
  virtual void lastingText(float x, float y, int kind, const std::wstring& text, float life) {
    (void)life;
    floatingText(x, y, kind, text);
  }
  // A localised text by key; the key itself where there is no table.
  virtual std::wstring localText(const std::wstring& key) { return key; }
  // The wave hints: cleared once their end time has come, one per running
  // wave's spawn point, and the time the next spawn is due.
  virtual void clearWaveHintsDue(float waveClock) { (void)waveClock; }
  virtual void addWaveHint(const TDPoint* point) { (void)point; }
  virtual void setWaveHintsEnd(float time) { (void)time; }
  // A killed unit's gem (the roll is the wave manager's).
  virtual void dropGem(TDUnit& unit) { (void)unit; }
  // The gold towers' share factor of the unit's kill reward.
  virtual float goldTowerBonus(const TDUnit& unit) { return (void)unit, 0.0f; }
  // A unit is about to be deleted: the selection, bullets and towers let
  // go of it.
  virtual void forgetUnit(TDUnit& unit) { (void)unit; }
  // Effect makers; null where the kind is not part of the game yet. A hit
  // effect of the level (fire splash, splash) joins the level's list in
  // the host and gives null.
  virtual TDModifier* makeAbility(UnitAbility kind, TDUnit& unit, float period) {
    return (void)kind, (void)unit, (void)period, nullptr;
  }
  virtual TDModifier* makeHitEffect(HitEffect kind, TDUnit& unit, const BulletHit& hit) {
    return (void)kind, (void)unit, (void)hit, nullptr;
  }

  // What the towers and bullets reach of the level; null where the level
  // has no such part.
  virtual TDWaveManager* battleWaves() { return nullptr; }
  virtual std::vector<TDTower*>* battleTowers() { return nullptr; }
  virtual TDBulletsManager* battleBullets() { return nullptr; }
  virtual TDSpriteList* battleSprites() { return nullptr; }
  virtual TDUnit* selectedUnit() const { return nullptr; }
  // The real (unscaled) frame time of the level's current frame.
  virtual float realFrameTime() const { return 0.0f; }
  virtual const UpgradeTable* upgradeTable() const { return nullptr; }
  virtual UpgradeQuery upgradeQuery() const;
  // The level's modifier list takes the modifier; null is ignored.
  virtual void addLevelModifier(TDModifier* modifier);
  // The explosion of a homing bullet that lost its target; null until the
  // level's blasts exist.
  virtual TDModifier* makeBlast(TDBullet& bullet) { return (void)bullet, nullptr; }
  // A firing effect (the top list) pointing in `direction` degrees.
  virtual void startFiringEffect(const std::string& name, float x, float y, float direction) {
    (void)name, (void)x, (void)y, (void)direction;
  }
  // The money is short for an upgrade: the gems-for-money offer.
  virtual void offerGemsForUpgrade(TDTower& tower, int32_t level, float price) {
    (void)tower, (void)level, (void)price;
  }
  // A teleporting tower's beam from (x, y) to the target, in the level's
  // beam list; null where beams are not part of the level.
  virtual TDParticle* startTowerBeam(TDTower& tower, float x, float y, TDUnit& target) {
    return (void)tower, (void)x, (void)y, (void)target, nullptr;
  }
  virtual bool beamFinished(const TDParticle* beam) const { return (void)beam, true; }
  // Every emitter of the beam is playing.
  virtual bool beamPlaying(const TDParticle* beam) const { return (void)beam, false; }
  // No new particles; the live ones finish.
  virtual void interruptBeam(TDParticle* beam) { (void)beam; }
  // Out of the beam list and deleted.
  virtual void removeBeam(TDParticle* beam) { (void)beam; }
  virtual bool debugWaves() const { return false; }
  // A picture of the level's interface set ("ui/l1", "ui/power_buff").
  virtual const render::Image* uiPicture(const std::wstring& name) { return (void)name, nullptr; }

  // Drawing.
  virtual render::ShaderTextured* mobShader() { return nullptr; }
  // Owned by the caller; null when it cannot be loaded.
  virtual render::Image* loadShadow(const std::wstring& path) { return (void)path, nullptr; }
  virtual const render::Image* healthBarPicture() { return nullptr; }
  virtual render::Font* debugFont() { return nullptr; }
  virtual bool debugRadii() const { return false; }
  virtual float mapScale() const { return 1.0f; }
  virtual float mapOffsetX() const { return 0.0f; }
  virtual float mapOffsetY() const { return 0.0f; }
};
