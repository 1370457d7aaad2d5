/*
 * Runs a level from loading through restart and pause to teardown. The constructor builds the
 * long-lived helpers and art; startLevel names the level file and calls restartLevel, which clears
 * the old objects, rereads the sheets, loads the map and builds the unit paths. gameState ties the
 * steps together: 3 while loading, 0 in play, 4 when paused, 6 when leaving for the level select.
 * Order matters, since battle objects point at records, spots and tracks and have to be deleted
 * before them.
 */
#include "Level/TDMap.h"

#include "App/Game.h"
#include "Battle/TDFloatingTexts.h"
#include "Content/AnimationPlayer.h"
#include "Content/GamePictures.h"
#include "Content/PlayerProgress.h"
#include "Content/SoundTags.h"
#include "Content/TDEmitter.h"
#include "Content/TDResources.h"
#include "Content/TDSpriteList.h"
#include "Content/UpgradeTable.h"
#include "Hud/HUD.h"
#include "Level/DefinitionSheets.h"
#include "Level/LevelLoader.h"
#include "Level/LevelRules.h"
#include "Level/PathLayer.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDProtoTable.h"
#include "Level/TDSpellTable.h"
#include "Level/UnlockTable.h"
#include "Util/ListHelpers.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Framework/GameWindow.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "Ostrane/Core/Render/RenderTarget.h"
#include "Ostrane/Framework/GameWindow.h"

#include <cstdio>

namespace {

render::ParticleEmitter* playingEmitter(const char* effectName) {
  // A null emitter is passed on as it is; the destructor's delete accepts it.
  render::ParticleEmitter* emitter = render::ParticleSystem::Instance()->CreateEmitter(effectName);
  if (emitter) emitter->SetState(render::ParticlePlaying);
  return emitter;
}

const wchar_t* musicOfEpisode(int episode) {
  if (episode == 1) return L"td/data/music/ingame2.ogg";
  if (episode == 2) return L"td/data/music/ingame3.ogg";
  return L"td/data/music/ingame.ogg";
}

} // namespace

TDMap::TDMap() {
  // Before the HUD exists: the art and the in-level interface; after the
  // wave and bullet managers exist: the sheets.
  upgrades = new UpgradeTable(L"td/upgrades.xml");
  pathLayer = nullptr;
  pathLayerDirty = false;
  artReady = false;
  preloadArt();
  unlocks = new UnlockTable();
  enemySpotIndicator = new AnimationPlayer(L"td/enemy_spot", L"");
  levelClock = 0.0f;
  gameSpeed = 1.0f;
  selectedUnit = nullptr;
  gameState = -1;
  level = 0;
  episode = 0;
  selectedSpell = nullptr;
  contextMenu = nullptr;
  qz::SoundTags::Instance()->load(L"td/sounds_sheet.csv");
  purse = new LevelPurse(this);
  // The HUD receives a map still under construction: upgrades, unlocks and the purse are set by
  // now, but the spell table, the progress record and the sheets are not.
  hud = new HUD(this);
  spellTable = new TDSpellTable();
  hideHighlightedSpeedButtons();
  progress = new PlayerProgress(this);
  mode = progress->getMode();
  // Effects play at the player's volume.
  qz::SoundTags::Instance()->setProgress(progress);
  createLevelLists();
  debugWaves = debugRadii = false;
  floatingTexts = new TDFloatingTexts();
  createBattle();
  pointScale = 1.0f;
  loadSheets();
  sprites = new TDSpriteList();
  spellAimEmitter = playingEmitter("active");
  speedButtonGlow = playingEmitter("active_btn");
  updateSpeedButtons();
}

TDMap::~TDMap() {
  closeContextMenu();
  delete enemySpotIndicator;
  deleteDroppedGems();
  delete spellAimEmitter;
  delete pathLayer;
  deleteAmbient();
  delete sprites;
  sprites = nullptr;
  deleteWaveHints();
  deleteLevelUI();
  // The battle's objects hold records, spots, tracks and the HUD: they go
  // before all of those, the modifiers (which reach every tower) first.
  deleteModifiers();
  deleteUnits();
  deleteBullets();
  deleteTowers();
  deleteBattle();
  deleteAll(hitEffects);
  deleteAll(topEffects);
  deleteBeams();
  deleteAll(towerEffects);
  delete speedButtonGlow;
  // The spot frames point at the spots.
  spotSprites.reset();
  levelMap.clear();
  delete purse;
  purse = nullptr;
  delete spellTable;
  delete hud;
  hud = nullptr;
  delete protoTable;
  deleteLevelLists();
  delete floatingTexts;
  delete unlocks;
  delete upgrades;
  upgrades = nullptr;
  // The sets' pictures go while the renderer still exists.
  if (TDResources::HasInstance()) TDResources::Instance()->clear();
  tutorialHideStep();
  // The sound tags may outlive this map. Their pointer is cleared only if it is still this map's
  // record, so a record set by someone else stays in place.
  if (qz::SoundTags::HasInstance() && qz::SoundTags::Instance()->progress() == progress) {
    qz::SoundTags::Instance()->setProgress(nullptr);
  }
  delete progress;
}

