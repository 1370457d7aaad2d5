#pragma once
// The tutorial's skip button: a release on it hides it and asks for
// confirmation. It keeps the two frames its pictures belong to: the image
// layers only borrow them.
#include "Content/TDFrameEntry.h"
#include "Hud/HUDLayerButton.h"

#include "Ostrane/Core/Render/Font.h"

#include <memory>

class TutorialButton : public HUDLayerButton {
 public:
  // The frames are owned from here on.
  TutorialButton(std::unique_ptr<TDFrameEntry> lower, std::unique_ptr<TDFrameEntry> upper, const std::wstring& text);

  void click(float x, float y) override;

 private:
  std::unique_ptr<TDFrameEntry> lowerFrame;
  std::unique_ptr<TDFrameEntry> upperFrame;
};
