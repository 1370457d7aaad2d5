#pragma once
// One command of a tutorial step: a name from "param" and an integer from
// "value" (0 when absent), run on the level controller and its HUD.
#include <string>
#include <vector>

class TDMap;

struct TutorialCommand {
  std::wstring name;
  int value = 0;
};

using TutorialCommandList = std::vector<TutorialCommand>;

// In list order, each applied at once; names are case-sensitive and an
// unknown name does nothing. Without a level controller nothing happens.
void runTutorialCommands(const TutorialCommandList& commands, TDMap* map);
