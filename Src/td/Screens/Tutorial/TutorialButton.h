#pragma once
// The tutorial's skip button: a release on it hides it and asks for
// confirmation. It owns its two pictures, which outlive the picture frames
// they were loaded for.
#include "Hud/HUDLayerButton.h"

class TutorialButton : public HUDLayerButton {
 public:
  using HUDLayerButton::HUDLayerButton;
  ~TutorialButton() override;

  bool click(int x, int y) override;
};
