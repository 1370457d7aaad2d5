#pragma once
// The banner with the episode and level titles at the start of a level:
// 0.5 s fading in, 2 s shown, 0.5 s fading out, then it closes itself. It
// stands in the root board's second overlay slot and takes no input.
#include "Hud/HUDWindow.h"

#include <string>

class HUDLevelName : public HUDWindow {
 public:
  // The titles of the level controller's episode, level and mode.
  HUDLevelName();

  void update(float dt) override;
  void draw(render::Graphics* graphics) override;
  // The titles' opacity now.
  float opacity() const;

  std::wstring episodeTitle;
  std::wstring levelTitle;
  float timer = 0.5f;
};
