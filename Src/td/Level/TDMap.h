#pragma once
// The level controller: the one object that holds the level being played
// and the numbers the screens read and change. The root board creates it
// once and owns it for the whole run.
#include "Content/ProgressHost.h"

#include <string>
#include <vector>

namespace render {
class Graphics;
}

class HUD;
class HUDSpellButton;
class LevelPurse;
class PlayerProgress;

class TDMap : public ProgressHost {
 public:
  TDMap();
  TDMap(const TDMap&) = delete;
  TDMap& operator=(const TDMap&) = delete;
  ~TDMap() override;

  // The HUD and the screens run on the real frame time dt.
  void update(float dt);
  void draw(render::Graphics* graphics);

  // The press handler (TDMapInput.cpp).
  void onMouseDown(int x, int y);
  // The screen-flow dispatcher: acts on the name under a release by
  // gameState (TDMapFlow.cpp).
  void onMouseUp(int x, int y);
  void onMouseMove(int x, int y);
  void onWheel(int delta);

  // Reads the definition sheets.
  void loadSheets();
  // The level of episode, level and mode.
  void startLevel();
  // Rebuilds the level in place; the loading picture shows meanwhile.
  void restartLevel();
  void onLevelWon();
  void onLevelLost();
  // gameState 4, the level's time stopped.
  void pause();
  // pause, only while a level is played.
  void pauseIfPlaying();

  // What the progress record asks of the level.
  int currentMode() const override { return mode; }
  int episodeCount() const override { return 0; }
  int levelCount(int episode, bool hardcore) const override { return 0; }
  bool isEpisodeAvailable(int episode) const override { return false; }
  std::vector<int> upgradeIds() const override { return {}; }
  // The purse's gems and the mode from the new profile; the window or full
  // screen it keeps.
  void profileSelected(PlayerProgress& record) override;

  int gameState = -1;
  float gameSpeed = 1.0f;
  int episode = 0;
  int level = 0;
  int mode = 0;
  float lives = 0.0f;
  float maxLives = 0.0f;
  bool cheatEnabled = false;
  bool debugWaves = false;
  bool debugRadii = false;

  // Screen flow.
  int modalReturnState = 0;
  int afterShopAction = -1;
  // Where a finished name entry goes: "mmenu", "shop", else the profiles.
  std::wstring nameEntryReturn;
  std::wstring language = L"en";
  HUDSpellButton* selectedSpell = nullptr;

  PlayerProgress* progress = nullptr;
  LevelPurse* purse = nullptr;
  HUD* hud = nullptr;
};

// Where the shop's back button leads: "mmenu", "levels", "episodes"; "game"
// for a shop opened after a level, which leaves by its return button.
extern std::wstring ShopReturn;