void TDMap::preloadArt() {
  static const wchar_t* const kFolders[] = {L"td/units/t1units",    L"td/units/t2units", L"td/units/t3units",
                                            L"td/towers/artillery", L"td/towers/dart",   L"td/towers/cannon",
                                            L"td/towers/support",   L"td/data/ui_parts"};
  TDResources* resources = TDResources::Instance();
  for (const wchar_t* folder : kFolders) resources->loadFolderSets(folder);
  initLevelUI();
  artReady = true;
}

void TDMap::loadSheets() {
  // The current table goes in and its replacement comes out, so pointers to the old records must
  // be gone before this call.
  protoTable = loadDefinitionSheets(
      protoTable, [](const tinyxml2::XMLElement* e) { return TDResources::Instance()->getSetForElement(e); });
  readEpisodeSetup(L"td/setup_sheet.csv", episodeSetup);
  sellRatio = 0.5f;
  startingGems = 0;
}

void TDMap::startLevel() {
  // mode, episode and level must be set by now, because the file name is derived from them.
  levelPath = levelFileName(mode, episode, level);
  restartLevel();
  // A level that could not be played left for the level select; one that
  // opened its unlock message starts all the same.
  if (gameState != 0 && gameState != 11) return;
  resetHudOpening();
  dropChanceOverride = static_cast<float>(progress->getTutorialParam(L"dropChanceOverride"));
  // Indices count from 0 but event names from 1: episode 0 and level 4 give "level_1_5_start".
  tutorialEvent(L"level_" + std::to_wstring(episode + 1) + L"_" + std::to_wstring(level + 1) + L"_start");
}

void TDMap::clearLevelObjects() {
  deleteDroppedGems();
  resetWaves();
  deleteWaveHints();
  // Modifiers reach every tower when they go, so they go first.
  deleteModifiers();
  deleteUnits();
  deleteTowers();
  deleteBullets();
}

void TDMap::restartLevel() {
  resetHudOpening();
  mapScale = 1.0f;
  mapOffset = math::Point2(0.0f, 0.0f);
  if (Game* game = Game::instance()) game->drawLoadingScreen();
  // The purse is reset before the load because loadLevel adds the starting money to it.
  purse->reset();
  LevelWideValues wide;
  // The upgrade values are needed before the load: startBudgetFactor goes into the load context
  // and extraLives into startLives below.
  upgrades->applyLevelWide(wide, UpgradeQuery{progress, unlocks, {episode, level, mode}});
  extraLives = wide.extraLives;
  enemyCostFactor = wide.enemyCostFactor;
  startBudgetFactor = wide.startBudgetFactor;
  // The level's objects use the definition records: they go before the
  // sheets are read again.
  clearLevelObjects();
  loadSheets();
  gameSpeed = 0.0f;
  selectedSpell = nullptr;
  // Until the state is 0 again, pauseIfPlaying does nothing.
  gameState = 3;
  resetHudOpening();
  resetSpellCooldowns();
  lives = maxLives = startLives(mode, extraLives);
  // There is no sprite set before the first level has been loaded.
  if (spotSprites) spotSprites->showSpotFrames();
  clearHudWindows();
  if (!loadLevel(levelPath)) {
    // This leaves gameState at 6, which makes startLevel return before it sends the tutorial's
    // start event.
    leaveToLevelSelect();
    return;
  }
  gameSpeed = 1.0f;
  gameState = 0;
  updateSpeedButtons();
  playGameMusic(musicOfEpisode(episode));
  // Needs the points, links and waves that loadLevel has just read; the wave specs matter when the
  // cache file cannot be used and the tracks are computed.
  levelMap.buildPaths(PathCache::cacheFileName(mode, episode, level), waveTrackSpecs());
  tutorialReset();
  showLevelIntro();
  refreshHudTexts();
}

