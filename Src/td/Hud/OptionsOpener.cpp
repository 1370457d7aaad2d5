#include "Hud/OptionsOpener.h"

#include "Screens/ModalDialogs.h"

// A dialog that cannot be built is logged and discarded by the opener.
void showOptions() { openOptionsDialog(); }
