#pragma once
// A bare level for the waves and units: points and links made by code, unit
// records made by code, the purse and lives, and a host that records what
// the battle tells the game.
#include "Battle/BattleHost.h"
#include "Battle/TDBulletsManager.h"
#include "Battle/TDWaveManager.h"
#include "Content/TDFrameEntry.h"
#include "Level/LevelMap.h"
#include "Level/LevelPurse.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"

#include <tinyxml2.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace battletest {

class TestHost : public BattleHost {
 public:
  TestHost();
  ~TestHost() override;

  LevelMap& battleMap() override { return map; }
  const TDProtoTable* battleRecords() const override { return &table; }
  LevelPurse& battlePurse() override { return purse; }
  float& battleLives() override { return lives; }
  int battleMode() const override { return mode; }
  float enemyCostFactor() const override { return enemyCost; }
  float dropChanceOverride() const override { return dropOverride; }
  void levelWon() override { ++wonCount; }
  void levelLost() override { ++lostCount; }
  void tutorialEvent(const std::wstring& name) override { events.push_back(name); }
  void playSound(const std::wstring& tag) override { sounds.push_back(tag); }
  void dropGem(TDUnit&) override { ++gems; }
  float goldTowerBonus(const TDUnit&) override { return goldBonus; }
  const render::Image* healthBarPicture() override { return bar; }
  TDEmitter* startHeldEffect(BattleEffectList list, const std::string& name, float x, float y, bool loop,
                             float speed) override;
  void releaseEffect(TDEmitter* effect) override;
  void addSprite(const std::wstring& setName, float, float, TDFollowTarget*, float) override {
    spriteSets.push_back(setName);
  }
  void addLevelModifier(TDModifier* modifier) override {
    if (modifier) levelModifiers.push_back(modifier);
  }
  void floatingText(float, float, int kind, const std::wstring& text) override {
    texts.push_back(std::to_wstring(kind) + L":" + text);
  }
  TDModifier* makeAbility(UnitAbility kind, TDUnit& unit, float period) override;
  TDModifier* makeHitEffect(HitEffect kind, TDUnit& unit, const BulletHit& hit) override;
  TDWaveManager* battleWaves() override { return &waves; }
  std::vector<TDTower*>* battleTowers() override { return &towers; }
  TDBulletsManager* battleBullets() override { return &bullets; }
  TDUnit* selectedUnit() const override { return selected; }
  float realFrameTime() const override { return frameTime; }
  TDModifier* makeBlast(TDBullet&) override { return ++blasts, nullptr; }
  void startEffect(BattleEffectList list, const std::string& name, float, float) override {
    effects.push_back({list, name});
    effectNames.push_back(name);
  }
  // The bullets and towers let go of the unit.
  void forgetUnit(TDUnit& unit) override;

  // A point of the map; spawn and goal flags as named values.
  void addPoint(int32_t id, float x, float y, const char* flag = nullptr);
  // A straight link (anchor at the midpoint).
  void addLink(int32_t a, int32_t b);
  // Indexes the roads; call after the last point and link.
  void finishMap() { map.roads.build(map.points, map.links); }
  TDProto& addRecord(int32_t id);
  // A road along y = 100 from the spawn point (1) at x = 0 to the goal at
  // `goalX`, through a plain point (2) at x = 200 when `throughMiddle`, and
  // the record of the walking unit (5).
  void addRoad(float goalX, bool throughMiddle = false);
  // A unit of the first wave's kind (5, upgrade 1), spawned and set at (x, y).
  TDUnit* spawnAt(float x, float y);
  // Loads the waves from "<waves ...>...</waves>".
  void loadWaves(const std::string& xml);
  bool hasEvent(const std::wstring& name) const;
  int count(const std::vector<std::string>& names, const std::string& name) const;
  bool hasSound(const std::wstring& tag) const;
  // A tower of the record on a 40 x 40 spot centred at (x, y), for `price`
  // (the level's build without its offer).
  TDTower* buildTower(const TDProto& record, float x, float y, int price = 0);

  LevelMap map;
  TDProtoTable table{nullptr};
  LevelPurse purse;
  float lives = 25.0f;
  int mode = 1;
  float enemyCost = 0.0f;
  float dropOverride = 0.0f;
  float goldBonus = 0.0f;
  int wonCount = 0;
  int lostCount = 0;
  int gems = 0;
  const render::Image* bar = nullptr;
  std::vector<std::wstring> events;
  std::vector<std::wstring> sounds;
  std::vector<std::pair<BattleEffectList, std::string>> effects;
  // The started effects' names (held ones too), the held ones still held
  // (a released one is empty) and the sprites' sets.
  std::vector<std::string> effectNames;
  std::vector<std::string> heldEffects;
  std::vector<std::wstring> spriteSets;
  std::vector<float> heldSpeeds;
  std::vector<TDModifier*> levelModifiers;
  // Floating texts as "kind:text".
  std::vector<std::wstring> texts;
  TDUnit* selected = nullptr;
  float frameTime = 0.0f;
  int blasts = 0;
  std::vector<std::unique_ptr<TDFrameEntry>> spotFrames;
  TDWaveManager waves{*this};
  TDBulletsManager bullets{*this};
  std::vector<TDTower*> towers;
  tinyxml2::XMLDocument doc;
};

// One level step in the level controller's order: level modifiers,
// towers, unit modifiers, units, bullets, inactive level modifiers deleted,
// waves.
void step(TestHost& host, float dt);

} // namespace battletest
