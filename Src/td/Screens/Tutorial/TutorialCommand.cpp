/*
 * Carries out a step's commands by comparing each name with the known ones and changing the level,
 * its HUD, its purse or the profile. The HUD, purse and profile may each be absent, and the part
 * of a command that needs one is then skipped.
 */
#include "Screens/Tutorial/TutorialCommand.h"

#include "Content/PlayerProgress.h"
#include "Hud/HUD.h"
#include "Level/LevelPurse.h"
#include "Level/TDMap.h"

namespace {

void runCommand(const TutorialCommand& command, TDMap& map) {
  const std::wstring& name = command.name;
  const int v = command.value;
  if (name == L"pause") {
    // Value 1 stops the game and 0 runs it at normal speed, whatever the speed was before. With
    // another value, such as 2, speed and flag stay and only the buttons are refreshed.
    if (v == 0) map.gameSpeed = 1.0f;
    if (v == 1) map.gameSpeed = 0.0f;
    if (v == 0 || v == 1) map.tutorialPaused = v == 1;
    map.updateSpeedButtons();
  } else if (name == L"dropChanceOverride") {
    // The level start reads the stored value back.
    if (map.progress) map.progress->setTutorialParam(L"dropChanceOverride", v);
    // The stored value serves a later level start; this one acts on the running level at once,
    // even without a profile.
    map.dropChanceOverride = static_cast<float>(v);
  } else if (name == L"blockShop") {
    if (map.hud) map.hud->shopBlock = v;
  } else if (name == L"blockUI") {
    if (map.hud) map.hud->interfaceBlock = v;
  } else if (name == L"addGems") {
    if (map.purse) map.purse->addGems(v);
  } else if (name == L"addMoney") {
    if (map.purse) map.purse->addMoney(v);
  } else if (name == L"spot") {
    map.tutorialSpot = v;
  } else if (name == L"resetSpell") {
    if (map.hud) map.hud->resetSpellCooldowns();
  } else if (name == L"completeStep") {
    // The step takes the stored state over at its next event.
    if (map.progress) map.progress->setTutorialStepState(v, 2);
  }
}

} // namespace

void runTutorialCommands(const TutorialCommandList& commands, TDMap* map) {
  if (!map) return;
  for (const TutorialCommand& command : commands) runCommand(command, *map);
}
