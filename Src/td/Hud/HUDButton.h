#pragma once
// The base of the buttons a window keeps in a list of its own and asks one
// by one (hover buttons, spell buttons): a click name, a label, the hover
// scale and the pressed state.
#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"

#include <string>

namespace render {
class Graphics;
}

class HUDButton {
 public:
  using FontHandle = resource::ResourceHandle<render::Font>;

  // In the root board's "main_32_1".
  HUDButton();
  HUDButton(const HUDButton&) = delete;
  HUDButton& operator=(const HUDButton&) = delete;
  virtual ~HUDButton() = default;

  virtual void draw(render::Graphics* graphics) {}
  virtual void update(float dt) { time += dt; }
  virtual bool acceptsClick(int x, int y) { return false; }
  virtual bool hitTest(int x, int y) { return false; }
  virtual void onMouseDown(int x, int y) {}
  virtual void onMouseUp(int x, int y) {}
  virtual void onMouseMove(int x, int y) {}

  FontHandle font;
  // A hidden button is neither drawn nor hit.
  bool visible = true;
  // Hover buttons: seconds since construction; spell buttons: the cooldown left.
  float time = 0.0f;
  // Moves the pictures, the label and the hit rectangle right.
  float xOffset = 0.0f;
  int hovered = 0;
  float scale = 1.0f;
  // Hover buttons: pressed; spell buttons: cooling down.
  int pressed = 0;
  // The position in the owner's list.
  int index = 0;
  std::wstring name;
  float centreX = 0.0f, centreY = 0.0f;
  std::wstring label;
  float labelX = 0.0f, labelY = 0.0f, labelW = 0.0f, labelH = 0.0f;
};
