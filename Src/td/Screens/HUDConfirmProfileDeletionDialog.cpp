#include "Screens/HUDConfirmProfileDeletionDialog.h"

#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Hud/ConfirmationOpeners.h"
#include "Hud/HUD.h"
#include "Level/TDMap.h"

HUDConfirmProfileDeletionDialog::HUDConfirmProfileDeletionDialog()
    : HUDModalDialog(LocalStrings::Instance()->get(L"profile_delete_caption"),
                     LocalStrings::Instance()->get(L"profile_delete_message")) {}

void HUDConfirmProfileDeletionDialog::confirm() {
  alive = false;
  TDMap* map = HUD::currentMap();
  if (!map) return;
  // The next profile's screen mode may take effect here, inside the
  // board's mouse handler: this dialog stays whole until the board's next
  // update deletes it.
  if (map->progress) map->progress->deleteProfile();
  if (map->hud) map->hud->refreshTopWindow();
}

HUDWindow* makeProfileDeletionDialog() { return new HUDConfirmProfileDeletionDialog(); }
