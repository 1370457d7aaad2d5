#pragma once
// The in-level HUD over "td/ui" (counters, speed buttons, spell buttons)
// and the owner of the stack of screen windows. A pushed window joins the
// stack at the next update; stacked windows get pointer moves and releases
// (never presses from the level controller) and every key-down and typed
// character, bottom to top. Windows are deleted only at the start of the
// HUD's update, never under a caller that may still be running in one.
#include "Hud/HUDWindow.h"

#include <memory>
#include <string>
#include <vector>

class AnimationPlayer;
class HUDSpellButton;
class TDMap;
class TDSpellTable;
class UnlockTable;
struct LevelPlace;

class HUD : public HUDWindow {
 public:
  // Loads "td/ui"; without an owner the openers set no state.
  explicit HUD(TDMap* owner);
  ~HUD() override;

  void update(float dt) override;
  // The HUD's own pictures, counters and spell buttons; the stacked
  // windows are drawn by drawWindows.
  void draw(render::Graphics* graphics) override;
  void onKeyDown(int keyCode) override;
  void onChar(int character) override;
  void onWheel(int delta) override;
  // The HUD's frames, the top window, then every spell button's hover.
  void onMouseMove(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDown(int x, int y) override;
  // The top windows' hit first; with any window up, -1 beyond them; then
  // the HUD's own frames; then a spell button's index, -2 for one cooling.
  int hitTest(int x, int y) override;
  // The top window's name when one is up; else a spell slot's name, then
  // the HUD's own button.
  std::wstring click(int x, int y) override;

  // The spell button under the point: its index, -2 for one that cannot be
  // used now, -1 for none (also whenever a window is up). Never a frame
  // index, unlike hitTest.
  int spellButtonAt(int x, int y) const;

  // Ownership passes; the window is drawn and takes input from the next
  // update on.
  void pushWindow(HUDWindow* window);
  // Takes the top window off the stack (no onClose); it is deleted at the
  // next update, so the window whose click led here may still return.
  void popWindow();
  // Every stacked window off the stack, bottom first, and the ones about
  // to join it, the same way (no onClose); they are deleted as in a
  // teardown, giving back no GameState.
  void clearWindows();
  void refreshTopWindow();
  void drawWindows(render::Graphics* graphics, int layer);
  HUDWindow* topWindow() const { return stack.empty() ? nullptr : stack.back(); }
  const std::vector<HUDWindow*>& windows() const { return stack; }
  const std::vector<HUDWindow*>& pendingWindows() const { return pushed; }

  void resetFade();
  void resetSpellCooldowns();
  // A button for the spell on the next free slot, when the spell table has
  // it and the level allows it; false (nothing added) otherwise, and when
  // every slot is taken.
  bool addSpellButton(int spellId, const TDSpellTable& spells, const UnlockTable& unlocks, const LevelPlace& place);
  // The same with the level controller's tables and level.
  bool addSpellButton(int spellId);
  void deleteSpellButtons();
  const std::vector<HUDSpellButton*>& spellButtons() const { return spells; }
  const std::vector<std::unique_ptr<TDFrameEntry>>& spellSlots() const { return slots; }

  void refreshCoins();
  void refreshCrystals();
  void refreshLives();
  // "game_wave", the shown wave of the total main waves.
  void refreshWaves(int nextWave, int mainWaves);
  // The text written at that full place name ("text/coins"), or empty.
  std::wstring textAt(const std::wstring& place) const;

  // The openers: GameState, then the screen pushed. A screen the game does
  // not have yet is left out and only the state is set.
  void openEpisodeSelect();
  void openLevelSelect();
  void openMainMenu();
  void openShop(int afterLevel);
  // False, with nothing opened and no state set, when no item of the list
  // has a picture to show.
  bool showUnlockMessage(const std::vector<int>& itemIds);
  void openSplashScreens();
  void openProfiles();
  void showModalMessage(const std::wstring& caption, const std::wstring& message, int returnState);
  void showModalDialog(const std::wstring& caption, const std::wstring& message, int returnState);
  void openNameInput();
  // After the shop that followed a won level: the next level of the
  // episode, or the episode select past its last one.
  void nextLevel();

  // The level controller screens act through: the one of the HUD alive
  // (one per run; tests may run without the game application).
  static TDMap* currentMap();

  // Set by the tutorial. Shop block non-zero: the shop takes no presses.
  // Interface block non-zero: no spells or speed-up; 2 or more: the play
  // button is ignored too; the wave is called early only at 0 or 3.
  int shopBlock = 0;
  int interfaceBlock = 0;

 private:
  void setState(int state);
  // Deletes the windows taken off the stack since the last update.
  void deleteRetired();

  static HUD* sCurrent;

  TDMap* map;
  std::vector<std::unique_ptr<TDFrameEntry>> slots;
  std::unique_ptr<AnimationPlayer> spellTarget;
  std::vector<HUDWindow*> stack;
  std::vector<HUDWindow*> pushed;
  std::vector<HUDWindow*> retired;
  std::vector<HUDWindow*> cleared;
  std::vector<HUDSpellButton*> spells;
};
