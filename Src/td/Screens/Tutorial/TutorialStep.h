#pragma once
// One step of the tutorial script: waits for its activation event, is shown
// until its completion event, then stays complete. Its state lives in the
// player's profile under its id; the stored state wins at every event.
#include "Screens/Tutorial/TutorialCommand.h"

#include <map>
#include <memory>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

class PlayerProgress;
class TDMap;

class TutorialStep {
 public:
  enum class Outcome { None, Activated, Completed };

  // A "step" element; texts are looked up in the strings table now, a later
  // "text" of the same place replacing an earlier one.
  static std::unique_ptr<TutorialStep> read(const tinyxml2::XMLElement& element);

  // Activates or completes the step when the name and the condition fit the
  // stored state; the caller shows or hides the step.
  Outcome onEvent(const std::wstring& name, TDMap* map);
  // Shop -1 asks for the level controller's episode and level.
  bool conditionHolds(const TDMap* map) const;

  int id = 0;
  int state = 0;  // 0 waiting, 1 shown, 2 complete
  std::wstring activate;
  std::wstring complete;
  int level = 0;
  int episode = 0;
  int shop = 0;
  std::unique_ptr<TutorialCommandList> commands;
  std::unique_ptr<TutorialCommandList> closingCommands;
  std::wstring showFolder;
  std::map<std::wstring, std::wstring> texts;

 private:
  void setState(int value, TDMap* map);
};
