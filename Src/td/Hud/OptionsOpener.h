#pragma once
// The options dialog, put above every frame as a modal frame: the mouse
// stops there and the game state does not change.
void openOptionsDialog();
