#pragma once
// Opening the engine dialogs of the game as top modal frames of the frame
// manager, added at its next update. The game state is not touched.
#include "Ostrane/Core/Base/Result.h"

class TarvinDialog;

// Builds the dialog and queues it as the top modal frame. A dialog whose
// build fails would be a modal with no way out: it is logged and deleted
// instead, and the failure returned. Takes ownership in every case.
OEResultEnum openModalDialog(TarvinDialog* dialog, const wchar_t* what);

// What the screen-flow dispatcher calls from the main menu and the in-game
// menu's options button.
OEResultEnum openOptionsDialog();
