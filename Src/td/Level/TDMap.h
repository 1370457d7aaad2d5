#pragma once
// The level controller: the one object that holds the level being played
// and the numbers the screens read and change. The root board creates it
// once and owns it for the whole run; a level is cleared and rebuilt in
// place, never by making a new controller.
#include "Content/ProgressHost.h"
#include "Level/EpisodeSetup.h"
#include "Level/LevelFile.h"
#include "Level/LevelMap.h"
#include "Level/LevelPurse.h"

#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/Math/Rect.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace file {
class ImageContainer;
}
namespace render {
class Graphics;
class Image;
class ParticleEmitter;
class RenderTarget;
} // namespace render

class AmbientEmitter;
class AnimationPlayer;
class HUD;
class HUDSpellButton;
class HUDWindow;
class LevelUiPictures;
class PlayerProgress;
class RadialMenu;
class RadialMenuHost;
class SpotSpriteSet;
class TDBulletsManager;
class TDMapBattleHost;
class TDEmitter;
class TDFloatingTexts;
class TDFrameEntry;
class TDModifier;
class TDParticle;
class TDProto;
class TDProtoTable;
class TDSpecialList;
class TDSpellTable;
class TDSpriteList;
class TDTower;
class TDUnit;
class TDWaveManager;
class UnlockTable;
class UpgradeTable;
struct UpgradeQuery;
class WaveHints;

class TDMap : public ProgressHost, public PurseHost {
 public:
  TDMap();
  TDMap(const TDMap&) = delete;
  TDMap& operator=(const TDMap&) = delete;
  ~TDMap() override;

  // The HUD and the screens run on the real frame time dt, the battle on
  // dt x gameSpeed and only while a level is played.
  void update(float dt);
  void draw(render::Graphics* graphics);
  // The painter's list of the level into drawListFront, bottom first: the
  // plain pictures (spot frames among them), the path overlay, towers,
  // ground units, "$" pictures, spot icons and hit effects by depth, then
  // "^" pictures, wave hints and the flying units. The draw empties it.
  void queueLevelFrames();

  // The press handler (TDMapInput.cpp).
  void onMouseDown(int x, int y);
  // The screen-flow dispatcher: acts on the name under a release by
  // gameState (TDMapFlow.cpp).
  void onMouseUp(int x, int y);
  void onMouseMove(int x, int y);
  void onWheel(int delta);
  // The release's build spot or tower at the map point: opens its ring
  // menu, or closes or removes the one open. False when a spot took the
  // release (TDMapRing.cpp).
  bool openContextMenuAt(int mapX, int mapY);
  // The first tower, in build order, less than 50 px from the point.
  TDTower* towerAt(int x, int y) const;

  // The animation-set folders of units, towers and the level's interface
  // parts, then the in-level interface; sets artReady.
  void preloadArt();
  void initLevelUI();
  // Reads the definition sheets; the old records are gone afterwards.
  void loadSheets();
  // The level of episode, level and mode.
  void startLevel();
  // Rebuilds the level named by levelPath; the loading picture shows
  // meanwhile. A level file that cannot be played leaves the player at the
  // level select (gameState 6) instead of in an empty level.
  void restartLevel();
  // False when the file or its graph was refused (logged).
  bool loadLevel(const std::wstring& path);
  // The links stamped into a target of the visible design area.
  void renderPathLayer();
  // The level's end: the result window over the stopped level. Only from
  // play, so a win and a loss in one frame end the level once.
  void onLevelWon();
  void onLevelLost();
  // gameState 4 with the in-game menu, the level's time stopped.
  void pause();
  // pause, only while a level is played.
  void pauseIfPlaying();
  // The speed buttons show the current game speed.
  void updateSpeedButtons();
  // The level-name banner or the unlock message.
  void showLevelIntro();
  // A new level-name banner through bannerSlot.
  void showLevelBanner();
  // Casts the button's spell at the release point (the fifth slot's at the
  // screen point, unconverted) and starts the button's cooldown; the
  // selection is cleared.
  void castSpellOf(HUDSpellButton& button, int x, int y, bool atScreenPoint);
  // The player's stars in the episode reach 3 per normal level.
  bool isHardcoreUnlocked(int episode);

  // What the progress record asks of the level.
  int currentMode() const override { return mode; }
  int episodeCount() const override;
  int levelCount(int episode, bool hardcore) const override;
  bool isEpisodeAvailable(int episode) const override;
  std::vector<int> upgradeIds() const override;
  // The purse's gems and the mode from the new profile; the window or full
  // screen it keeps.
  void profileSelected(PlayerProgress& record) override;

