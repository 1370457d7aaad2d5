#pragma once
// The window of a finished level over "td/ui_levelresult". Built, it records
// the level's result in the player's progress (a lost level too); then it
// grows in and counts its score lines up one after the other: the kill
// money, the life bonus, the total. The level's end fills in the outcome's
// texts and pictures after pushing it.
#include "Hud/HUDWindow.h"

class TDMap;

// Stars for lives left of maxLives: 3 with every life, 2 from half of them
// up, 1 for any positive share below half, else 0.
int starCount(float lives, float maxLives);

class HUDLevelResultWindow : public HUDWindow {
 public:
  // Reads the level controller the HUD works for; without one it records
  // nothing.
  HUDLevelResultWindow();

  void update(float dt) override;
  // Advances the tally's steps: screen state only, nothing the battle reads.
  void draw(render::Graphics* graphics) override;

 private:
  TDMap* map;
};
