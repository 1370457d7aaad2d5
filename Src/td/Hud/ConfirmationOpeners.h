#pragma once
// The confirmations that guard skipping the tutorial and deleting a
// profile. Each opens in the root board's first overlay slot, replacing
// what stood there, and takes the mouse until it closes.
class HUDWindow;

void openTutorialCancelDialog();
void openProfileDeletionDialog();

// The dialogs themselves.
HUDWindow* makeTutorialCancelDialog();
HUDWindow* makeProfileDeletionDialog();