  // The towers' money operations, called by the context menu and the
  // dispatcher (TDMapTowers.cpp). A build or upgrade the money does not
  // cover raises the gems-for-money offer when the gems suffice.
  TDTower* buildTower(const TDProto* record, TDFrameEntry* spotFrame);
  void sellTower(TDTower* tower);
  // A locked spot for its money and gems; false when either is short.
  bool buySpot(TDFrameEntry* spotFrame);
  // The offer's "ok": the gems become money and the pending build or
  // upgrade runs.
  void acceptGemsOffer();
  void offerGemsForUpgrade(TDTower* tower, int level, float price);
  // The shop-upgraded "cost" of a tower record (or tier); 0 when unknown.
  float towerPrice(const TDProto& record) const;
  int towerRefund(const TDTower& tower) const;
  UpgradeQuery upgradeQuery() const;

  // What the purse tells the HUD and the profile.
  void refreshCoins() override;
  void refreshCrystals() override;
  void storeGems(int gems) override;

  // The beam list (TDMapEffects.cpp). The list owns its beams: a removed
  // beam is deleted, and the tower that showed it forgets it first.
  void addBeam(TDParticle* beam);
  void removeBeam(TDParticle* beam);
  // The unit is about to be deleted: no beam reads it again, and its
  // beams stop.
  void forgetBeamTarget(const TDUnit& unit);
  // A tower is about to be removed: the level's modifiers let go of it
  // (the units' own hear of it from the bullets manager).
  void removeModifiersFrom(TDTower* tower);
  // A press at the map point on a waiting gem: the purse gains it and it
  // flies to the counter. False when no gem waits there.
  bool collectGemAt(float x, float y);
  // Casts the spell of that table id at the press point, converted to map
  // coordinates; the fifth slot's spell, cast as its button is pressed,
  // takes the screen point as it is. False when the table has no such
  // spell. The button's cooldown and the selection are the HUD's.
  bool castSpell(int spellId, float pressX, float pressY, bool atScreenPoint);
  // A killed unit's gem joins the level's list.
  void dropGemOf(const TDUnit& unit);

  // Level and screen state.
  int gameState = -1;
  float gameSpeed = 1.0f;
  float levelClock = 0.0f;
  // The real frame time of the current update.
  float realFrameTime = 0.0f;
  int episode = 0;
  int level = 0;
  int mode = 0;
  std::wstring levelPath;
  float lives = 0.0f;
  float maxLives = 0.0f;
  int extraLives = 0;
  float enemyCostFactor = 0.0f;
  float startBudgetFactor = 0.0f;
  int levelBudget = 0;
  float sellRatio = 0.5f;
  int startingGems = 0;
  float dropChanceOverride = 0.0f;
  float pointScale = 1.0f;
  float mapScale = 1.0f;
  math::Point2 mapOffset;
  math::RectF viewRect;
  std::wstring language = L"en";
  bool artReady = false;

  // Input, interface and flow state.
  bool cheatEnabled = false;
  bool debugWaves = false;
  bool debugRadii = false;
  HUDSpellButton* selectedSpell = nullptr; // not owned
  TDUnit* selectedUnit = nullptr;          // not owned
  int tutorialSpot = -1;
  // The tutorial's last "pause" stopped the game: closing the unlock
  // message must not start it again.
  bool tutorialPaused = false;
  int modalReturnState = 0;
  int afterShopAction = -1;
  std::wstring typedName;
  std::wstring nameEntryReturn;
  TDTower* pendingUpgradeTower = nullptr;
  int pendingUpgradeLevel = 0;
  float pendingUpgradePrice = 0.0f;
  const TDProto* pendingBuildProto = nullptr;
  TDFrameEntry* pendingBuildSpot = nullptr;
  float pendingBuildPrice = 0.0f;

  // Owned objects.
  UpgradeTable* upgrades = nullptr;
  UnlockTable* unlocks = nullptr;
  EpisodeSetupMap episodeSetup;
  TDSpellTable* spellTable = nullptr;
  TDProtoTable* protoTable = nullptr;
  PlayerProgress* progress = nullptr;
  LevelPurse* purse = nullptr;
  HUD* hud = nullptr;
  TDWaveManager* waveManager = nullptr;
  // What the waves and units reach of the controller.
  TDMapBattleHost* battleHost = nullptr;
  TDBulletsManager* bulletManager = nullptr;
  // The points, links, spots and the units' paths (pathCache) of the level.
  LevelMap levelMap;
  TDPointList& points = levelMap.points;
  TDLinkList& links = levelMap.links;
  TDSpotList& spots = levelMap.spots;
  PathCache& pathCache = levelMap.pathCache;
  // Kept while the level runs: the waves element stays valid for the paths.
  LevelFile levelFile;
  std::unique_ptr<SpotSpriteSet> spotSprites;
  render::RenderTarget* pathLayer = nullptr;
  render::Image* pathStamp = nullptr; // nothing fills it: the road is in the art
  bool pathLayerDirty = false;
  std::vector<TDTower*> towers;
  std::vector<TDModifier*> modifiers;
  TDSpecialList* droppedGems = nullptr;
  TDSpriteList* sprites = nullptr;
  std::vector<TDEmitter*> hitEffects;
  std::vector<TDEmitter*> topEffects;
  std::vector<render::ParticleEmitter*> towerEffects;
  std::vector<TDParticle*> beams;
  std::vector<AmbientEmitter*> ambient;
  TDFloatingTexts* floatingTexts = nullptr;
  WaveHints* waveHints = nullptr;
  RadialMenu* contextMenu = nullptr;
  RadialMenuHost* menuHost = nullptr;
  LevelUiPictures* uiPictures = nullptr;
  render::Image* rangeCircle = nullptr; // of uiPictures; not owned
  AnimationPlayer* enemySpotIndicator = nullptr;
  render::ParticleEmitter* spellAimEmitter = nullptr;
  render::ParticleEmitter* speedButtonGlow = nullptr;
  std::vector<TDFrameEntry*> drawListFront;
  std::vector<TDFrameEntry*> drawListUnits;
  // Takes the level-name banner (the root board's second overlay slot);
  // unset, a banner is dropped.
  std::function<void(HUDWindow*)> bannerSlot;