// Repeats the clearing done by restartLevel and goes further, dropping ambient effects, hit
// effects and beams too, so that nothing of the previous level remains when the new map is read.
bool TDMap::loadLevel(const std::wstring& path) {
  closeContextMenu();
  rebuildSpellButtons();
  deleteAll(sprites->sprites);
  selectedSpell = nullptr;
  selectedUnit = nullptr;
  deleteWaveHints();
  resetWaves();
  deleteModifiers();
  deleteUnits();
  deleteTowers();
  // A bullet never outlives its tower.
  deleteBullets();
  deleteAmbient();
  deleteAll(hitEffects);
  deleteAll(topEffects);
  deleteBeams();
  levelPath = path;

  LevelLoadContext context;
  context.pointScale = pointScale;
  context.startBudgetFactor = startBudgetFactor;
  context.loadWaves = [this](const tinyxml2::XMLElement* waves) { loadWaves(waves); };
  context.addStartMoney = [this](int money) {
    purse->addMoney(money);
    // The shown amount is set along with the real one, so the two start out equal.
    purse->shownMoney = purse->money;
  };
  context.readAmbient = [this](file::ImageContainer& folder) { readAmbient(folder); };
  context.isSpotOwned = [this](const std::wstring& name) { return progress->isSpotOwned(name, episode, level); };
  context.buildPrebuiltTower = [this](TDSpot& spot, TDFrameEntry* frame, int32_t towerId) {
    buildPrebuiltTower(spot, frame, towerId);
  };
  LevelLoadResult result;
  // On failure the previous level's objects are already gone, so the caller cannot resume it and
  // has to leave the level.
  if (!loadLevelMap(path, context, levelFile, levelMap, spotSprites, result)) return false;
  levelBudget = result.levelBudget;
  gameState = 0;
  renderPathLayer();
  return true;
}

void TDMap::renderPathLayer() {
  delete pathLayer;
  pathLayer = nullptr;
  // This area is the fallback when there is no game or its layout has no positive size.
  viewRect = math::RectF(0.0f, 0.0f, 1024.0f, 768.0f);
  render::Render* renderer = gamePictureRender();
  if (Game* game = Game::instance()) {
    const auto& layout = game->Layout();
    if (layout.mDesignWidth > 0.0f && layout.mDesignHeight > 0.0f) {
      viewRect = math::RectF(layout.mDesignOffsetX, layout.mDesignOffsetY, layout.mDesignWidth, layout.mDesignHeight);
    }
  }
  // The leading :: selects the free function; the member of the same name would hide it. Without a
  // renderer pathLayer stays null.
  if (renderer) pathLayer = ::renderPathLayer(*renderer, viewRect, points, links, pathStamp);
  pathLayerDirty = false;
}

void TDMap::leaveToLevelSelect() {
  // An unplayable level is left at once; in play it would be won at the
  // first frame, with nothing to beat.
  OE_LOG_BLOCK(L"Level '%s' cannot be played; back to the level select\n", levelPath);
  gameSpeed = 1.0f;
  gameState = 6;
  openLevelSelect();
}

void TDMap::profileSelected(PlayerProgress& record) {
  purse->gems = record.getGems();
  mode = record.getMode();
  tutorialReload();
  Game* game = Game::instance();
  // Equal values mean that window and profile disagree: windowed with a fullscreen profile is true
  // on both sides and switches, while windowed with a windowed profile differs and is left alone.
  if (game && game->Window() && game->Window()->IsWindowed() == record.isFullscreen()) game->SwitchScreenMode();
}

void TDMap::pause() {
  gameSpeed = 0.0f;
  updateSpeedButtons();
  gameState = 4;
  tutorialSuspend();
  pushIngameMenu();
}

void TDMap::pauseIfPlaying() {
  // Testing for state 0 also keeps a second call from pushing another menu, since pause has set
  // the state to 4.
  if (gameState == 0) pause();
}

bool TDMap::isHardcoreUnlocked(int episodeIndex) {
  // Without a progress record the episode counts as having 0 stars.
  return ::isHardcoreUnlocked(episodeSetup, episodeIndex, progress ? progress->countStars(episodeIndex) : 0);
}

int TDMap::episodeCount() const {
  int count = 0;
  for (const auto& row : episodeSetup) {
    // Rows with a negative key are not episodes: keys -1, 0 and 1 give a count of 2.
    if (row.first >= 0) ++count;
  }
  return count;
}

int TDMap::levelCount(int episodeIndex, bool hardcore) const {
  return hardcore ? episodeHardcoreLevelCount(episodeSetup, episodeIndex)
                  : episodeLevelCount(episodeSetup, episodeIndex);
}

bool TDMap::isEpisodeAvailable(int episodeIndex) const {
  return progress && ::isEpisodeAvailable(episodeSetup, episodeIndex, progress->countStars(-1));
}

std::vector<int> TDMap::upgradeIds() const { return upgrades ? upgrades->ids() : std::vector<int>(); }

void TDMap::storeGems(int gems) {
  // Writes to the record only; purse->gems is not changed here.
  if (progress) progress->setGems(gems);
}

void TDMap::onMouseMove(int x, int y) {
  // The context menu works in map coordinates, so offset and scale are undone: x 300 with offset
  // 100 and scale 2 becomes 100. The HUD and the tutorial get the coordinates unchanged.
  hoverContextMenu((static_cast<float>(x) - mapOffset.x) / mapScale, (static_cast<float>(y) - mapOffset.y) / mapScale);
  hud->onMouseMove(x, y);
  tutorialPointer(x, y);
}

void TDMap::onWheel(int delta) { hud->onWheel(delta); }
