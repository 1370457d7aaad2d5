#include "Hud/OptionsOpener.h"

// The options dialog hooks in here.
void showOptions() {}