 private:
  friend class TDMapBattleHost;
  // Level objects of a restart, users before what they use.
  void clearLevelObjects();
  void leaveToLevelSelect();
  void drawLevel(render::Graphics& graphics);
  void queueSpotFrames();
  void drawFrontList(render::Graphics& graphics);
  void drawWaveHintTexts(render::Graphics& graphics);
  void drawDebugRadii(render::Graphics& graphics);

  // The parts of the level owned by the battle, the HUD's spell buttons and
  // windows, the context menu and the tutorial. Each is a no-op until the
  // class it reaches is part of the game; the callers keep their places.
  void createBattle();
  void deleteBattle();
  void createLevelLists();
  void deleteLevelLists();
  void hideHighlightedSpeedButtons();
  void resetHudOpening();
  void resetSpellCooldowns();
  void clearHudWindows();
  void refreshHudTexts();
  void pushIngameMenu();
  void openLevelSelect();
  void rebuildSpellButtons();
  void closeContextMenu();
  void deleteLevelUI();
  // What a press on the open ring menu's item asks for; the menu closes
  // unless a build was refused.
  void pressContextMenu(float mapX, float mapY);
  void hoverContextMenu(float mapX, float mapY);
  // The waves of the hints start now, for 2 money per second saved.
  void callWavesEarly(float mapX, float mapY);
  // The tower parts of the ring (TDMapRingTowers.cpp).
  // Closes the tower's open menu, removes another one or opens its own.
  void openTowerMenu(TDTower* tower);
  void pressTowerMenu(RadialMenu& menu, int32_t value);
  void deleteDroppedGems();
  // Dropped gems not yet flying to the counter.
  int gemsLeftOnMap();
  void endLevel(bool won);
  void resetWaves();
  void deleteWaveHints();
  void deleteUnits();
  void deleteTowers();
  void deleteModifiers();
  void deleteBullets();
  void deleteAmbient();
  void deleteBeams();
  void loadWaves(const tinyxml2::XMLElement* waves);
  std::vector<WaveTrackSpec> waveTrackSpecs() const;
  void readAmbient(file::ImageContainer& folder);
  void buildPrebuiltTower(TDSpot& spot, TDFrameEntry* spotFrame, int32_t towerId);
  void raiseGemsOffer(float price);
  void updateTowers(float step);
  // The tutorial, reached through one file so the controller's other parts
  // stay free of screen headers.
  void tutorialEvent(const std::wstring& name);
  void tutorialUpdate(float dt);
  void tutorialReset();
  void tutorialSuspend();
  void tutorialHideStep();
  void tutorialReload();
  void tutorialPointer(int x, int y);
  bool tutorialRelease(int x, int y);
  void updateContextMenu(float dt);
  bool contextMenuClosed();
  void drawContextMenu(render::Graphics& graphics);
  void updateSelectedUnit();
  void updateAmbient(float step);
  void updateDroppedGems(float step);
  void updateBeams(float step);
  void updateBattle(float step);
  void updateLevelModifiers(float step);
  void deleteInactiveModifiers();
  void queueBattleFrames();
  void drawBattleOverlays(render::Graphics& graphics);
  void drawSelectedUnit(render::Graphics& graphics);
  void drawWaveHintFrames();
  void drawDebugModifiers(render::Graphics& graphics);
  void drawDebugTowers(render::Graphics& graphics);
  void drawBullets(render::Graphics& graphics);
  void drawDroppedGemsAndBeams(render::Graphics& graphics);
  void drawDroppedGems(render::Graphics& graphics);
  void drawBeams(render::Graphics& graphics);
  void deleteBeam(TDParticle* beam);
  void drawHudWindows(render::Graphics& graphics, int drawLayer);
  void drawWaveSchedule(render::Graphics& graphics);
};

// Where the shop's back button leads: "mmenu", "levels", "episodes"; "game"
// for a shop opened after a level, which leaves by its return button.
extern std::wstring ShopReturn;
