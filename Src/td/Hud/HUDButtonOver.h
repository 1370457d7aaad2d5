#pragma once
// A hover button made from the sub-group "button/N" of a picture folder:
// the style's shared pictures "button/S_normal" and "button/S_over" (S is
// N's first "_" field) placed on the button's own "button/N/pos"
// rectangle, with a label centred in the optional "button/N/label". Its
// click name is N's second "_" field ("play" for "b2_play"). The over
// picture shows only between a press on it and the next release; the hover
// shrinks it a little.
#include "Hud/HUDButton.h"

#include <memory>

class TDFrameEntry;
namespace file {
class ImageContainer;
}

class HUDButtonOver : public HUDButton {
 public:
  // Without the "/pos" layer the button is hidden: it has no rectangle to
  // stand on. create refuses such a button instead.
  HUDButtonOver(file::ImageContainer* container, const std::wstring& buttonName);
  ~HUDButtonOver() override;

  // The button, or null (logged) when the folder lacks its "/pos" layer:
  // it would have nowhere to stand.
  static HUDButtonOver* create(file::ImageContainer* container, const std::wstring& buttonName);

  void draw(render::Graphics* graphics) override;
  // Hover scale: down by 0.5 a second to 0.9 while hovered, else up by 1.0
  // a second to 1.0.
  void update(float dt) override;
  // The shown frame's rectangle moved by the x offset, edges included;
  // never for a hidden button.
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override { pressed = hitTest(x, y) ? 1 : 0; }
  void onMouseUp(int x, int y) override { pressed = 0; }
  void onMouseMove(int x, int y) override { hovered = hitTest(x, y) ? 1 : 0; }

  const TDFrameEntry* currentFrame() const { return pressed ? overFrame.get() : normalFrame.get(); }

  std::unique_ptr<TDFrameEntry> normalFrame;
  std::unique_ptr<TDFrameEntry> overFrame;
  bool hasLabel = false;
};
