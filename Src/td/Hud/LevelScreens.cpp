// The windows of the level in play, made here so that the level controller
// and the HUD need none of their headers.
#include "Hud/ScreenFactory.h"

#include "Screens/HUDIngameMenu.h"
#include "Screens/HUDLevelName.h"
#include "Screens/HUDLevelResultWindow.h"
#include "Screens/HUDUnlockMessage.h"

HUDWindow* makeLevelResult() { return new HUDLevelResultWindow(); }
HUDWindow* makeIngameMenu() { return new HUDIngameMenu(); }
HUDWindow* makeLevelName() { return new HUDLevelName(); }

HUDWindow* makeUnlockMessage(const std::vector<int>& itemIds) {
  // A list of which no item has a picture has nothing to show.
  auto* message = new HUDUnlockMessage(itemIds);
  if (!message->items.empty()) return message;
  delete message;
  return nullptr;
}
