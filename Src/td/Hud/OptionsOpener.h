#pragma once
// The options dialog as the menus open it: put above every frame as a modal
// frame, so the mouse stops there; the game state does not change.
void showOptions();
