#pragma once
// A vertical scroll bar with a slider the player drags along the track
// y = 228 .. 470, hung in the root board's layer tree. It reports a
// position from 0 (top) to 1.
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/Layer.h"

#include <memory>

namespace file {
class ImageContainer;
}

class HUDScrollPanel {
 public:
  static constexpr float kTrackTop = 228.0f;
  static constexpr float kTrackLength = 242.0f;

  // The bar and the slider at their folder places, the slider then at
  // y = 231 while the position reads 0, until reset or applyPosition.
  explicit HUDScrollPanel(file::ImageContainer* container);
  HUDScrollPanel(const HUDScrollPanel&) = delete;
  HUDScrollPanel& operator=(const HUDScrollPanel&) = delete;
  ~HUDScrollPanel();

  // A press on the slider starts a drag; whether it did.
  bool onMouseDown(float x, float y);
  // While dragging the slider follows y within the track.
  void onMouseMove(float x, float y);
  void onMouseUp(float x, float y);
  // Strictly inside the slider's picture.
  bool hitSlider(float x, float y) const;
  void reset();
  // The slider moved to the position the owner set.
  void applyPosition();
  bool dragging() const { return dragState == 0; }

  int dragState = -1;
  std::unique_ptr<layer::Layer> rootLayer;
  std::unique_ptr<layer::ImageLayer> sliderLayer;
  std::unique_ptr<layer::ImageLayer> barLayer;
  float position = 0.0f;

 private:
  void moveSlider(float y);
};
