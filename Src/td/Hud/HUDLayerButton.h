#pragma once
// A button in the engine's layer tree: a picture for each look, centred on
// the button's position, and a text over them. Which picture shows is the
// subclass's choice (the tutorial's skip button).
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/Layer.h"
#include "Ostrane/Gui/TextLayer.h"

#include <memory>
#include <string>

class TDFrameEntry;
namespace render {
class Image;
}

class HUDLayerButton : public layer::Layer {
 public:
  // The pictures stay the frames'; the text is in the root board's
  // "main_42_3", wrapped at 400 px with centred lines.
  HUDLayerButton(const TDFrameEntry& normal, const TDFrameEntry& over, const std::wstring& text);
  ~HUDLayerButton() override;

  // Inside the normal picture, edges excluded; never while hidden.
  bool hitTest(float x, float y) const;
  void updateHover(float x, float y) { hovered = hitTest(x, y); }
  // Hover scale: down by 1.0 a second to 0.9 while hovered, else up by 0.5
  // a second to 1.0.
  void update(float dt);
  // Called by the tutorial on a release.
  virtual void click(float x, float y) {}

  render::Image* normalPicture = nullptr;
  render::Image* overPicture = nullptr;
  std::unique_ptr<layer::ImageLayer> normalLayer;
  std::unique_ptr<layer::ImageLayer> overLayer;
  std::unique_ptr<layer::TextLayer> textLayer;
  float scale = 1.0f;
  bool hovered = false;
};
