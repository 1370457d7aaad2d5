/*
 * Hands its frames to the base button for drawing and turns a hit into the skip confirmation.
 */
#include "Screens/Tutorial/TutorialButton.h"

#include "Screens/Tutorial/TDTutorial.h"

// The base is built before the members, so it reads the frames while lower and upper still own
// them. The moves pass on ownership only; the frames keep their addresses.
TutorialButton::TutorialButton(std::unique_ptr<TDFrameEntry> lower, std::unique_ptr<TDFrameEntry> upper,
                               const std::wstring& text)
    : HUDLayerButton(*lower, *upper, text), lowerFrame(std::move(lower)), upperFrame(std::move(upper)) {}

void TutorialButton::click(float x, float y) {
  if (!hitTest(x, y)) return;
  TDTutorial* tutorial = TDTutorial::instance();
  // Cleared before the dialog opens, so the button takes no further input meanwhile.
  tutorial->skipShown = false;
  tutorial->openSkipConfirmation();
}
